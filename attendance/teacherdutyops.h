#pragma once

#include "attendance/dutyops.h"

#include <QTime>

// Teachers' attendance at class sessions: sign-in, a session not given (moved, handed to a substitute
// or cancelled) and the confirmation that fixes the teacher's commission. No widgets.
namespace TeacherDutyOps {

inline const QString NoTeacher = QStringLiteral("没有此教师或者您处于离职的状态!  ");
inline const QString NoTeacherSessions = QStringLiteral("此教师今天已没有要签到的项目!  ");
inline const QString AlreadyRegistered = QStringLiteral("此员工已经登记!  ");
inline const QString StudentsStillBooked = QStringLiteral("请先把选课学员退课!  ");
inline const QString NotSignedIn = QStringLiteral("只有正常签到后才能进行授课完毕确认!  ");
inline const QString ConfirmAgain = QStringLiteral("此记录已经确认完毕,是否要重新确认。");
inline const QString Confirmed = QStringLiteral("授课确认完毕!  ");
// Refusals of this program's own.
inline const QString ChooseSubstitute = QStringLiteral("请选择代课教师!  ");
inline const QString SubstituteIsTeacher = QStringLiteral("代课教师不能是本节课的任课教师!  ");
inline const QString MovedOntoSession = QStringLiteral("此课程在新的上课时间已经有课节,不能调到这个时间!  ");

// The live and void sessions on day with their course and teacher: BSLCode, BSLName, BSCNO, BSCSLNO,
// BSCDate, BSCTime, BSCRoom, BELCode, BELName, BSCELNO, BSCDutyTime, BSCAssess, BSCAmerce, BSCEnd,
// BSCOPName, BSCMemo; in time, then job number, then session order. Throws DbError.
// teacher (a BELNO) keeps one teacher's sessions, as a swipe needs them.
QList<QSqlRecord> teacherDay(TformDbMain &db, const QDate &day, DutyOps::DayState state, qint64 teacher = 0);

// A member of staff in service, by job number (not unique: the first by number) or by number.
std::optional<DutyOps::Person> teacherByCard(TformDbMain &db, const QString &code);
std::optional<DutyOps::Person> teacherByNo(TformDbMain &db, qint64 employee);

// Signs teacher in to an open live session of theirs at moment with a fine (empty: 0) and a remark;
// the course is marked begun, and ended when none of its sessions is left open. Refused with
// AlreadyRegistered when the session is no longer open or not the teacher's, with BookingChanged when it
// is no longer on the day of moment, with DutyOps::NotAnAmount
// for a fine that is no amount. Throws DbError.
Outcome signIn(TformDbMain &db, qint64 session, qint64 teacher, const QDateTime &moment,
               const QString &fineText, const QString &memo, const QString &operatorName);

// What becomes of a session its teacher does not give.
enum class Handling {
    Move,       // 调时: to newDate at newTime; a void copy records the absence at the old moment
    Substitute, // 代课: to substitute; a void copy records the absence
    Cancel,     // the session itself becomes void; a public class loses one lesson
};

struct Missed
{
    QString assess; // DutyOps::AbsentFromWork or DutyOps::OnLeave
    QString fineText;
    QString memo;
    Handling handling = Handling::Move;
    QDate newDate;
    QTime newTime;
    qint64 substitute = 0;
    QString operatorName;
    // The session's start and teacher as the list showed them: a session moved or handed over by
    // another workstation since stays open, and is refused with AlreadyRegistered rather than moved twice.
    QDateTime shownTime;
    qint64 shownTeacher = 0;
};

// Registers an open live session as not given, in one transaction under the course's session lock.
// Refused: the session registered meanwhile (AlreadyRegistered), students still booked on a cancel,
// no substitute / the session's own teacher / one who has left, a move onto a moment at which the
// course has a live session, a fine that is no amount (DutyOps::NotAnAmount). Done with the key of the
// void record: the copy (move, substitute) or the session itself (cancel). An assessment other than
// AbsentFromWork or OnLeave, a move without a new day and time, or no shown start or teacher throws
// std::invalid_argument. Throws DbError.
Outcome registerMissed(TformDbMain &db, qint64 session, const Missed &missed);

// The teacher's commission for one session by the course's commission kind: 0 rate per lesson; 1 rate
// per student present; 2 rate percent of the lesson fees less refunds; any other kind (or none) 0.
// Rounded to the fen, ties to even.
Money commission(const QVariant &kind, Money rate, qint64 present, Money fees);

// Confirms a session signed in 正常 or 迟到 as taught and stores its commission (again when confirmed
// before). Refused with NotSignedIn otherwise. Done with the commission as key, a QVariant holding
// Money. Only bookings of settled bill lines count. Throws DbError.
Outcome confirm(TformDbMain &db, qint64 session);

} // namespace TeacherDutyOps
