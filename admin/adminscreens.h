#pragma once

// Registers the operator, password, settings and database maintenance screens and actions with the main
// window.
void registerAdminScreens();
