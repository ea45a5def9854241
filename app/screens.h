#pragma once

// Registers the screens of every subsystem with the main window; called once at start-up.
void registerAllScreens();
