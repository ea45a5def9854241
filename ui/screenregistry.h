#pragma once

#include "core/rights.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// How the main window opens each function, by the name of the screen class it shows. Each
// subsystem registers its screens here, with the right they need; an item whose screen is not
// registered opens nothing. The functions that are not screens are registered as Action entries under
// these names: "Backup" (备份数据库, also run by the exit dialog; the main window checks its right A3)
// and "InitDatabase" (初始化数据库, right A4).
namespace ScreenRegistry {

enum class Opening {
    Modal,  // created for each opening, shown modally, freed on close
    Single, // at most one, a child window of the main window, brought forward when asked again
    Action, // runs at once (backup, initialisation)
};

// The right an operator needs to open a screen (one of Rights); the default needs none.
using Right = ::Right;

struct Entry
{
    Opening opening = Opening::Modal;
    // Checked by every opener (main menu, tool buttons, the cashier's shortcuts) before create.
    Right right;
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

// The entry of a screen made as new T(parent), whatever page is asked for.
template <class T> Entry plain(Opening opening, Right right)
{
    return {opening, right, [](QWidget *parent, int) -> QWidget * { return new T(parent); }, {}};
}

// A screen as it is opened, handed to whoever asked for it (to fill in a condition, say).
using Opened = std::function<void(QWidget *screen)>;
// How the main window opens a screen: its right (the entry's unless one is given) checked, a Single
// screen created or brought forward, and then called with the screen: before a new one is first shown
// or a Modal one runs, after an open Single one was brought forward (and switched to page). Nothing for
// an Action, a refusal or a screen that is not registered.
using Opener =
    std::function<void(const QString &screen, int page, std::optional<Right> right, const Opened &then)>;
// The main window installs its opener; it serves while owner lives.
void setOpener(QObject *owner, Opener opener);
// Opens a screen for another one as the main window does (see Opener); nothing without a main window.
void open(const QString &screen, int page = 0, const Opened &then = {}, std::optional<Right> right = {});

void add(const QString &screen, Entry entry);
const Entry *find(const QString &screen);
// Every registered screen and action, in alphabetical order.
QStringList names();
// Whether the operator holds right (always, when none is needed); shows the refusal when not.
bool allowed(QWidget *parent, const Right &right);
void remove(const QString &screen); // for tests

} // namespace ScreenRegistry
