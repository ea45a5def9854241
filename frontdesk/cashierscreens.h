#pragma once

// Tells the main window how to open the front-desk cashier.
void registerCashierScreens();
