#pragma once

#include "data/outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TformDbMain;
struct SqlStatement;

// The catalogues the inventory works on: goods types, goods and suppliers. Every function runs its
// statements in one transaction (joining the caller's when there is one) and throws DbError when the
// database fails.
namespace GoodsOps {

// Another workstation deleted the row being stored meanwhile.
inline const QString RowGone = QStringLiteral("此记录已被其他用户删除。");

// ---- goods types (BGoodsType) ----

struct GoodsType
{
    QString name;
    QString memo;
};

// Adds a type (key invalid) or stores the type with key BGTNO. Texts beyond their TextLimit are refused.
Outcome saveGoodsType(TformDbMain &db, const QVariant &key, const GoodsType &type);
// Refused while an article is of the type; deleteGoodsType() checks again and deletes in one transaction.
Outcome canDeleteGoodsType(TformDbMain &db, const QVariant &key);
Outcome deleteGoodsType(TformDbMain &db, const QVariant &key);

// ---- goods (BGoodsList) ----

// The seller's commission: yuan per article, or a percentage of the sale. A row keeps the kind as its
// unit text in BGLRateType.
enum class RateKind { Fixed = 0, Share = 1 };

// The names the commission kind drop-down lists, in the order of RateKind.
QStringList rateKindNames();
// "元" for Fixed, "%" for Share.
QString rateUnit(RateKind kind);
// Only "元" means a fixed amount; any other stored text reads as a share.
RateKind rateKindOfUnit(const QString &unit);

struct Goods
{
    QString code;
    QString name;
    std::optional<int> type; // BGTNO; none when no type is chosen
    QString specs;
    // Amounts as typed; they must hold plain decimals.
    QString price;
    QString priceIn;
    QString rate;
    QString rateType; // the unit text shown beside the commission
    QString spelling;
    QString memo;
};

// Adds an article (key invalid; its stock starts at the column's default) or stores the article with
// key BGLNO (its stock left alone). Prices and commission beyond Money::Limit and texts beyond their
// TextLimit are refused.
Outcome saveGoods(TformDbMain &db, const QVariant &key, const Goods &goods);
// Refused while a stock, self-consumption or sale line names the article; deleteGoods() checks again and
// deletes in one transaction.
Outcome canDeleteGoods(TformDbMain &db, const QVariant &key);
Outcome deleteGoods(TformDbMain &db, const QVariant &key);

// ---- suppliers (BProviderList) ----

struct Provider
{
    QString name;
    QString linkman;
    QString phoneCode;
    QString bank;
    QString accounts;
    QString address;
    QString postcode;
    QString email;
    QString spelling;
    QString memo;
};

// Adds a supplier (key invalid) or stores the supplier with key BPLNO. Texts beyond their TextLimit are
// refused.
Outcome saveProvider(TformDbMain &db, const QVariant &key, const Provider &provider);
// Refused while a receipt names the supplier; deleteProvider() checks again and deletes in one transaction.
Outcome canDeleteProvider(TformDbMain &db, const QVariant &key);
Outcome deleteProvider(TformDbMain &db, const QVariant &key);

// Every goods item, for the record picker's goods modes.
SqlStatement goodsPickList();
// The goods whose type still exists, with the type's name as BGTName.
SqlStatement goodsList();
// Every supplier, for the record picker's supplier mode.
SqlStatement providerPickList();

} // namespace GoodsOps
