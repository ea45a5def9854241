#include "stockrecordops.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace StockRecordOps {

namespace {

// The tables a kind's lines take their names from, each read whole: a few hundred articles and staff,
// the suppliers and the students.
enum class Names { Goods, Staff, Suppliers, Students };

QString namesOf(Names names)
{
    switch (names) {
    case Names::Goods:
        return {u"select c.BGLNO, c.BGLCode, c.BGLName, c.BGLSpecs, d.BGTName from BGoodsList c"
                u" left join BGoodsType d on c.BGLType = d.BGTNO"_s};
    case Names::Staff:
        return {u"select BELNO, BELName from BEmployeeList"_s};
    case Names::Suppliers:
        return {u"select BPLNO, BPLName from BProviderList"_s};
    case Names::Students:
        return {u"select BMLNO, BMLCardNO, BMLName from BMemberList"_s};
    }
    throw std::invalid_argument("StockRecordOps: unknown names");
}

// What differs between the kinds: the line columns and tables, the date and entry columns, the goods
// key, and which names each line takes from which of its keys. The date column is a column of "a".
struct Shape
{
    QString columns;
    QString from;
    QString date;
    QString entry;
    QString goods;
    QList<std::pair<QString, Names>> names;
    QString condition = {};
};

Shape shapeOf(Kind kind)
{
    switch (kind) {
    case Kind::Receipts:
        // A receipt stored without a supplier counts like any other: its supplier's name is empty.
        return {
            u"b.GSDGLNO, a.GSMPLNO, a.GSMELNO, b.GSDPrice, b.GSDAmount, b.GSDSubtotal, a.GSMInvoice,"
            u" a.GSMDate, a.GSMOPName, a.GSMMemo"_s,
            u" from GStockMain a inner join GStockDetail b on a.GSMNO = b.GSDSMNO"_s,
            u"a.GSMDate"_s,
            u"b.GSDNO"_s,
            u"b.GSDGLNO"_s,
            {{u"GSDGLNO"_s, Names::Goods}, {u"GSMELNO"_s, Names::Staff}, {u"GSMPLNO"_s, Names::Suppliers}}};
    case Kind::Consumption:
        return {u"a.GUSGLNO, a.GUSELNO, a.GUSAmount, a.GUSDate, a.GUSOPName, a.GUSMemo"_s,
                u" from GUse a"_s,
                u"a.GUSDate"_s,
                u"a.GUSNO"_s,
                u"a.GUSGLNO"_s,
                {{u"GUSGLNO"_s, Names::Goods}, {u"GUSELNO"_s, Names::Staff}}};
    case Kind::Sales:
        // Only what was paid for: the lines of an open bill are no sale yet.
        return {u"a.CCGGLNO, a.CCGMLNO, a.CCGELNO, a.CCGAmount, a.CCGCMNO, a.CCGDate"_s,
                u" from CCashGoods a"_s,
                u"a.CCGDate"_s,
                u"a.CCGNO"_s,
                u"a.CCGGLNO"_s,
                {{u"CCGGLNO"_s, Names::Goods}, {u"CCGELNO"_s, Names::Staff}, {u"CCGMLNO"_s, Names::Students}},
                u" and a.CCGEnd = 1"_s};
    }
    throw std::invalid_argument("StockRecordOps: unknown kind");
}

// Row numbers that put rows in code order, keeping their order within a code; an empty code (an article
// gone) first. A few hundred codes over a year's lines: each line takes its code's rank and one
// counting pass places them.
QList<qsizetype> codeOrder(const RowSet &rows)
{
    const int code = rows.indexOf(u"BGLCode"_s);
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
    return from;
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
    if (!namePart.isEmpty()) {
        st.sql += u" and "_s + s.goods + u" in (select c.BGLNO from BGoodsList c where"_s;
        appendContains(st, u"c.BGLName"_s, namePart, {});
        st.sql += u')';
    }
    // The lines come in the order of the date index, their names are joined in memory and the code order
    // is made here: joined and sorted by code in the statement, a year's 120,000 sale lines cost SQLite a
    // lookup per line and name, and a sort of the wide rows through a temporary file.
    st.sql += u" order by "_s + s.date + u", "_s + s.entry;
    RowSet rows = db.table(st.sql, st.params);
    // Names are read after the lines, so every line's article, employee and student that still exists is
    // found; one gone meanwhile shows empty, as it would joined.
    QList<RowSet::Lookup> lookups;
    for (const auto &[key, names] : s.names)
        lookups.append({key, db.table(namesOf(names))});
    rows.join(lookups);
    rows.reorder(codeOrder(rows));
    return rows;
}

} // namespace StockRecordOps
