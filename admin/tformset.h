#pragma once

#include "data/tformdbmain.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

// The system settings (the one row of table ini). The screen shows the settings the program loaded at
// start; what it stores takes effect at the next start.
class TformSet : public QDialog
{
    Q_OBJECT
public:
    // db: the program's data module when not given.
    explicit TformSet(QWidget *parent = nullptr, TformDbMain *db = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSettings();
    void BitBtn1Click();
    void BitBtn3Click();

    TformDbMain *m_db;
    // The settings as loaded at start: the values of the hidden pages go back from here unchanged.
    TIniRecord m_loaded;
    // Problems found while showing the settings, told once the screen is up.
    QStringList m_notices;

    QTabWidget *PageControl1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    QLineEdit *Edit6;
    QLineEdit *Edit7;
    QPushButton *BitBtn3;
    QRadioButton *rbCardPayPass;
    QRadioButton *rbCardPayPass2;
    QRadioButton *rbFreePayPass;
    QRadioButton *rbFreePayPass2;
    QRadioButton *rbArrearPayPass;
    QRadioButton *rbArrearPayPass2;
    QLineEdit *edtFreePayPassWord;
    QLineEdit *edtArrearPayPassWord;
    QLineEdit *edtDibsMax;
    QTimeEdit *dtpOnDutyTime;
    QTimeEdit *dtpOffDutyTime;
    QRadioButton *rbServiceTC;
    QRadioButton *rbServiceTC2;
    QRadioButton *rbServicePresentTC;
    QRadioButton *rbServicePresentTC2;
    QRadioButton *rbRemind;
    QRadioButton *rbRemind2;
    QSpinBox *spnRemindTimes;
    QLineEdit *edtRemindCash;
    QComboBox *cbbPrintPage;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
