#pragma once

#include <QString>
#include <functional>

class QWidget;

// How the main window opens each function, by the name of the screen class it shows. Each
// subsystem registers its screens here; an item whose screen is not registered opens nothing.
namespace ScreenRegistry {

enum class Opening {
    Modal,  // created for each opening, shown modally, freed on close
    Single, // at most one, a child window of the main window, brought forward when asked again
    Action, // runs at once (backup, initialisation)
};

struct Entry
{
    Opening opening = Opening::Modal;
    // Creates the screen (Modal: a QDialog; Single: the child window's widget) or runs the action
    // (returns nullptr). page: which page of the screen the menu item asks for (0 = its first).
    std::function<QWidget *(QWidget *parent, int page)> create;
    // Single screens asked for again while open: switch to the page asked for (optional).
    std::function<void(QWidget *screen, int page)> reopen;
};

void add(const QString &screen, Entry entry);
const Entry *find(const QString &screen);
void remove(const QString &screen); // for tests

} // namespace ScreenRegistry
