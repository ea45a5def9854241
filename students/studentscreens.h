#pragma once

// Tells the main window how to open the student and card screens.
void registerStudentScreens();
