#pragma once

// Registers the operator, password and settings screens with the main window.
void registerAdminScreens();
