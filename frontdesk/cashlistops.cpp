#include "cashlistops.h"

using namespace Qt::StringLiterals;

namespace CashListOps {

SqlStatement goods(std::optional<qint64> type)
{
    if (!type)
        return {u"select * from BGoodsList order by BGLCode"_s, {}};
    return {u"select * from BGoodsList where BGLType = ? order by BGLCode"_s, {*type}};
}

SqlStatement courses(bool small, std::optional<qint64> type)
{
    // Public classes are sold only before they begin.
    QString sql =
        u"select BServiceList.*, BELName from BServiceList inner join BEmployeeList on BSLELNO = BELNO"_s +
        (small ? u" where BSLForm = 1"_s : u" where BSLStart = 0 and BSLEnd = 0 and BSLForm = 0"_s);
    QVariantList params;
    if (type) {
        sql += u" and BSLType = ?"_s;
        params << *type;
    }
    return {sql + u" order by BSLCode"_s, params};
}

SqlStatement goodsLines(const QString &billNo)
{
    return {u"select CCashGoods.*, BGLCode, BGLName, BGLSpecs, BGLRateType, BGLRate, BELName"
            u" from CCashGoods inner join BGoodsList on CCGGLNO = BGLNO inner join BEmployeeList on CCGELNO "
            u"= BELNO"
            u" where CCGCMNO = ? order by CCGNO"_s,
            {billNo}};
}

SqlStatement courseLines(bool small, const QString &billNo)
{
    return {u"select CCashService.*, BSLCode, BSLName, BSLRate, BSLRateType, BSLELNO"
            u" from CCashService inner join BServiceList on CCSSLNO = BSLNO"
            u" where CCSCMNO = ? and BSLForm = ? order by CCSNO"_s,
            {billNo, small ? 1 : 0}};
}

} // namespace CashListOps
