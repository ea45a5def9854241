#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TformDbMain;

// Clears the business records, keeping the base data, and the students and the staff as ticked.
class TformDateClear : public QDialog
{
    Q_OBJECT
public:
    // db: the program's data module when not given.
    explicit TformDateClear(QWidget *parent = nullptr, TformDbMain *db = nullptr);

private:
    void btnSaveClick();

    TformDbMain *m_db;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QPushButton *btnSave;
    QPushButton *btnBack;
};
