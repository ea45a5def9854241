#pragma once

#include "data/money.h"
#include "data/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TformDbMain;

// Goods moved into and out of stock away from the front desk: a receipt of goods bought from a supplier
// (GStockMain and its lines GStockDetail), and goods taken for the school's own use (GUse). Each store
// writes its rows and the stock change in one transaction, or nothing.
namespace ReceivingOps {

inline const QString LineIncomplete = QStringLiteral("请填写完整商品信息。 ");
inline const QString ReceiptIncomplete = QStringLiteral("您还没有完成入库单填写！");
inline const QString ReceiptStored = QStringLiteral("入库单输入成功!  ");
inline const QString ConsumptionIncomplete = QStringLiteral("您还没有完成填写！");
inline const QString ConsumptionStored = QStringLiteral("登记成功。  ");
inline const QString ConsumptionCaption = QStringLiteral("提示");

// A line of a receipt. Price and quantity are the four-decimal values stored, and the quantity is also
// what the stock rises by.
struct Line
{
    qint64 goods = 0; // BGLNO
    QString code;
    QString name;
    QString unit;
    Money price;
    Money amount;
    Money subtotal; // price × amount, rounded to four places
};

// The lines of the receipt being entered and their total, as the receiving dialog lists them. The same
// article may stand on several lines.
class ReceiptLines
{
public:
    // Appends a line of goods (its name as shown) at price for amount, both decimal texts. Refused with
    // LineIncomplete when the name or a figure is empty or not a number, and when a figure, the line or
    // the total would pass Money::Limit.
    Outcome add(qint64 goods, const QString &code, const QString &name, const QString &unit,
                const QString &price, const QString &amount);
    // Out of range: nothing happens.
    void remove(qsizetype index);
    void clear() { m_lines.clear(); }

    const QList<Line> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The sum of the subtotals: the receipt's GSMSum.
    Money total() const;

private:
    QList<Line> m_lines;
};

struct Receipt
{
    QString invoice;
    std::optional<qint64> employee; // BELNO of the buyer
    std::optional<qint64> supplier; // BPLNO; none is stored as NULL
    QDate date;
    QString memo;
    QString operatorName;
    ReceiptLines lines;
};

// Stores the header, its lines in their order and raises the stock of each line's article by its
// quantity. Refused with ReceiptIncomplete without an employee, without lines or with a total of 0; with
// GoodsGone (StockOps) when an article was deleted meanwhile. Done with the receipt's GSMNO. Throws DbError.
Outcome storeReceipt(TformDbMain &db, const Receipt &receipt);

struct Consumption
{
    std::optional<qint64> goods;    // BGLNO
    QString amount;                 // decimal text
    std::optional<qint64> employee; // BELNO of who took it; none is stored as the staff member nobody
    QDate date;
    QString memo;
    QString operatorName;
};

// Stores the consumption and lowers the article's stock by the quantity. Refused with
// ConsumptionIncomplete without an article or with a quantity that is not a number above 0; with GoodsGone
// (StockOps) when the article was deleted meanwhile; with StockOps::notEnough() when the stock holds less
// than the quantity (a stocktake corrects a wrong figure first). Throws DbError.
Outcome storeConsumption(TformDbMain &db, const Consumption &consumption);

} // namespace ReceivingOps
