#pragma once

#include "data/outcome.h"

#include "data/money.h"

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>

class PaymentCalc;
class TformDbMain;

// Settling the open bill of the front desk: the payment is written on the bill, the bill and its lines
// become settled at one moment, the stock of the goods sold goes down, the enrolment of the courses
// sold is counted again and the buyer's card pays. All of it happens in one transaction or not at all.
namespace SettlementOps {

inline const QString BillChanged = QStringLiteral("帐单金额已经改变,请返回收银界面重新收款!  ");

struct Request
{
    QString billNo;
    qint64 member = 0;
    QString memo;
    QString operatorName;
};

// Done with the moment the bill was settled, or refused.
struct Settled : Outcome
{
    QDateTime settledAt = {};
};

// Checks the payment again (the checks of confirming, the memo within TextLimit::Memo, and inside the
// transaction that the bill is still open at the amount the payment was made for, that its totals and the
// card's balance after it stay within Money::Limit, and that the card still holds the card amount, which
// another workstation may have spent meanwhile, and that every article sold still exists), then settles.
// Throws DbError.
Settled settle(TformDbMain &db, const Request &request, const PaymentCalc &payment);

// A small-class course sold and paid at once, as registration sells it: a settled bill with its one
// course line (bought and free lessons at the grade's rate), paid in cash or by bank, any rest on
// account. Its lessons are booked by the caller (BookingOps::bookLessons).
struct CourseSale
{
    qint64 student = 0;
    qint64 course = 0;
    Money price; // per lesson
    int bought = 0;
    int free = 0;
    Money rate;     // percent payable
    Money value;    // every lesson at the price, free ones included
    Money discount; // value - due
    Money due;
    Money cash;
    Money bank;
    Money arrear;
    QString operatorName;
};
struct SoldCourse
{
    QString bill; // CCMNO
    qint64 line = 0;
};
// Inside the caller's transaction; the course's enrolment is counted again, as settlement counts it.
// Throws DbError.
SoldCourse sellCourse(TformDbMain &db, const CourseSale &sale);

// The receipt's items: goods lines first, then course lines, each with fields XM (name), SL
// (quantity; 1 for a course), DJ (unit price; a course's fee per lesson), ZK (discount percent) and
// XJ (line amount).
QList<QSqlRecord> receiptItems(TformDbMain &db, const QString &billNo);

} // namespace SettlementOps
