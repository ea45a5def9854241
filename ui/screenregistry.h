#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// How the main window opens each function, by the name of the screen class it shows. Each
// subsystem registers its screens here; an item whose screen is not registered opens nothing.
// The functions that are not screens are registered as Action entries under these names:
// "Backup" (备份数据库, also run by the exit dialog) and "InitDatabase" (初始化数据库).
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
    // Single screens that are not maximised: the child window's geometry inside the main window's
    // document area, given the screen's preferred size and the height of the main window below its
    // menu bar. Empty: maximised.
    std::function<QRect(const QSize &preferred, int clientHeight)> place = {};
};

// A place for a single screen: at the top left of the document area, as high as the main window's
// client height less `less` pixels, at the screen's preferred width.
std::function<QRect(const QSize &, int)> topOfClientArea(int less);

void add(const QString &screen, Entry entry);
const Entry *find(const QString &screen);
void remove(const QString &screen); // for tests

} // namespace ScreenRegistry
