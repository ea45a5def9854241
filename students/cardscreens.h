#pragma once

// Tells the main window how to open registration, recharge, withdrawal and the card services.
void registerStudentCardScreens();
