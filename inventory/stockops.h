#pragma once

#include "data/money.h"
#include "data/outcome.h"

#include <QList>
#include <QString>

class TformDbMain;
struct SqlStatement;

// The stock of the goods (BGLStockpile). Sales, receipts and consumption change it only through
// adjust(), relative to what it holds; stocktaking alone sets a counted figure, through setCounted().
namespace StockOps {

inline const QString GoodsGone = QStringLiteral("所选商品已被删除，没有保存。请重新选择商品。");
inline const QString NoGoodsCurrent = QStringLiteral("请先在列表中选择商品。");
inline const QString CountedEmpty = QStringLiteral("请输入盘点后的库存数量。");
inline const QString StockChanged =
    QStringLiteral("此商品的库存数已被其他操作改变，没有修改。请按列表中的新库存数重新盘点。");

// "“水彩颜料”的库存只有 451，不够 99999。…": what is taken when the stock holds less.
QString notEnough(const QString &name, Money stock, Money wanted);

// Whether a change may take the stock below zero. A sale at the till goes through whatever the figure
// says (the goods are in the buyer's hand); goods taken from the store may not exceed what it holds.
enum class Shortfall { Allowed, Refused };

struct Change
{
    qint64 goods = 0; // BGLNO
    Money delta;      // received: positive; sold or consumed: negative
};

// Inside the caller's transaction: adds the changes to the stock, rounded to four places, those of one
// article together. The articles are locked and changed in key order, so that two actions over the
// same goods wait for each other instead of deadlocking. Refused with GoodsGone when an article no
// longer exists: the caller must then return without committing, and its guard rolls back what this
// and the rest of its action wrote. With Shortfall::Refused an article whose stock would go below zero
// is refused with notEnough(); the check and the change are one statement, so two workstations cannot
// both take the last items. Throws DbError.
[[nodiscard]] Outcome adjust(TformDbMain &db, const QList<Change> &changes,
                             Shortfall shortfall = Shortfall::Allowed);

// The stocktake's correction, one transaction: the article's stock becomes counted (decimal text),
// provided it still holds shown, the figure the operator counted against. Refused with StockChanged when
// a sale, receipt or another correction changed it meanwhile or the article is gone; with CountedEmpty,
// or as not a number or beyond the limit, before anything is written. Throws DbError.
Outcome setCounted(TformDbMain &db, qint64 goods, Money shown, const QString &counted);

// The goods with their type and stock, ordered by code. typeName: one type's exact name, empty for
// every type; namePart: part of the goods name, empty for any. Goods whose type is missing are left out.
SqlStatement stocktakeList(const QString &typeName, const QString &namePart);
// The row of stocktakeList() of one article, read again.
SqlStatement stocktakeRow(qint64 goods);

} // namespace StockOps
