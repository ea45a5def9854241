#pragma once

#include "cards/cardops.h"
#include "data/outcome.h"

#include "data/money.h"
#include "data/reserved.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

class TformDbMain;

// Attendance at class sessions: students signing in to their booked lessons, lessons registered as
// missed with a refund to the card, and what the three tabs of the attendance screen share. No widgets.
//
// Every write re-checks, in its own transaction, the state the screen showed (a guarded update), so
// that two workstations registering the same booking write it once.
namespace DutyOps {

// Assessments of a booking (students) and of a session (teachers).
using Assessment::Absent;
using Assessment::AbsentFromWork;
using Assessment::Late;
using Assessment::Normal;
using Assessment::OnLeave;
using Assessment::Withdrawn;

inline const QString SwipeFirst = QStringLiteral("请刷卡。  ");
inline const QString NoSuchCard = QStringLiteral("没有此卡或者您的卡处于没启用的状态!  ");
inline const QString NoStudentLessons = QStringLiteral("此学员今天已没有要签到的项目!  ");
inline const QString LastLesson = QStringLiteral("提示: 本节是此课程最后一节!  ");
inline const QString AlreadyRegistered = QStringLiteral("此课程已经登记!  ");
inline const QString CancelQuestion = QStringLiteral("取消后将不能恢复,您确实要取消考勤登记吗?");
inline const QString &RefundType = CardOps::LessonRefund;
// Refusals of this program's own.
inline const QString NotAnAmount = QStringLiteral("请输入正确的金额!  ");
inline const QString RefundAboveFee = QStringLiteral("退费不能超过本节学费!  ");
inline const QString &WithdrawalUndone = CardOps::WithdrawalUndone;
inline const QString BookingChanged = QStringLiteral("此上课记录已被修改或已不存在,请重新查询!  ");

// A moment to the whole second, as the screens show it and registrations store it.
QDateTime toSecond(const QDateTime &moment);
// The moment a registration is stamped with: now, to the whole second.
QDateTime registrationMoment(const TformDbMain &db);
// "迟到" when moment is after the session's start, else "正常"; both taken to the whole second.
QString assessment(const QDateTime &moment, const QDateTime &sessionStart);

// An amount box: empty is 0; nullopt for text that is no amount, a negative one or one beyond
// Money::Limit.
std::optional<Money> readAmount(const QString &text);

enum class DayState { All, Open, Registered }; // "所有", "未签", "已签"

using Reserved::SettledBooking;

// A person found by card or by number.
struct Person
{
    qint64 no = 0;
    QString card; // BMLCardNO or BELCode
    QString name;
};

// The first row of a statement selecting a person's number, card and name, in that order; nothing
// when it finds none. Throws DbError.
std::optional<Person> firstPerson(TformDbMain &db, const QString &sql, const QVariantList &params);

// --- Students ---

// The bookings of the sessions on day, of course lines that are settled: BSLCode, BSLName, BSCTime,
// BSCRoom, CCTMLNO, BMLCardNO, BMLName, CCTNO, CCTCSNO, CCTDutyTime, CCTDutyAssess, CCTPrice,
// CCTRefundment, CCTOPName, CCTMemo; in session time, then card, then booking order. student (a BMLNO)
// keeps one student's bookings, as a swipe needs them. Throws DbError.
QList<QSqlRecord> studentDay(TformDbMain &db, const QDate &day, DayState state, qint64 student = 0);

// A student with a usable card, by the exact card number or by number. Throws DbError.
std::optional<Person> studentByCard(TformDbMain &db, const QString &card);
std::optional<Person> studentByNo(TformDbMain &db, qint64 student);

// Open bookings of a bought course line, whatever their days (1: the lesson about to be signed is the
// last). Throws DbError.
qint64 openLessons(TformDbMain &db, qint64 line);

// Signs the student in to the booking at moment: only an open booking of that student on a settled
// line; else refused with AlreadyRegistered. Throws DbError.
Outcome signIn(TformDbMain &db, qint64 booking, qint64 student, const QDateTime &moment,
               const QString &operatorName);

// Registers an open booking as Absent, OnLeave or Withdrawn with a refund typed in refundText (empty
// or zero: no money moves). A refund goes to the card with one journal row "课程退款" keyed by the
// booking; it may not exceed the lesson's fee less what was refunded before. All in one transaction.
// Another assessment throws std::invalid_argument.
Outcome registerMissed(TformDbMain &db, qint64 booking, const QString &assess, const QString &refundText,
                       const QString &memo, const QString &operatorName);

// Makes a registered booking open again and takes back its refund from the card with the journal row
// it wrote. A lesson refunded by course withdrawal shares one journal row with the other lessons of
// that withdrawal: its refund is taken back with a journal row of its own (the negative amount, memo
// WithdrawalUndone), so that the card and its journal still agree. Throws DbError.
Outcome cancelRegistration(TformDbMain &db, qint64 booking, const QString &operatorName);

} // namespace DutyOps
