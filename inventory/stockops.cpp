#include "stockops.h"

#include "data/tformdbmain.h"

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace StockOps {

namespace {

// The goods columns the stocktake shows, with the type's name; the caller adds its conditions.
SqlStatement stocktakeRows()
{
    return {u"select BGoodsList.BGLNO, BGLCode, BGLName, BGLSpecs, BGLStockpile, BGLPrice, BGTName"
            u" from BGoodsList inner join BGoodsType on BGoodsList.BGLType = BGoodsType.BGTNO where 1 = 1"_s,
            {}};
}

} // namespace

Outcome adjust(TformDbMain &db, const QList<Change> &changes)
{
    if (!db.inTransaction())
        throw std::logic_error("StockOps::adjust runs inside the caller's transaction");
    std::map<qint64, Money> byGoods; // in key order
    for (const Change &c : changes)
        byGoods[c.goods] += c.delta;
    if (byGoods.empty())
        return Outcome::ok();
    const auto n = qsizetype(byGoods.size());
    if (n == 1) {
        const auto &[goods, delta] = *byGoods.cbegin();
        const int changed =
            db.exec(u"update BGoodsList set BGLStockpile ="
                    u" round(coalesce(BGLStockpile, 0) + cast(? as numeric), 4) where BGLNO = ?"_s,
                    {delta, goods});
        return changed == 1 ? Outcome::ok() : Outcome::refused(GoodsGone);
    }
    QVariantList keys;
    QVariantList params;
    QString deltas;
    for (const auto &[goods, delta] : byGoods) {
        keys << goods;
        params << goods << delta;
        deltas += u" when ? then cast(? as numeric)"_s;
    }
    params << keys;
    // One statement changes the rows in whatever order it finds them; the lock takes them in key order.
    if (!db.dialect().forUpdate().isEmpty())
        db.rows(u"select BGLNO from BGoodsList where BGLNO"_s + inList(n) + u" order by BGLNO"_s +
                    db.dialect().forUpdate(),
                keys);
    const int changed =
        db.exec(u"update BGoodsList set BGLStockpile = round(coalesce(BGLStockpile, 0) + case BGLNO"_s +
                    deltas + u" end, 4) where BGLNO"_s + inList(n),
                params);
    return changed == n ? Outcome::ok() : Outcome::refused(GoodsGone);
}

Outcome setCounted(TformDbMain &db, qint64 goods, Money shown, const QString &counted)
{
    const QString text = counted.trimmed();
    if (text.isEmpty())
        return Outcome::refused(CountedEmpty);
    const std::optional<Money> amount = Money::parse(text);
    if (!amount || amount->isNegative())
        return Outcome::refused(u"“%1”不是有效的库存数量。"_s.arg(text));
    if (!amount->isWithinLimit())
        return Outcome::refused(Money::outOfLimit());
    return db.action([&] {
        Transaction tx(db);
        // Both figures go in as numbers: on SQLite a text never equals the NUMERIC column.
        if (db.exec(u"update BGoodsList set BGLStockpile = cast(? as numeric)"
                    u" where BGLNO = ? and coalesce(BGLStockpile, 0) = cast(? as numeric)"_s,
                    {*amount, goods, shown}) != 1)
            return Outcome::refused(StockChanged);
        tx.commit();
        return Outcome::ok(goods);
    });
}

SqlStatement stocktakeList(const QString &typeName, const QString &namePart)
{
    SqlStatement st = stocktakeRows();
    if (!typeName.isEmpty()) {
        st.sql += u" and BGTName = ?"_s;
        st.params << typeName;
    }
    appendContains(st, u"BGLName"_s, namePart);
    st.sql += u" order by BGLCode, BGoodsList.BGLNO"_s;
    return st;
}

SqlStatement stocktakeRow(qint64 goods)
{
    SqlStatement st = stocktakeRows();
    st.sql += u" and BGoodsList.BGLNO = ?"_s;
    st.params << goods;
    return st;
}

} // namespace StockOps
