#pragma once

#include "data/outcome.h"

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Course withdrawal: the open lessons a student gives back are marked "退课" with their share of the
// refund, and the refund goes onto the card with one journal row "课程退款", all together.
//
// The journal row carries no booking (CMFCTNO 0): attendance's cancelling of a registration refuses to
// take back a lesson refunded this way, since its share has no journal row of its own.
namespace WithdrawalOps {

inline const QString TextNoLessons = QStringLiteral("没有可退的课节。");
inline const QString TextIncomplete = QStringLiteral("没填写退课理由或者退课数量为0。");
inline const QString TextDone = QStringLiteral("成功。");
// Refusals of this program's own.
inline const QString TextNotAnAmount = QStringLiteral("请输入正确的退款金额!  ");
inline const QString TextAboveCost = QStringLiteral("退款金额超过了所退课节的学费!  ");
inline const QString TextChanged =
    QStringLiteral("所选课节已被登记或已不存在,退课没有保存,请重新选择课程!  ");

// How the refund is typed: none chosen (no refund), as the total, or as the amount of each lesson.
enum class Mode { None, Total, PerLesson };

// The refund of each ticked lesson, in the order they are listed, and their total.
struct Distribution : Outcome
{
    QList<Money> refunds;
    Money total;
    Money average; // what one lesson gets (the total mode's first lesson may differ by the rest)
};
// An empty amount is 0. A total is shared as registration shares a course's price (100 over 3 lessons:
// 33.34, 33.33, 33.33); a per-lesson amount times the lessons gives the total. Refused without lessons,
// for text that is no amount or a negative one, and for amounts beyond Money::Limit.
Distribution distribute(Mode mode, const QString &amount, int lessons);

// The student's course lines on settled bills with their course (CCSNO, BSLNO, BSLName, CCSAmount,
// CCSPresent, CCSPrice, CCSDiscount, CCSSubtotal, CCSDate), in the order they were bought.
SqlStatement courseLines(qint64 student);

// One booking of the chosen course, on a settled line.
struct Lesson
{
    qint64 no = 0; // CCTNO
    QDateTime time;
    Money price;
    Money refund;
    bool open = false; // not registered yet: refundable
};
// The student's bookings in sessions of course on settled lines, by session time. Throws DbError.
QList<Lesson> lessons(TformDbMain &db, qint64 student, qint64 course);

struct Withdrawal
{
    qint64 student = 0;
    QList<qint64> lessons; // the ticked bookings, as listed
    Mode mode = Mode::None;
    QString amount; // the box of the mode
    QString reason;
    QString operatorName;
};

struct Withdrawn : Outcome
{
    Distribution refund;
    // The lessons changed meanwhile (signed in at another workstation, say): the list is stale.
    bool reload = false;
};

// Refused with TextIncomplete without a reason or a ticked lesson, with the distribution's refusal,
// with TextAboveCost when the refund exceeds the lessons' fees less what was refunded before, with
// TextChanged (reload) unless every ticked lesson is still an open booking of the student on a settled
// line, and with CardOps::NoCard when the card is no longer usable. A refund of 0 marks the lessons
// and moves no money. Writes nothing when refused. Throws DbError; nothing is written then.
Withdrawn withdraw(TformDbMain &db, const Withdrawal &withdrawal);

} // namespace WithdrawalOps
