#pragma once

// Tells the main window how to open the inventory screens.
void registerInventoryScreens();
