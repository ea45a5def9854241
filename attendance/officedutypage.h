#pragma once

#include "attendance/dutypage.h"

class QButtonGroup;

// Tab "行政员工考勤(F3)": office staff register coming and leaving by swipe, with fines and remarks;
// a whole day is registered as absent, on leave or a day off.
class OfficeDutyPage : public DutyPage
{
    Q_OBJECT
public:
    OfficeDutyPage(TformDbMain &db, QWidget *parent);

protected:
    bool canStart() override;
    void signIn() override;

private:
    void registerDay();

    QLineEdit *m_fine = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QButtonGroup *m_wholeDay = nullptr;
    QLineEdit *m_dayFine = nullptr;
    QPlainTextEdit *m_dayMemo = nullptr;
    QPushButton *m_register = nullptr;
};
