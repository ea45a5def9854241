#pragma once

#include "attendance/dutypage.h"

class QButtonGroup;
class QPlainTextEdit;
class QTimeEdit;

// Tab "教师授课考勤(F2)": teachers sign in to their sessions with a fine and a remark; a session not
// given is moved, handed to a substitute or cancelled; a session taught is confirmed, which fixes the
// teacher's commission.
class TeacherDutyPage : public DutyPage
{
    Q_OBJECT
public:
    TeacherDutyPage(TformDbMain &db, QWidget *parent);

protected:
    void signIn() override;

private:
    void registerMissed();
    void chooseSubstitute();
    void confirm();

    QLineEdit *m_fine = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QButtonGroup *m_missed = nullptr;
    QLineEdit *m_missedFine = nullptr;
    QPlainTextEdit *m_missedMemo = nullptr;
    QPushButton *m_register = nullptr;
    QButtonGroup *m_handling = nullptr;
    QDateEdit *m_newDate = nullptr;
    QTimeEdit *m_newTime = nullptr;
    QLineEdit *m_substituteName = nullptr;
    qint64 m_substitute = 0;
};
