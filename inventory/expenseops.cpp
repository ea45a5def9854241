#include "expenseops.h"

#include "data/catalogue.h"
#include "data/reserved.h"
#include "data/textlimit.h"

using namespace Qt::StringLiterals;

namespace ExpenseOps {

QStringList categories()
{
    return {u"工资"_s, u"税费类"_s, u"水电费"_s, u"办公用品"_s, u"消耗品"_s, u"其它"_s};
}

Outcome save(TformDbMain &db, const QVariant &key, const Expense &expense, const QString &operatorName)
{
    auto refused = [](const QString &text) { return Outcome::refused(text, Caption); };
    const bool noAmount = expense.amount.trimmed().isEmpty();
    const bool noHandler = expense.handler <= 0 || expense.handler == Reserved::NoStaff;
    if (noAmount || noHandler)
        return refused(noAmount && noHandler ? MissingAmountAndHandler
                       : noAmount            ? MissingAmount
                                             : MissingHandler);
    const TypedAmount typed = Money::typed(expense.amount);
    const std::optional<Money> amount = typed.amount;
    if (!amount)
        return refused(typed.refusal == Money::finerThanFen() || typed.refusal == Money::outOfLimit()
                           ? typed.refusal
                           : AmountNotANumber);
    if (const QString tooLong = TextLimit::refusal(
            {{u"费用类别"_s, expense.type, TextLimit::Name}, {u"备注"_s, expense.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return refused(tooLong);

    Transaction tx(db);
    // Whoever handled an expense cannot be deleted afterwards, but may have been between pick and save.
    if (db.scalar(u"select count(*) from BEmployeeList where BELNO = ?"_s, {expense.handler}).toLongLong() ==
        0)
        return refused(HandlerGone);
    const QVariantList values{expense.type, *amount,      expense.handler,
                              expense.date, expense.memo, operatorName};
    QVariant stored = key;
    if (!key.isValid()) {
        stored =
            db.scalar(u"insert into CRunningExpenses (CREType, CRECash, CREELNO, CREDate, CREMemo, CREOPName)"
                      u" values (?, ?, ?, ?, ?, ?) returning CRENO"_s,
                      values);
    } else if (db.exec(u"update CRunningExpenses set CREType = ?, CRECash = ?, CREELNO = ?, CREDate = ?,"
                       u" CREMemo = ?, CREOPName = ? where CRENO = ?"_s,
                       values + QVariantList{key}) == 0) {
        return refused(ExpenseGone);
    }
    tx.commit();
    return Outcome::ok(stored);
}

SqlStatement list(const QDate &first, const QDate &last, const QString &category,
                  const QVariantList &alsoKeys)
{
    SqlStatement st;
    st.sql = u"select a.CRENO, a.CREType, a.CRECash, a.CREELNO, b.BELName, a.CREDate,"
             u" a.CREOPName, a.CREMemo"
             u" from CRunningExpenses a left join BEmployeeList b on a.CREELNO = b.BELNO"
             u" where (a.CREDate >= ? and a.CREDate < ?"_s;
    st.params = {first, last.addDays(1)};
    if (category != AllCategories) {
        st.sql += u" and a.CREType = ?"_s;
        st.params << category;
    }
    st.sql += u")"_s;
    if (!alsoKeys.isEmpty()) {
        st.sql += u" or a.CRENO"_s + inList(alsoKeys.size());
        st.params += alsoKeys;
    }
    st.sql += u" order by a.CREDate, a.CRENO"_s;
    return st;
}

Outcome remove(TformDbMain &db, const QVariant &key)
{
    return Catalogue::removeRow(db, u"CRunningExpenses"_s, u"CRENO"_s, key);
}

} // namespace ExpenseOps
