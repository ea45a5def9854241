#include "stockops.h"

#include "core/changenotifier.h"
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

// Open windows showing the goods read them again once the caller's transaction has committed.
void announce(TformDbMain &db, qint64 goods)
{
    db.afterCommit([goods] { Q_EMIT ChangeNotifier::instance().stockChanged(goods); });
}

// One article's change. Refused: a stock that would go below zero stays as it is; the statement's own
// condition decides, after any other workstation's change of the row has been committed.
Outcome adjustOne(TformDbMain &db, qint64 goods, Money delta, Shortfall shortfall)
{
    const bool guarded = shortfall == Shortfall::Refused && delta.isNegative();
    QString sql = u"update BGoodsList set BGLStockpile ="
                  u" round(coalesce(BGLStockpile, 0) + cast(? as numeric), 4) where BGLNO = ?"_s;
    QVariantList params{delta, goods};
    if (guarded) {
        sql += u" and coalesce(BGLStockpile, 0) + cast(? as numeric) >= 0"_s;
        params << delta;
    }
    if (db.exec(sql, params) == 1) {
        announce(db, goods);
        return Outcome::ok();
    }
    const QList<QSqlRecord> now =
        guarded ? db.rows(u"select BGLName, BGLStockpile from BGoodsList where BGLNO = ?"_s, {goods})
                : QList<QSqlRecord>();
    if (now.isEmpty())
        return Outcome::refused(GoodsGone);
    return Outcome::refused(
        notEnough(now.first().value(0).toString(), Money::fromVariant(now.first().value(1)), -delta));
}

} // namespace

QString notEnough(const QString &name, Money stock, Money wanted)
{
    return u"“%1”的库存只有 %2，不够 %3。\n库存数不对时，请先盘点。"_s.arg(name, stock.toString(),
                                                                           wanted.toString());
}

Outcome adjust(TformDbMain &db, const QList<Change> &changes, Shortfall shortfall)
{
    if (!db.inTransaction())
        throw std::logic_error("StockOps::adjust runs inside the caller's transaction");
    std::map<qint64, Money> byGoods; // in key order
    for (const Change &c : changes)
        byGoods[c.goods] += c.delta;
    if (byGoods.empty())
        return Outcome::ok();
    const auto n = qsizetype(byGoods.size());
    if (n == 1)
        return adjustOne(db, byGoods.cbegin()->first, byGoods.cbegin()->second, shortfall);
    // Each article's refusal names its own stock: one statement apiece, in key order. These are the
    // store's few lines, not a till's.
    if (shortfall == Shortfall::Refused) {
        for (const auto &[goods, delta] : byGoods)
            if (const Outcome one = adjustOne(db, goods, delta, shortfall); !one.done)
                return one;
        return Outcome::ok();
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
    if (changed != n)
        return Outcome::refused(GoodsGone);
    for (const auto &entry : byGoods)
        announce(db, entry.first);
    return Outcome::ok();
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
        announce(db, goods);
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
