#include "cardtypeops.h"

#include "data/catalogue.h"
#include "data/money.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace CardTypeOps {

namespace {

const Catalogue::Unreferenced GradeRow{u"BCardType"_s, u"BCTNO"_s, {{u"BMemberList"_s, u"BMLCTNO"_s}}, InUse};
std::optional<Money> rate(const QString &text)
{
    const auto value = Money::parse(text);
    return value && !value->isNegative() ? value : std::nullopt;
}
} // namespace

Outcome save(TformDbMain &db, const QVariant &key, const CardType &grade)
{
    if (grade.name.trimmed().isEmpty() || grade.goodsRate.trimmed().isEmpty() ||
        grade.serviceRate.trimmed().isEmpty())
        return Outcome::refused(MissingNameOrRate);
    const auto goods = rate(grade.goodsRate);
    const auto service = rate(grade.serviceRate);
    if (!goods || !service)
        return Outcome::refused(MissingNameOrRate);
    if (const QString tooLong = TextLimit::refusal(
            {{u"等级名称"_s, grade.name, TextLimit::Name}, {u"备注"_s, grade.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    if (!goods->isWithinLimit() || !service->isWithinLimit())
        return Outcome::refused(Money::outOfLimit());

    Transaction tx(db);
    QVariant stored = key;
    if (!key.isValid()) {
        stored = db.scalar(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate, BCTMemo) "
                           u"values (?, ?, ?, ?) returning BCTNO"_s,
                           {grade.name, *goods, *service, grade.memo});
    } else if (db.exec(u"update BCardType set BCTName = ?, BCTGoodsRate = ?, BCTServiceRate = ?, BCTMemo = ? "
                       u"where BCTNO = ?"_s,
                       {grade.name, *goods, *service, grade.memo, key}) == 0) {
        return Outcome::gone(GradeGone);
    }
    tx.commit();
    return Outcome::ok(stored);
}

Outcome canRemove(TformDbMain &db, const QVariant &key)
{
    return GradeRow.check(db, key);
}

Outcome remove(TformDbMain &db, const QVariant &key)
{
    return GradeRow.remove(db, key);
}

} // namespace CardTypeOps
