#include "commissionops.h"

#include "data/reserved.h"

using namespace Qt::StringLiterals;

namespace CommissionOps {

namespace {

// Both tabs end alike: the employee's name (any case of Latin letters, as SQLite's LIKE would have it
// on PostgreSQL too), then the order.
SqlStatement finish(SqlStatement st, const QString &namePart, const QString &order)
{
    appendContains(st, u"BELName"_s, namePart);
    st.sql += u" order by "_s + order;
    return st;
}

} // namespace

SqlStatement teaching(const QDate &first, const QDate &before, const QString &namePart)
{
    return finish({u"select c.BELCode, c.BELName, b.BSLCode, b.BSLName, a.BSCTime, a.BSCRate"
                   u" from BServiceCompose a"
                   u" inner join BServiceList b on a.BSCSLNO = b.BSLNO"
                   u" inner join BEmployeeList c on a.BSCELNO = c.BELNO"
                   u" where c.BELNO <> ? and a.BSCTime >= ? and a.BSCTime < ? and a.BSCRate > 0"_s,
                   {Reserved::NoStaff, first, before}},
                  namePart, u"a.BSCTime, a.BSCNO"_s);
}

SqlStatement sales(const QDate &first, const QDate &before, const QString &namePart)
{
    return finish({u"select d.BELCode, d.BELName, a.CCGRate, b.BGLCode, b.BGLName, b.BGLSpecs, a.CCGPrice,"
                   u" a.CCGDiscount, a.CCGAmount, a.CCGSubtotal, e.BMLName, a.CCGDate"
                   u" from CCashGoods a"
                   u" inner join BGoodsList b on a.CCGGLNO = b.BGLNO"
                   u" inner join BEmployeeList d on a.CCGELNO = d.BELNO"
                   u" inner join BMemberList e on a.CCGMLNO = e.BMLNO"
                   u" where d.BELNO <> ? and a.CCGDate >= ? and a.CCGDate < ? and a.CCGEnd = 1"_s,
                   {Reserved::NoStaff, first, before}},
                  namePart, u"a.CCGDate, a.CCGNO"_s);
}

} // namespace CommissionOps
