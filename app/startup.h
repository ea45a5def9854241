#pragma once

class QWidget;
class TformDbMain;
class TFormMain;

// Connects through conon.udl in the working folder and loads the settings. On failure a message names
// conon.udl or the database with the reason; the module is still returned (unconnected) so that the
// program goes on to the login screen, which then reports the database's errors itself.
TformDbMain *createDataModule(QWidget *parent);

// The whole life of the program: single-copy guard, working folder, splash, main window, data module,
// login, event loop.
int runProgram(int argc, char *argv[]);
