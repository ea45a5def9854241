#include "stockrecordops.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace StockRecordOps {

namespace {

// What differs between the kinds: the columns, the tables, the date and entry columns. The goods are
// always "c" and the date column a column of "a".
struct Shape
{
    QString columns;
    QString from;
    QString date;
    QString entry;
    QString condition = {};
};

Shape shapeOf(Kind kind)
{
    switch (kind) {
    case Kind::Receipts:
        // Outer joins: a receipt stored without a supplier counts like any other.
        return {u"c.BGLCode, c.BGLName, c.BGLSpecs, b.GSDPrice, b.GSDAmount, b.GSDSubtotal, d.BGTName,"
                u" a.GSMInvoice, f.BELName, e.BPLName, a.GSMDate, a.GSMOPName, a.GSMMemo"_s,
                u" from GStockMain a"
                u" inner join GStockDetail b on a.GSMNO = b.GSDSMNO"
                u" left join BGoodsList c on b.GSDGLNO = c.BGLNO"
                u" left join BGoodsType d on c.BGLType = d.BGTNO"
                u" left join BProviderList e on a.GSMPLNO = e.BPLNO"
                u" left join BEmployeeList f on a.GSMELNO = f.BELNO"_s,
                u"a.GSMDate"_s, u"b.GSDNO"_s};
    case Kind::Consumption:
        return {u"c.BGLCode, c.BGLName, c.BGLSpecs, a.GUSAmount, d.BGTName, f.BELName, a.GUSDate,"
                u" a.GUSOPName, a.GUSMemo"_s,
                u" from GUse a"
                u" left join BGoodsList c on a.GUSGLNO = c.BGLNO"
                u" left join BGoodsType d on c.BGLType = d.BGTNO"
                u" left join BEmployeeList f on a.GUSELNO = f.BELNO"_s,
                u"a.GUSDate"_s, u"a.GUSNO"_s};
    case Kind::Sales:
        // Only what was paid for: the lines of an open bill are no sale yet.
        return {u"c.BGLCode, c.BGLName, c.BGLSpecs, a.CCGAmount, e.BMLCardNO, e.BMLName, d.BGTName,"
                u" a.CCGCMNO, f.BELName, a.CCGDate"_s,
                u" from CCashGoods a"
                u" left join BGoodsList c on a.CCGGLNO = c.BGLNO"
                u" left join BGoodsType d on c.BGLType = d.BGTNO"
                u" left join BEmployeeList f on a.CCGELNO = f.BELNO"
                u" left join BMemberList e on a.CCGMLNO = e.BMLNO"_s,
                u"a.CCGDate"_s, u"a.CCGNO"_s, u" and a.CCGEnd = 1"_s};
    }
    throw std::invalid_argument("StockRecordOps: unknown kind");
}

} // namespace

RowSet records(TformDbMain &db, Kind kind, const QDate &first, const QDate &before, const QString &namePart)
{
    const Shape s = shapeOf(kind);
    SqlStatement st;
    // Half-open whether the column holds days or moments: the end day counts whole, the next not at all.
    st.sql = u"select "_s + s.columns + s.from + u" where "_s + s.date + u" >= ? and "_s + s.date +
             u" < ?"_s + s.condition;
    st.params = {first, before};
    appendContains(st, u"c.BGLName"_s, namePart);
    // The database gives the rows in the order of its date index and the code order is made here:
    // sorting a year's 120,000 sale lines by code, SQLite writes the whole wide rows to a temporary file
    // and merges them back, which costs more than reading them.
    st.sql += u" order by "_s + s.date + u", "_s + s.entry;
    RowSet rows = db.table(st.sql, st.params);
    const int code = rows.indexOf(u"BGLCode"_s);
    // A few hundred codes over a year's lines: each line takes its code's rank, and a counting pass puts
    // the lines in rank order, keeping the date order within a code. A missing article's code reads as
    // empty and comes first.
    QHash<QString, qsizetype> idOf;
    QList<qsizetype> id(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString c = rows.at(r, code).toString();
        auto found = idOf.constFind(c);
        if (found == idOf.cend())
            found = idOf.insert(c, idOf.size());
        id[r] = found.value();
    }
    QList<QString> codes = idOf.keys();
    std::sort(codes.begin(), codes.end());
    QList<qsizetype> rankOfId(codes.size());
    QList<qsizetype> start(codes.size() + 1, 0);
    for (qsizetype i = 0; i < codes.size(); ++i)
        rankOfId[idOf.value(codes.at(i))] = i;
    for (qsizetype &r : id) {
        r = rankOfId.at(r);
        ++start[r + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    QList<qsizetype> from(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        from[start[id.at(r)]++] = r;
    rows.reorder(from);
    return rows;
}

} // namespace StockRecordOps
