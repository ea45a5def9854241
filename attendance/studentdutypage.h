#pragma once

#include "attendance/dutypage.h"

class QButtonGroup;
class QPlainTextEdit;

// Tab "学员上课考勤(F1)": students sign in to their booked lessons with a ticket; a lesson missed is
// registered with an optional refund to the card, and any registration can be cancelled.
class StudentDutyPage : public DutyPage
{
    Q_OBJECT
public:
    StudentDutyPage(TformDbMain &db, QWidget *parent);

protected:
    void signIn() override;

private:
    void registerMissed();
    void cancelRegistration();
    void printTicket(const QSqlRecord &row);

    QButtonGroup *m_missed;
    QLineEdit *m_refund;
    QPlainTextEdit *m_memo;
    QPushButton *m_register;
};
