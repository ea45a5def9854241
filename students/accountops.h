#pragma once

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

// What the students' accounts show: the money movements of a card, the recharges and withdrawals of
// every card, the students ranked by what they spent, their lessons counted by attendance result and
// the lessons refunded to their cards. Read only, each list one statement, summed in SQL. Periods are
// half-open, from first up to, not including, before, on date and date-time columns alike. No widgets.
namespace AccountOps {

// The money movements of the period, by day and entry, only those of card when it is given: BMLCardNO,
// BMLName, CMFCash (money out of the card negative), CMFSort, CMFType, CMFDate, CMFOPName, CMFMemo.
SqlStatement cardJournal(const QString &card, const QDate &first, const QDate &before);

// What the movements a journal shows add up to. The journal lists money out beside money in, so the
// total keeps them apart and gives the balance of the two.
struct JournalTotal
{
    int rows = 0;
    Money deposits;    // money into the card: recharges and lesson refunds
    Money withdrawals; // money out of it, as a positive amount
    Money net() const { return deposits - withdrawals; }
};
// From rows as cardJournal reads them.
JournalTotal journalTotal(const RowSet &rows);
// "存入 300.00  取出 -50.00  净额 250.00"; empty when there is no row.
QString journalTotalText(const JournalTotal &total);

// Recharges and lesson refunds (money into the card) or withdrawals (out of it) of the period, of the
// students whose name holds c.name: BMLCardNO, BMLName, CMFCash, CMFType, CMFDate, CMFOPName, CMFMemo;
// by day and entry.
enum class Direction { In = 0, Out = 1 };
SqlStatement fundRecords(Direction direction, const NamedPeriod &c);

// The students ranked by what their settled bills, goods lines or course lines came to over the
// period, the walk-in row included; grade 0 means every grade. Every page: BMLNO, BMLCardNO, BMLName,
// XJ (at full price), XFJE (after discounts); the bills also Largess, Dibs and the six payments
// CardPay, CashPay, BankPay, TokenPay, Free, Arrear. The largest XJ first, then by card number.
enum class Ranking { Bills, Goods, Courses };
SqlStatement ranking(Ranking page, const QDate &first, const QDate &before, qint64 grade);

// The lesson analysis: without a date every session counts, either end may be left open.
struct LessonConditions
{
    QString name;                // part of the student's name, empty: everyone
    std::optional<QDate> first;  // sessions on or after this day
    std::optional<QDate> before; // sessions before this day
    bool unfinished = true;      // only student and course pairs with a lesson still open
};
// Per student and course name the bookings of live sessions by result: BMLNO, BMLCardNO, BMLName,
// BSLName, sumZC (正常), sumCD (迟到), sumQJ (请假), sumKK (旷课), sumTK (退课), sumWS (not registered
// yet). One pass over the bookings; by card number and course name.
SqlStatement lessonAnalysis(const LessonConditions &c, const Dialect &dialect);

// Per student the lessons refunded to the card in the period, by the moment of the refund: BMLNO,
// BMLCardNO, BMLName, sum1; by card number.
SqlStatement refundSummary(const NamedPeriod &c);
// One student's refunded lessons of the period with the course's name: BSLName, CCTRefundment,
// CCTDutyTime, CCTDutyAssess, CCTOPName, CCTMemo; by the moment of the refund.
SqlStatement refundLessons(qint64 student, const NamedPeriod &c);

} // namespace AccountOps
