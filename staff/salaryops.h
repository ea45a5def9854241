#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Payroll: the salary items (BSalaryType), the signed salary entries (CSalaryList) and the monthly
// salaries generated from basic pay, commissions, fines and entries (CSalarySave).
namespace SalaryOps {

// ---- salary items ----

inline const QString MissingItemName = QStringLiteral("名称不能为空！  ");
// Another workstation deleted the item being stored meanwhile.
inline const QString ItemGone = QStringLiteral("此工资项目已被删除。");

// Inserts the item (key invalid) or updates the item key. Refused without a name or with a text beyond
// its TextLimit. Throws DbError.
Outcome saveItem(TformDbMain &db, const QVariant &key, const QString &name, const QString &memo);
// Deletes the item. Throws DbError.
Outcome deleteItem(TformDbMain &db, const QVariant &key);

// ---- salary entries ----

// The entry screen's refusals carry this caption.
inline const QString EntryCaption = QStringLiteral("提示");
// An entry without an amount, an employee or both: the refusal names what is missing.
inline const QString MissingAmount = QStringLiteral("发生金额不能为空！  ");
inline const QString MissingEmployee = QStringLiteral("员工不能为空！  ");
inline const QString MissingAmountAndEmployee = QStringLiteral("发生金额、员工不能为空！  ");
inline const QString AmountNotANumber =
    QStringLiteral("发生金额不是有效的数字！扣款只在金额前加一个负号“-”，如 -50。  ");
inline const QString EmployeeGone = QStringLiteral("此员工已离职或已被删除，请重新选择员工！  ");
inline const QString EntryGone = QStringLiteral("此工资记录已被删除。  ");

// An entry as the boxes hold it; the amount is the typed text, the item any text (even none).
struct Entry
{
    QString type;
    QString amount;
    qint64 employee = 0; // a BELNO; 0: none picked
    QDate date;
    QString memo;
};

// Inserts the entry (key invalid) or updates the entry key, recording operatorName. Refused when the
// amount or the employee is missing, the amount is no number or beyond Money::Limit, a text is beyond its
// TextLimit, or (checked in the transaction) the employee is gone: a newly chosen one must still be
// employed, the one an edited entry already names must still exist. Throws DbError.
Outcome saveEntry(TformDbMain &db, const QVariant &key, const Entry &entry, const QString &operatorName);
// Deletes the entry. Throws DbError.
Outcome deleteEntry(TformDbMain &db, const QVariant &key);

// The entries from first to last (both days), with the employee's name as BELName; a non-empty name
// keeps the entries of every employee of exactly that name.
SqlStatement entries(const QDate &first, const QDate &last, const QString &employeeName);

// ---- monthly salaries ----

inline const QString BadMonth = QStringLiteral("年份必须是四位数字，月份必须是 1 到 12！  ");
inline const QString RegenerateQuestion = QStringLiteral("已经有此月的工资记录,是否重新生成。");
inline const QString Generated = QStringLiteral("生成工资成功,请在查阅\"员工工资查询\"。");

// The first day of the month the two boxes name: a year of four digits and a month 1..12; nothing
// otherwise.
std::optional<QDate> monthStart(const QString &year, const QString &month);

// How many salary rows the month starting on first holds.
qint64 monthRowCount(TformDbMain &db, const QDate &first);

// Basic pay of a month [first, next): the whole laborage, or for someone whose out-date falls in the
// month the share of its days up to and including the out-date, to the fen (ties to even).
Money basicPay(Money laborage, const QDate &outDate, const QDate &first, const QDate &next);

// Replaces the month's salaries with one row per employee to pay (everyone but the reserved "nobody"
// who is employed or left on or after the 1st, and was hired before the next month), in one
// transaction serialised per month. Each sum is taken over the half-open month. Done with the number of
// rows written as key; refused with BadMonth. Throws DbError; nothing is changed then.
Outcome generateMonth(TformDbMain &db, const QString &year, const QString &month);

// The stored salaries with their total CSSSum and the employee's BELCode and BELName, in year, month and
// code order. Each condition that is not empty narrows: part of the name, the year, the month (digits).
SqlStatement monthlySalaries(const QString &namePart, const QString &year, const QString &month);

} // namespace SalaryOps
