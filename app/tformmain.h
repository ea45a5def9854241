#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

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

    // Opens the function of a menu item or tool button: the right first, then the screen.
    // group 0 means no right is needed.
    void openFunction(char group, int position, const QString &screen, int page = 0);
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
    QAction *addItem(QMenu *menu, const QString &caption, char group, int position, const QString &screen,
                     int page = 0);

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
