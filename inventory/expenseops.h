#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The school's running expenses (CRunningExpenses): wages paid out, taxes, utilities, office supplies,
// consumables and the like, each with its amount, day and the employee who handled it.
namespace ExpenseOps {

// The refusals carry this caption.
inline const QString Caption = QStringLiteral("提示");
// An expense without an amount, a handler or both: the refusal names what is missing.
inline const QString MissingAmount = QStringLiteral("发生金额不能为空！  ");
inline const QString MissingHandler = QStringLiteral("经手人不能为空！  ");
inline const QString MissingAmountAndHandler = QStringLiteral("发生金额、经手人不能为空！  ");
inline const QString AmountNotANumber = QStringLiteral("发生金额必须是不小于 0 的数字！  ");
inline const QString HandlerGone = QStringLiteral("此经手人已被删除，请重新选择经手人！  ");
inline const QString ExpenseGone = QStringLiteral("此费用记录已被删除。  ");
// The filter entry that lists every category, typed ones included.
inline const QString AllCategories = QStringLiteral("全部");

// The categories the boxes offer, in this order. Any other text typed as a category is stored as typed.
QStringList categories();

// An expense as the boxes hold it; the amount is the typed text.
struct Expense
{
    QString type;
    QString amount;
    qint64 handler = 0; // a BELNO; 0: none picked
    QDate date;
    QString memo;
};

// Inserts the expense (key invalid) or updates the expense key, recording operatorName. Refused when
// the amount or the handler is missing, the amount is no number, negative or beyond Money::Limit, a text
// is beyond its TextLimit, or (checked in the transaction) the handler or the edited expense is gone.
// Done with the row's key. Throws DbError.
Outcome save(TformDbMain &db, const QVariant &key, const Expense &expense, const QString &operatorName);
// Deletes the expense. Throws DbError.
Outcome remove(TformDbMain &db, const QVariant &key);

// The expenses from first to last, both days whole, of category (AllCategories: every one), with the
// handler's name as BELName (empty when he is gone), by day and entry. The rows alsoKeys names are
// listed whatever their day and category.
SqlStatement list(const QDate &first, const QDate &last, const QString &category,
                  const QVariantList &alsoKeys = {});

} // namespace ExpenseOps
