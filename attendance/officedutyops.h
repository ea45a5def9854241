#pragma once

#include "attendance/dutyops.h"

#include <QTime>

// Office staff's working day: one register row per employee and day, coming and leaving registered by
// swipe, or the whole day registered as absent, on leave or a day off. No widgets.
namespace OfficeDutyOps {

inline const QString NoSuchCard =
    QStringLiteral("没有此卡或者此员工不是行政员工或者您的卡处于没启用的状态!  ");
inline const QString NoOfficeStaff = QStringLiteral("没有此行政或者您处于离职的状态!  ");
inline const QString NothingLeft = QStringLiteral("此员工今天已没有要签到的项目!  ");
inline const QString AlreadyRegistered = QStringLiteral("此员工已经登记!  ");
inline const QString LeftEarly = QStringLiteral("早退");
inline const QString DayOff = QStringLiteral("休息");
// The leaving assessment of a whole-day registration.
inline const QString WholeDay = QStringLiteral("-");
// A refusal of this program's own.
inline const QString BadSchedule = QStringLiteral("上下班时间设置不正确,请在系统参数设置中修改!  ");

// The school's working hours as the settings hold them (OnDutyTime, OffDutyTime).
struct Schedule
{
    QString onText;
    QString offText;
    // Both texts are times of day.
    bool isValid() const;
};

// The office staff in service with their register row of day, if any: DDRNO, DDRELNO, DDRDate,
// DDROnTime and DDROffTime (the schedule's texts where the row has none), DDROnDutyTime,
// DDROffDutyTime, DDROnAssess, DDROffAssess, DDRAmerce, DDROnOPName, DDROffOPName, DDRMemo, BELNO,
// BELCode, BELName; by job number. Open: no row or not yet left; registered: both assessments set.
// employee (a BELNO) keeps that one employee, as a swipe needs it. Throws DbError.
QList<QSqlRecord> officeDay(TformDbMain &db, const QDate &day, DutyOps::DayState state,
                            const Schedule &schedule, qint64 employee = 0);

// An office employee in service, by job number (the first by number) or by number.
std::optional<DutyOps::Person> officeByCard(TformDbMain &db, const QString &code);
std::optional<DutyOps::Person> officeByNo(TformDbMain &db, qint64 employee);

// The assessment of a registration at moment: coming (no register row yet) "迟到" after the start
// of duty, else "正常"; leaving "早退" before its end, else "正常". Nothing when the schedule's time
// is no time of day.
std::optional<QString> assessment(bool coming, const QDateTime &moment, const Schedule &schedule);

// Registers the employee's coming or, once come, leaving today at moment, with a fine (empty: 0) and a
// remark; leaving adds its fine and appends its remark. Decided from the register row read in the
// transaction, which other workstations registering the same employee wait for. Refused when the day
// is complete (NothingLeft), the employee is no office employee in service (NoSuchCard), the
// schedule holds no time (BadSchedule) or the fine is no amount. Done with the register row's key.
// Throws DbError.
Outcome signIn(TformDbMain &db, qint64 employee, const QDateTime &moment, const Schedule &schedule,
               const QString &fineText, const QString &memo, const QString &operatorName);

// Registers the whole of day as DutyOps::AbsentFromWork, DutyOps::OnLeave or DayOff with a fine and a
// remark; refused with AlreadyRegistered when the employee has a row that day. Throws DbError.
Outcome registerDay(TformDbMain &db, qint64 employee, const QDate &day, const QString &assess,
                    const Schedule &schedule, const QString &fineText, const QString &memo,
                    const QString &operatorName);

} // namespace OfficeDutyOps
