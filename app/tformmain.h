#pragma once

#include "ui/screenregistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QStatusBar;
class QTimer;
class QToolBar;
class TformDbMain;

// The frame of the program: multi-document area, main menu and toolbar checked against the
// operator's rights, the status-bar clock; only the exit dialog ends it.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    void setDbMain(TformDbMain *db) { m_db = db; }
    QMdiArea *mdiArea() const { return m_mdi; }
    // The default student photo beside the program.
    QString photoPath() const { return m_photoPath; }

    // Opens the function of a menu item or tool button: the right first, then the screen. A screen needs
    // the right it is registered with, unless the item asks its own right; the functions that are not
    // screens check theirs themselves (backup: A3; the others need none). then gets the screen as
    // ScreenRegistry::Opener says; other screens reach this through ScreenRegistry::open.
    void openFunction(const QString &screen, int page = 0, std::optional<ScreenRegistry::Right> right = {},
                      const ScreenRegistry::Opened &then = {});
    // The open single screen of that class, if any.
    QWidget *singleScreen(const QString &screen) const;

    // Backs up the database if the operator holds the right (menu item and the exit dialog).
    void backupDatabase();
    // Opens the exit dialog and carries out what the operator chooses.
    void exitProgram();
    // Locks the program until the operator's password is typed.
    void lockSystem();
    void startCalculator();
    void showAbout();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void tmAtStatusBarTimer();
    QAction *addItem(QMenu *menu, const QString &caption, const QString &screen, int page = 0,
                     std::optional<ScreenRegistry::Right> right = {});

    QMdiArea *m_mdi;
    QToolBar *m_toolBar = nullptr;
    QStatusBar *stbMainForm = nullptr;
    QLabel *m_clockPanel = nullptr;
    QLabel *m_operatorPanel = nullptr;
    QTimer *tmAtStatusBar = nullptr;
    TformDbMain *m_db = nullptr;
    QString m_photoPath;
    bool m_shownOnce = false;
    QHash<QString, QPointer<QWidget>> m_singles;
};
