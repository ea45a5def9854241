#pragma once

// Tells the main window how to open the course and timetable screens of the front desk.
void registerFrontdeskScreens();
