#pragma once

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

class Dialect;

// The day's reminders shown after login: the students about to run out of lessons or money, today's
// class sessions, today's birthdays and the students who have not come to a lesson that has begun.
// Read only, each list one statement with bound values; "today" is the half-open day of the moment
// given. No widgets.
namespace RemindOps {

enum class List {
    FewLessons,  // students with at least one and at most `lessons` open lessons of settled course lines
    LowBalance,  // usable cards holding less than `balance`
    Sessions,    // today's live sessions with their teacher and how many students are booked
    Birthdays,   // usable cards whose student was born on today's month and day
    NotSignedIn, // open bookings of settled lines whose session today began before now
};
inline constexpr List Lists[] = {List::FewLessons, List::LowBalance, List::Sessions, List::Birthdays,
                                 List::NotSignedIn};

struct Conditions
{
    int lessons = 0;
    Money balance;
    QDateTime now;
};

// The statement of one list:
//   FewLessons   BMLNO, BMLCardNO, BMLName, BMLPhoneCode, sumWS (open lessons); fewest first, then card
//   LowBalance   BMLNO, BMLCardNO, BMLName, BMLPhoneCode, BMLCash (no balance counts as 0); least first
//   Sessions     BSCNO, BSCTime, BSLCode, BSLName, BSCRoom, BELName, sumYY (bookings not withdrawn); in time
//   Birthdays    BMLNO, BMLCardNO, BMLName, BMLSex, BMLBirthday, BMLPhoneCode; by card
//   NotSignedIn  CCTNO, BSCTime, BSLName, BSCRoom, BMLCardNO, BMLName, BMLPhoneCode; in time, then card
SqlStatement statement(List list, const Conditions &c, const Dialect &dialect);

// The month and day ('MM-dd') whose birthdays are remembered on day: its own, and on 28 February of a
// year without a 29th that one too.
QStringList birthdayKeys(const QDate &day);

} // namespace RemindOps
