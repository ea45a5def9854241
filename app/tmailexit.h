#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TformDbMain;

// The exit dialog: plain exit, exit after a backup, exit and power off, backup then power off.
class TMailExit : public QDialog
{
    Q_OBJECT
public:
    enum Choice { Exit, BackupThenExit, ExitThenPowerOff, BackupThenPowerOff };
    explicit TMailExit(QWidget *parent = nullptr);
    Choice choice() const;

    // Carries out a choice: the backup action (which checks its own right and may refuse), closing the
    // connection, ending the event loop, and powering off. The program ends whatever the backup did.
    static void leave(Choice choice, const std::function<void()> &backup, TformDbMain *db);

private:
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QRadioButton *RadioButton4;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
