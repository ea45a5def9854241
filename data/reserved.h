#pragma once

#include <QString>

// Rows every database holds from its creation, and conditions several subsystems share. They are
// named here so that no statement or screen spells them differently.
namespace Reserved {

// Operator admin: holds every right, can neither be disabled nor deleted.
inline constexpr int AdminOperator = 1;
// Student 散客, the walk-in customer: sales without a card, full price, no lessons.
inline constexpr qint64 WalkInStudent = 1;
// Staff member 无: "no consultant" on a goods line, no teacher; never listed as a person.
inline constexpr qint64 NoStaff = 1;

// A condition on CCashServiceTime: the booking's course line is paid. An open bill's lines and
// bookings are deleted with it when the cashier cancels or abandons it, so only these count.
inline const QString SettledBooking =
    QStringLiteral("exists (select 1 from CCashService where CCSNO = CCTCSNO and CCSEnd = 1)");

} // namespace Reserved

// Attendance results as stored, of a booking (students) and of a session (teachers); NULL while not yet
// registered. Attendance writes them, the statistics of several subsystems count them.
namespace Assessment {

inline const QString Normal = QStringLiteral("正常");
inline const QString Late = QStringLiteral("迟到");
inline const QString Absent = QStringLiteral("旷课");
inline const QString OnLeave = QStringLiteral("请假");
inline const QString Withdrawn = QStringLiteral("退课");
inline const QString AbsentFromWork = QStringLiteral("旷工");

} // namespace Assessment
