#pragma once

// Registers the attendance screens with the screen registry.
void registerAttendanceScreens();
