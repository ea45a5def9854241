#pragma once

#include <QMainWindow>
#include <functional>

class QMdiArea;
class TformDbMain;

// The frame of the program: multi-document area, menus and toolbar; only the exit dialog ends it.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    void setDbMain(TformDbMain *db) { m_db = db; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // Backs up the database if the operator holds the right (the exit dialog's backup options).
    void backupDatabase();
    // Opens the exit dialog and carries out what the operator chooses.
    void exitProgram();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdi;
    TformDbMain *m_db = nullptr;
    bool m_shownOnce = false;
};
