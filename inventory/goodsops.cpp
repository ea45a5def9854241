#include "goodsops.h"

#include "data/catalogue.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace GoodsOps {

namespace {

const Catalogue::Unreferenced GoodsTypeRow{u"BGoodsType"_s,
                                           u"BGTNO"_s,
                                           {{u"BGoodsList"_s, u"BGLType"_s}},
                                           u"不能删除,请先删除此类型的所有商品。 "_s};
const Catalogue::Unreferenced GoodsRow{
    u"BGoodsList"_s,
    u"BGLNO"_s,
    {{u"GStockDetail"_s, u"GSDGLNO"_s}, {u"GUse"_s, u"GUSGLNO"_s}, {u"CCashGoods"_s, u"CCGGLNO"_s}},
    u"不能删除,系统中已经存在此商品的相关记录。 "_s};
const Catalogue::Unreferenced ProviderRow{
    u"BProviderList"_s, u"BPLNO"_s, {{u"GStockMain"_s, u"GSMPLNO"_s}}, u"不能删除,此供应商有进货记录。 "_s};

// Inserts or updates one row of table from columns and values, and returns the row's key; nothing when
// another workstation deleted the row meanwhile (nothing was stored, which is no success).
std::optional<QVariant> store(TformDbMain &db, const QString &table, const QString &keyColumn,
                              const QVariant &key, const QStringList &columns, QVariantList values)
{
    requireIdentifier(table);
    requireIdentifier(keyColumn);
    for (const QString &c : columns)
        requireIdentifier(c);
    if (!key.isValid()) {
        const QStringList marks(columns.size(), u"?"_s);
        return db.scalar(u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s +
                             marks.join(u", "_s) + u") returning "_s + keyColumn,
                         values);
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << c + u" = ?"_s;
    values << key;
    if (db.exec(u"update "_s + table + u" set "_s + sets.join(u", "_s) + u" where "_s + keyColumn + u" = ?"_s,
                values) == 0)
        return std::nullopt;
    return key;
}

} // namespace

// ---- goods types ----

Outcome saveGoodsType(TformDbMain &db, const QVariant &key, const GoodsType &type)
{
    if (type.name.isEmpty())
        return Outcome::refused(u"名称不能为空！  "_s);
    if (const QString tooLong = TextLimit::refusal(
            {{u"类型名称"_s, type.name, TextLimit::Name}, {u"说明"_s, type.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    Transaction tx(db);
    const std::optional<QVariant> stored =
        store(db, u"BGoodsType"_s, u"BGTNO"_s, key, {u"BGTName"_s, u"BGTMemo"_s}, {type.name, type.memo});
    if (!stored)
        return Outcome::gone(RowGone);
    tx.commit();
    return Outcome::ok(*stored);
}

Outcome canDeleteGoodsType(TformDbMain &db, const QVariant &key)
{
    return GoodsTypeRow.check(db, key);
}

Outcome deleteGoodsType(TformDbMain &db, const QVariant &key)
{
    return GoodsTypeRow.remove(db, key);
}

// ---- goods ----

QStringList rateKindNames()
{
    return {u"固定金额"_s, u"成交比例"_s};
}

QString rateUnit(RateKind kind)
{
    return kind == RateKind::Fixed ? u"元"_s : u"%"_s;
}

RateKind rateKindOfUnit(const QString &unit)
{
    return unit == u"元"_s ? RateKind::Fixed : RateKind::Share;
}

Outcome saveGoods(TformDbMain &db, const QVariant &key, const Goods &goods)
{
    // The name may stay empty: the code is what identifies an article at the counter.
    if (goods.code.isEmpty() || !goods.type || goods.price.isEmpty() || goods.priceIn.isEmpty() ||
        goods.rate.isEmpty())
        return Outcome::refused(u"名称、类型、价格、提成不能为空！  "_s);
    QVariantList amounts;
    for (const QString *field : {&goods.price, &goods.priceIn, &goods.rate}) {
        const QString &text = *field;
        const std::optional<Money> amount = Money::parse(text);
        if (!amount)
            return Outcome::refused(u"“%1”不是数字"_s.arg(text));
        // Prices are paid to the fen; the commission may be a rate.
        if (const TypedAmount price = Money::typed(text);
            field != &goods.rate && price.refusal == Money::finerThanFen())
            return Outcome::refused(u"“%1”："_s.arg(text) + price.refusal);
        if (!amount->isWithinLimit())
            return Outcome::refused(Money::outOfLimit());
        amounts << amount->toVariant();
    }
    using TextLimit::Field;
    if (const QString tooLong = TextLimit::refusal({Field{u"商品编码"_s, goods.code, TextLimit::Code},
                                                    {u"商品名称"_s, goods.name, TextLimit::Name},
                                                    {u"单位"_s, goods.specs, TextLimit::Name},
                                                    {u"字首拼音"_s, goods.spelling, TextLimit::Name},
                                                    {u"备注"_s, goods.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    Transaction tx(db);
    const std::optional<QVariant> stored =
        store(db, u"BGoodsList"_s, u"BGLNO"_s, key,
              {u"BGLCode"_s, u"BGLName"_s, u"BGLSpecs"_s, u"BGLPrice"_s, u"BGLPriceIn"_s, u"BGLRate"_s,
               u"BGLRateType"_s, u"BGLSpelling"_s, u"BGLMemo"_s, u"BGLType"_s},
              {goods.code, goods.name, goods.specs, amounts[0], amounts[1], amounts[2], goods.rateType,
               goods.spelling, goods.memo, *goods.type});
    if (!stored)
        return Outcome::gone(RowGone);
    tx.commit();
    return Outcome::ok(*stored);
}

Outcome canDeleteGoods(TformDbMain &db, const QVariant &key)
{
    return GoodsRow.check(db, key);
}

Outcome deleteGoods(TformDbMain &db, const QVariant &key)
{
    return GoodsRow.remove(db, key);
}

// ---- suppliers ----

Outcome saveProvider(TformDbMain &db, const QVariant &key, const Provider &p)
{
    if (p.name.isEmpty())
        return Outcome::refused(u"单位名称不能为空！  "_s);
    using TextLimit::Field;
    if (const QString tooLong = TextLimit::refusal({Field{u"单位名称"_s, p.name, TextLimit::Name},
                                                    {u"联系人"_s, p.linkman, TextLimit::Name},
                                                    {u"联系电话"_s, p.phoneCode, TextLimit::Phone},
                                                    {u"开户行"_s, p.bank, TextLimit::Name},
                                                    {u"帐号"_s, p.accounts, TextLimit::Code},
                                                    {u"地址"_s, p.address, TextLimit::Address},
                                                    {u"邮编"_s, p.postcode, TextLimit::Code},
                                                    {u"电子邮箱"_s, p.email, TextLimit::Address},
                                                    {u"字首拼音"_s, p.spelling, TextLimit::Name},
                                                    {u"备注"_s, p.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    Transaction tx(db);
    const std::optional<QVariant> stored =
        store(db, u"BProviderList"_s, u"BPLNO"_s, key,
              {u"BPLName"_s, u"BPLLinkman"_s, u"BPLPhoneCode"_s, u"BPLBank"_s, u"BPLAccounts"_s,
               u"BPLAddress"_s, u"BPLPostcode"_s, u"BPLEmail"_s, u"BPLSpelling"_s, u"BPLMemo"_s},
              {p.name, p.linkman, p.phoneCode, p.bank, p.accounts, p.address, p.postcode, p.email, p.spelling,
               p.memo});
    if (!stored)
        return Outcome::gone(RowGone);
    tx.commit();
    return Outcome::ok(*stored);
}

Outcome canDeleteProvider(TformDbMain &db, const QVariant &key)
{
    return ProviderRow.check(db, key);
}

Outcome deleteProvider(TformDbMain &db, const QVariant &key)
{
    return ProviderRow.remove(db, key);
}

SqlStatement goodsList()
{
    return {u"select BGoodsList.*, BGoodsType.BGTName from BGoodsList, BGoodsType "
            u"where BGoodsList.BGLType = BGoodsType.BGTNO order by BGoodsList.BGLNO"_s,
            {}};
}

SqlStatement goodsPickList()
{
    return {u"select * from BGoodsList order by BGLNO"_s, {}};
}

SqlStatement providerPickList()
{
    return {
        u"select BPLNO, BPLName, BPLLinkman, BPLPhoneCode, BPLSpelling from BProviderList order by BPLNO"_s,
        {}};
}

} // namespace GoodsOps
