#pragma once

#include "data/tformdbmain.h"

#include <QDate>
#include <QString>

// The attendance statistics: staff fines, students' attendance and cancelled lessons over a period of
// days, each summed in one statement, and the records behind a summary row. No widgets.
//
// Periods are half-open, from first up to, not including, before, so a day column that ever carries a
// time of day is still counted on its day.
namespace DutyStatOps {

// The conditions of one search; the detail lists are read with those of the search that made the rows.
using Conditions = NamedPeriod;

// Per employee the office fines (DDutyRegister) and the fines of live and void sessions added up:
// BELNO, BELCode, BELName, sumAmerce (0 for one with rows but no fines); the largest total first, then
// by job number.
SqlStatement staffFines(const Conditions &c);
// An employee's office register rows of the period, by day.
SqlStatement officeDuty(qint64 employee, const Conditions &c);
// An employee's live and void sessions of the period, by day and time.
SqlStatement teachingDuty(qint64 employee, const Conditions &c);

// Per student the bookings of sessions in the period signed in (sum1: 正常, 迟到) and missed (sum2: 旷课,
// 请假, 退课): BMLNO, BMLCardNO, BMLName, sum1, sum2. Open bookings count in neither; a student with no
// other is not listed. By card number.
SqlStatement studentAttendance(const Conditions &c);
// A student's bookings of sessions in the period, open ones included, with the course's name: BSLName,
// BSCTime, CCTDutyTime, CCTDutyAssess, CCTOPName, CCTMemo; by session day and time.
SqlStatement studentLessons(qint64 student, const Conditions &c);

// Per teacher the void sessions of the period (moved or handed over: the absence left behind;
// cancelled): BELNO, BELCode, BELName, SL; by job number.
SqlStatement cancelledLessons(const Conditions &c);
// A teacher's void sessions of the period with the course's name: BSLName and every session column.
SqlStatement cancelledSessions(qint64 teacher, const Conditions &c);

} // namespace DutyStatOps
