#include "receivingops.h"

#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/stockops.h"

using namespace Qt::StringLiterals;

namespace ReceivingOps {

Outcome ReceiptLines::add(qint64 goods, const QString &code, const QString &name, const QString &unit,
                          const QString &price, const QString &amount)
{
    if (name.isEmpty())
        return Outcome::refused(LineIncomplete);
    const std::optional<Money> p = Money::parse(price);
    const std::optional<Money> a = Money::parse(amount);
    if (!p || !a || p->isNegative() || a->isNegative())
        return Outcome::refused(LineIncomplete);
    if (const TypedAmount typed = Money::typed(price); !typed.amount)
        return Outcome::refused(u"进价"_s + typed.refusal);
    const Money subtotal = p->mul(*a);
    for (const Money m : {*p, *a, subtotal, total() + subtotal})
        if (!m.isWithinLimit())
            return Outcome::refused(Money::outOfLimit());
    m_lines.append({goods, code, name, unit, *p, *a, subtotal});
    return Outcome::ok();
}

void ReceiptLines::remove(qsizetype index)
{
    if (index >= 0 && index < m_lines.size())
        m_lines.removeAt(index);
}

Money ReceiptLines::total() const
{
    Money sum;
    for (const Line &l : m_lines)
        sum += l.subtotal;
    return sum;
}

Outcome storeReceipt(TformDbMain &db, const Receipt &r)
{
    const Money total = r.lines.total();
    if (!r.employee || r.lines.isEmpty() || total.isZero())
        return Outcome::refused(ReceiptIncomplete);
    if (const QString tooLong = TextLimit::refusal(
            {{u"收据号"_s, r.invoice, TextLimit::Code}, {u"备注"_s, r.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    return db.action([&] {
        Transaction tx(db);
        const QVariant receipt = db.scalar(
            u"insert into GStockMain (GSMInvoice, GSMELNO, GSMPLNO, GSMDate, GSMSum, GSMOPName, GSMMemo)"
            u" values (?, ?, ?, ?, ?, ?, ?) returning GSMNO"_s,
            {r.invoice, *r.employee, r.supplier ? QVariant(*r.supplier) : QVariant(), r.date, total,
             r.operatorName, r.memo});
        QList<StockOps::Change> changes;
        for (const Line &l : r.lines.lines()) {
            db.exec(u"insert into GStockDetail (GSDSMNO, GSDGLNO, GSDPrice, GSDAmount, GSDSubtotal)"
                    u" values (?, ?, ?, ?, ?)"_s,
                    {receipt, l.goods, l.price, l.amount, l.subtotal});
            changes.append({l.goods, l.amount});
        }
        if (const Outcome raised = StockOps::adjust(db, changes); !raised.done)
            return raised;
        tx.commit();
        return Outcome::ok(receipt);
    });
}

Outcome storeConsumption(TformDbMain &db, const Consumption &c)
{
    const std::optional<Money> amount = Money::parse(c.amount);
    if (!c.goods || !amount || !amount->isPositive())
        return Outcome::refused(ConsumptionIncomplete);
    if (!amount->isWithinLimit())
        return Outcome::refused(Money::outOfLimit());
    if (const QString tooLong = TextLimit::refusal({{u"备注"_s, c.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    return db.action([&] {
        Transaction tx(db);
        const QVariant stored = db.scalar(
            u"insert into GUse (GUSGLNO, GUSELNO, GUSAmount, GUSOPName, GUSDate, GUSMemo)"
            u" values (?, ?, ?, ?, ?, ?) returning GUSNO"_s,
            {*c.goods, c.employee.value_or(Reserved::NoStaff), *amount, c.operatorName, c.date, c.memo});
        if (const Outcome lowered =
                StockOps::adjust(db, {{*c.goods, -*amount}}, StockOps::Shortfall::Refused);
            !lowered.done)
            return lowered;
        tx.commit();
        return Outcome::ok(stored);
    });
}

} // namespace ReceivingOps
