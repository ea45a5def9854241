#pragma once

// Tells the main window how to open the staff and payroll screens.
void registerStaffScreens();
