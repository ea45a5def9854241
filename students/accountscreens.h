#pragma once

// Tells the main window how to open the students' account queries and statistics, and the day's
// reminders.
void registerAccountScreens();
