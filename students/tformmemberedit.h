#pragma once

#include "ui/tforminheritadd.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class StudentFields;
class TformDbMain;

// 修改学员信息: one student's details and card, edited in place; the card number, balance, dates and
// count only shown. Without the right to edit students (D6) the screen only shows.
class TformMemberEdit : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    TformMemberEdit(qint64 student, QWidget *parent = nullptr, TformDbMain *db = nullptr);

    StudentFields *fields() const { return m_student; }

private:
    void load();
    void btnSaveClick();

    TformDbMain *m_db;
    qint64 m_no;
    bool m_storedUse = false;
    StudentFields *m_student;
    QLineEdit *BMLCardNO;
    QComboBox *BMLCTNO;
    QLineEdit *BCTGoodsRate;
    QLineEdit *BCTServiceRate;
    QCheckBox *BMLUse;
    QLineEdit *BMLCash;
    QLineEdit *BMLBeginDate;
    QLineEdit *BMLEndDate;
    QLineEdit *BMLTimes;
};
