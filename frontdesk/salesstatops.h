#pragma once

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// What the front desk took over a period: the settled bills with their lines, the rankings of goods and
// courses sold, the turnover by day or month and the profit figures. Read only; every period is
// half-open, [first, before), on date and date-time columns alike. No widgets here.
namespace SalesStatOps {

// Card deposits that brought money into the school; a refund of lessons onto the card brought none.
inline const QStringList DepositKinds{QStringLiteral("现金"), QStringLiteral("银行卡")};

// The settled bills of the period, walk-in bills included, only those of cardNo when it is given; by day
// and serial (serial 1000 of a day after 999). Fields: the bill's amounts and payments as stored,
// CCMNO, CCMMLNO, CCMCashTime, CCMOPName, BMLCardNO, BMLName. A bill whose student row is gone stays,
// without card and name. Throws DbError.
RowSet bills(TformDbMain &db, const QDate &first, const QDate &before, const QString &cardNo);
// The goods lines of a bill (with BGLCode, BGLName, BGLSpecs, BELName) and its course lines (with
// BSLCode, BSLName), in the order they were added. A line whose article, course or consultant row is
// gone stays, with those fields empty.
SqlStatement billGoods(const QString &billNo);
SqlStatement billCourses(const QString &billNo);

// The goods sold and the courses enrolled in over the period, one row per article or course (codes
// need not be unique), most sold first. Fields: BGLCode/BSLCode, BGLName/BSLName, Amount (units sold;
// course lines settled), XJ (value at full price), XFJE (value after discounts) and avgE: XFJE per unit
// (goods) or per lesson bought (courses), as text, null when nothing was bought to divide by.
QList<QSqlRecord> goodsRanking(TformDbMain &db, const QDate &first, const QDate &before);
QList<QSqlRecord> courseRanking(TformDbMain &db, const QDate &first, const QDate &before);

// The turnover chart steps by day through a period of at most 62 days, by month through a longer one.
enum class Step { Day, Month };
Step turnoverStep(const QDate &first, const QDate &before);
// What the bills (as bills() reads them) were paid, in all six kinds, by day or month of settlement:
// one row for every day or month of the period, quiet ones included. Fields: Period ("yyyy-MM-dd" or
// "yyyy-MM"), Bills (their number) and Turnover (the amount, as text).
QList<QSqlRecord> turnover(const RowSet &bills, const QDate &first, const QDate &before);

// The money that came in and went out over the period. Only cash and bank card count: card payments,
// signed bills, payments on account, tokens and rounding-off do not.
struct Profit
{
    Money income;      // settled bills: cash kept and bank card
    Money deposits;    // card deposits in cash or by bank card
    Money expenses;    // running expenses
    Money purchases;   // goods receipts
    Money withdrawals; // card withdrawals of any kind
    Money tokens;      // shown beside the profit: tokens taken
    Money dibsAndFree; // and rounding-off with signed bills

    // From the figures as they are shown, to the fen.
    Money total() const
    {
        return income.roundTo(2) + deposits.roundTo(2) - expenses.roundTo(2) - purchases.roundTo(2) -
               withdrawals.roundTo(2);
    }
};
// Read with one statement, so that every figure is of the same moment. Throws DbError.
Profit profit(TformDbMain &db, const QDate &first, const QDate &before);

} // namespace SalesStatOps
