#pragma once

// Tells the main window how to open the booking screens of the front desk.
void registerBookingScreens();
