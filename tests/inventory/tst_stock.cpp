#include "app/tformmain.h"
#include "inventory/inventoryscreens.h"
#include "inventory/receivingops.h"
#include "inventory/stockops.h"
#include "inventory/tformgondspd.h"
#include "inventory/tformgoodsin.h"
#include "inventory/tformgoodsuse.h"
#include "tests/fixtures/race.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ScreenKit;
using namespace ReceivingOps;

namespace {

const QDate Today(2024, 3, 5);
const QString RightsRefusal = u"对不起，您没有此权限。  "_s;
const QString Audited = u"你已经审核清楚了吗？"_s;

Money money(const QString &text)
{
    return *Money::parse(text);
}

// Three goods: G01 水彩颜料 and G02 油画颜料 of type 颜料, G03 画笔 of type 颜料画具, in stock 5, 8 and
// 100; G09 of a type that is gone. Staff E01 李老师; supplier 美术用品公司.
void seed(TformDbMain &db)
{
    fixClock(db, QDateTime(Today, QTime(10, 0)));
    db.exec(u"insert into BGoodsType (BGTName) values ('颜料'), ('颜料画具')"_s);
    struct Goods
    {
        const char16_t *code, *name, *type, *priceIn, *stock;
    };
    for (const Goods &g : {Goods{u"G01", u"水彩颜料", u"颜料", u"20", u"5"},
                           Goods{u"G02", u"油画颜料", u"颜料", u"8.25", u"8"},
                           Goods{u"G03", u"画笔", u"颜料画具", u"3", u"100"}})
        db.exec(
            u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, BGLPriceIn,"
            u" BGLStockpile) values (?, ?, 'X', (select BGTNO from BGoodsType where BGTName = ?), '盒', 10, ?, ?)"_s,
            {QString::fromUtf16(g.code), QString::fromUtf16(g.name), QString::fromUtf16(g.type),
             money(QString::fromUtf16(g.priceIn)), money(QString::fromUtf16(g.stock))});
    db.exec(
        u"insert into BGoodsList (BGLCode, BGLName, BGLType, BGLStockpile) values ('G09', '旧货', 999, 1)"_s);
    db.exec(
        u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay) values ('E01', '李老师', 'LLS', 1)"_s);
    db.exec(u"insert into BProviderList (BPLName, BPLSpelling) values ('美术用品公司', 'MSYPGS')"_s);
}

// A fresh database of one backend holding seed()'s rows.
struct Seeded : TestDb
{
    explicit Seeded(const QString &backend) : TestDb(backend) { seed(db()); }
};

qint64 goods(TformDbMain &db, const QString &code)
{
    return db.scalar(u"select BGLNO from BGoodsList where BGLCode = ?"_s, {code}).toLongLong();
}

qint64 employee(TformDbMain &db)
{
    return db.scalar(u"select BELNO from BEmployeeList where BELCode = 'E01'"_s).toLongLong();
}

qint64 supplier(TformDbMain &db)
{
    return db.scalar(u"select BPLNO from BProviderList"_s).toLongLong();
}

// The stock of each of G01, G02 and G03.
QStringList stocks(TformDbMain &db)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(u"select BGLStockpile from BGoodsList where BGLCode <> 'G09' order by BGLCode"_s))
        out << Money::fromVariant(r.value(0)).toString();
    return out;
}

qint64 count(TformDbMain &db, const QString &table)
{
    requireIdentifier(table);
    return db.scalar(u"select count(*) from "_s + table).toLongLong();
}

// Lines "price×amount" of G01.
ReceiptLines linesOf(TformDbMain &db, const QStringList &lines)
{
    ReceiptLines out;
    for (const QString &l : lines) {
        const QStringList figures = l.split(u'×');
        const Outcome added =
            out.add(goods(db, u"G01"_s), u"G01"_s, u"水彩颜料"_s, u"盒"_s, figures.at(0), figures.at(1));
        if (!added.done)
            qFatal("line refused: %s", qPrintable(added.refusal));
    }
    return out;
}

Receipt receiptOf(TformDbMain &db, const ReceiptLines &lines)
{
    return {u"R-1"_s, employee(db), std::nullopt, Today, QString(), u"admin"_s, lines};
}

QStringList texts(const QList<Money> &amounts)
{
    QStringList out;
    for (const Money m : amounts)
        out << m.toString();
    return out;
}

// The data of a test of two cases, told apart by the column.
void twoCases(const char *column, const char *whenTrue, const char *whenFalse)
{
    QTest::addColumn<bool>(column);
    QTest::newRow(whenFalse) << false;
    QTest::newRow(whenTrue) << true;
}

QTableView *stockGrid(const QWidget *screen)
{
    return child<QTableView>(screen, u"MEMList"_s);
}

// The goods names the stocktake grid lists, in its order.
QStringList listedNames(const QWidget *screen)
{
    QStringList out;
    for (const QString &row : rowTexts(stockGrid(screen)))
        out << row.section(u'|', 1, 1);
    return out;
}

QString label(const QWidget *screen, const QString &name)
{
    return child<QLabel>(screen, name)->text();
}

void clickTitle(const QWidget *screen, const QString &title)
{
    QHeaderView *header = stockGrid(screen)->horizontalHeader();
    const QStringList titles = columnTitles(stockGrid(screen));
    for (int c = 0; c < titles.size(); ++c)
        if (titles.at(c).endsWith(title))
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
}

} // namespace

class TestStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerInventoryScreens(); }
    void init()
    {
        CurOperator = TOperator();
        CurOperator.Name = u"admin"_s;
        CurOperator.Rights.fill(u"1111111111"_s);
    }
    void cleanup() { noWindowLeft(); }

    // The lines' subtotals and the total as the dialog sums them, and what storing the receipt writes: the
    // total from the lines, each line's four-decimal price and quantity, the same quantity added to the
    // stock.
    void receiptTotals_data()
    {
        QTest::addColumn<QStringList>("lines"); // price×amount
        QTest::addColumn<int>("removed");       // index of the line removed, -1 for none
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stock"); // of G01 after storing; empty: refused
        QTest::newRow("3.5 × 2") << QStringList{u"3.5×2"_s} << -1 << QStringList{u"7"_s} << u"7"_s << u"7"_s;
        QTest::newRow("7 + 2.25") << QStringList{u"3.5×2"_s, u"2.25×1"_s} << -1
                                  << QStringList{u"7"_s, u"2.25"_s} << u"9.25"_s << u"8"_s;
        QTest::newRow("first line removed")
            << QStringList{u"3.5×2"_s, u"2.25×1"_s} << 0 << QStringList{u"2.25"_s} << u"2.25"_s << u"6"_s;
        QTest::newRow("every price 0")
            << QStringList{u"0×3"_s, u"0.×1"_s} << -1 << QStringList{u"0"_s, u"0"_s} << u"0"_s << QString();
        // A quantity of five decimals rounds half to even, once: the line and the stock hold the same
        // quantity. A price is typed to the fen.
        QTest::newRow("five decimals")
            << QStringList{u"0.33×1.23455"_s} << -1 << QStringList{u"0.4074"_s} << u"0.4074"_s << u"6.2346"_s;
    }
    void receiptTotals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, lines);
        QFETCH(int, removed);
        QFETCH(QStringList, subtotals);
        QFETCH(QString, total);
        QFETCH(QString, stock);
        Seeded t(backend);
        TformDbMain &db = t.db();
        ReceiptLines entered = linesOf(db, lines);
        entered.remove(removed);
        QList<Money> shown;
        for (const Line &l : entered.lines())
            shown << l.subtotal;
        QCOMPARE(texts(shown), subtotals);
        QCOMPARE(entered.total().toString(), total);

        const Outcome stored = storeReceipt(db, receiptOf(db, entered));
        if (stock.isEmpty()) {
            QCOMPARE(stored.refusal, ReceiptIncomplete);
            QCOMPARE(count(db, u"GStockMain"_s) + count(db, u"GStockDetail"_s), 0);
            QCOMPARE(stocks(db).first(), u"5"_s);
            return;
        }
        QVERIFY2(stored.done, qPrintable(stored.refusal));
        QCOMPARE(Money::fromVariant(db.scalar(u"select GSMSum from GStockMain"_s)).toString(), total);
        QList<Money> written;
        Money received;
        for (const QSqlRecord &r :
             db.rows(u"select GSDPrice, GSDAmount, GSDSubtotal from GStockDetail order by GSDNO"_s)) {
            QCOMPARE(Money::fromVariant(r.value(0)).mul(Money::fromVariant(r.value(1))),
                     Money::fromVariant(r.value(2)));
            received += Money::fromVariant(r.value(1));
            written << Money::fromVariant(r.value(2));
        }
        QCOMPARE(texts(written), subtotals);
        QCOMPARE(stocks(db).first(), stock);
        QCOMPARE(money(stock) - money(u"5"_s), received);
    }

    // An incomplete receipt stores nothing.
    void receiptRefusals_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char *missing : {"employee", "lines", "total"})
            QTest::newRow(qPrintable(u"no "_s + QLatin1StringView(missing))) << QString::fromLatin1(missing);
    }
    void receiptRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, missing);
        Seeded t(backend);
        TformDbMain &db = t.db();
        Receipt r = receiptOf(db, linesOf(db, {missing == u"total"_s ? u"0×2"_s : u"3×2"_s}));
        if (missing == u"employee"_s)
            r.employee.reset();
        if (missing == u"lines"_s)
            r.lines.clear();
        const Outcome stored = storeReceipt(db, r);
        QVERIFY(!stored.done);
        QCOMPARE(stored.refusal, ReceiptIncomplete);
        QCOMPARE(count(db, u"GStockMain"_s) + count(db, u"GStockDetail"_s), 0);
        QCOMPARE(stocks(db), (QStringList{u"5"_s, u"8"_s, u"100"_s}));
    }

    // A stored receipt: its header as entered (no supplier: NULL), its lines in their order, and each line
    // raising its article's stock, twice for an article on two lines.
    void receiptStored_data() { twoCases("withSupplier", "with supplier", "without supplier"); }
    void receiptStored()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, withSupplier);
        Seeded t(backend);
        TformDbMain &db = t.db();
        Receipt r{
            u"O'Brien'; --"_s, employee(db), std::nullopt, QDate(2024, 3, 1), u"月初进货"_s, u"admin"_s, {}};
        if (withSupplier)
            r.supplier = supplier(db);
        for (const auto &[code, price, amount] :
             {std::tuple{u"G01"_s, u"3"_s, u"2"_s}, std::tuple{u"G02"_s, u"8.25"_s, u"1"_s},
              std::tuple{u"G01"_s, u"3"_s, u"3"_s}})
            QVERIFY(r.lines.add(goods(db, code), code, code, u"盒"_s, price, amount).done);
        const Outcome stored = storeReceipt(db, r);
        QVERIFY2(stored.done, qPrintable(stored.refusal));

        const QSqlRecord h = db.rows(u"select * from GStockMain"_s).first();
        QCOMPARE(h.value(u"GSMNO"_s).toLongLong(), stored.key.toLongLong());
        QCOMPARE(h.value(u"GSMInvoice"_s).toString(), r.invoice);
        QCOMPARE(h.value(u"GSMELNO"_s).toLongLong(), employee(db));
        QCOMPARE(h.value(u"GSMPLNO"_s).isNull(), !withSupplier);
        if (withSupplier)
            QCOMPARE(h.value(u"GSMPLNO"_s).toLongLong(), supplier(db));
        QCOMPARE(readDate(h.value(u"GSMDate"_s)), QDate(2024, 3, 1));
        QCOMPARE(Money::fromVariant(h.value(u"GSMSum"_s)), money(u"23.25"_s));
        QCOMPARE(h.value(u"GSMOPName"_s).toString(), u"admin"_s);
        QCOMPARE(h.value(u"GSMMemo"_s).toString(), u"月初进货"_s);
        QStringList lines;
        for (const QSqlRecord &l :
             db.rows(u"select GSDSMNO, BGLCode, GSDPrice, GSDAmount, GSDSubtotal from GStockDetail"
                     u" inner join BGoodsList on GSDGLNO = BGLNO order by GSDNO"_s)) {
            QCOMPARE(l.value(0).toLongLong(), stored.key.toLongLong());
            lines << l.value(1).toString() + u'|' + Money::fromVariant(l.value(2)).toString() + u'|' +
                         Money::fromVariant(l.value(3)).toString() + u'|' +
                         Money::fromVariant(l.value(4)).toString();
        }
        QCOMPARE(lines, (QStringList{u"G01|3|2|6"_s, u"G02|8.25|1|8.25"_s, u"G01|3|3|9"_s}));
        QCOMPARE(stocks(db), (QStringList{u"10"_s, u"9"_s, u"100"_s}));
    }

    // Consumption: a quantity above 0 and no more than the stock holds is stored and taken off the
    // stock; no employee is stored as the staff member nobody. Taking more is refused, naming the
    // stock, also when the figure is below zero already (a stocktake corrects it first).
    void consumption_data()
    {
        QTest::addColumn<bool>("article");
        QTest::addColumn<QString>("before"); // stock of G01
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("byEmployee");
        QTest::addColumn<QString>("refusal"); // empty: stored
        QTest::addColumn<QString>("stock");   // of G01 afterwards
        const QString incomplete = ConsumptionIncomplete;
        const QString advice = u"\n库存数不对时，请先盘点。"_s;
        QTest::newRow("0") << true << u"5"_s << u"0"_s << true << incomplete << u"5"_s;
        QTest::newRow("0.") << true << u"5"_s << u"0."_s << true << incomplete << u"5"_s;
        QTest::newRow("0.0") << true << u"5"_s << u"0.0"_s << true << incomplete << u"5"_s;
        QTest::newRow("empty") << true << u"5"_s << QString() << true << incomplete << u"5"_s;
        QTest::newRow("no article") << false << u"5"_s << u"1"_s << true << incomplete << u"5"_s;
        QTest::newRow("0.5 without employee") << true << u"5"_s << u"0.5"_s << false << QString() << u"4.5"_s;
        QTest::newRow("2 by an employee") << true << u"5"_s << u"2"_s << true << QString() << u"3"_s;
        QTest::newRow("all of the stock") << true << u"0.3"_s << u"0.3"_s << true << QString() << u"0"_s;
        QTest::newRow("more than in stock")
            << true << u"5"_s << u"7"_s << true << u"“水彩颜料”的库存只有 5，不够 7。"_s + advice << u"5"_s;
        QTest::newRow("99999 of 451") << true << u"451"_s << u"99999"_s << true
                                      << u"“水彩颜料”的库存只有 451，不够 99999。"_s + advice << u"451"_s;
        QTest::newRow("a fen over") << true << u"2.5"_s << u"2.5001"_s << true
                                    << u"“水彩颜料”的库存只有 2.5，不够 2.5001。"_s + advice << u"2.5"_s;
        QTest::newRow("stock below zero") << true << u"-2"_s << u"1"_s << true
                                          << u"“水彩颜料”的库存只有 -2，不够 1。"_s + advice << u"-2"_s;
    }
    void consumption()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, article);
        QFETCH(QString, before);
        QFETCH(QString, amount);
        QFETCH(bool, byEmployee);
        QFETCH(QString, refusal);
        QFETCH(QString, stock);
        Seeded t(backend);
        TformDbMain &db = t.db();
        db.exec(u"update BGoodsList set BGLStockpile = ? where BGLCode = 'G01'"_s, {money(before)});
        Consumption c{std::nullopt, amount, std::nullopt, QDate(2024, 3, 4), u"自用"_s, u"admin"_s};
        if (article)
            c.goods = goods(db, u"G01"_s);
        if (byEmployee)
            c.employee = employee(db);
        const Outcome stored = storeConsumption(db, c);
        QCOMPARE(stocks(db), (QStringList{stock, u"8"_s, u"100"_s}));
        if (!refusal.isEmpty()) {
            QVERIFY(!stored.done);
            QCOMPARE(stored.refusal, refusal);
            QCOMPARE(count(db, u"GUse"_s), 0);
            QVERIFY(!db.inTransaction());
            return;
        }
        QVERIFY2(stored.done, qPrintable(stored.refusal));
        const QSqlRecord u = db.rows(u"select * from GUse"_s).first();
        QCOMPARE(u.value(u"GUSGLNO"_s).toLongLong(), goods(db, u"G01"_s));
        QCOMPARE(u.value(u"GUSELNO"_s).toLongLong(), byEmployee ? employee(db) : qint64(1));
        QCOMPARE(Money::fromVariant(u.value(u"GUSAmount"_s)), money(amount));
        QCOMPARE(readDate(u.value(u"GUSDate"_s)), QDate(2024, 3, 4));
        QCOMPARE(u.value(u"GUSOPName"_s).toString(), u"admin"_s);
        QCOMPARE(u.value(u"GUSMemo"_s).toString(), u"自用"_s);
    }

    // Two workstations take from the last 5 of an article: the other takes 4 and holds its transaction
    // open while this one asks for 3. This one waits for it and is refused over the 1 left; the stock
    // never goes below zero.
    void lastItemsTakenOnce()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        TformDbMain &db = t.db();
        const qint64 g01 = goods(db, u"G01"_s);
        Outcome ours;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            t,
            [&](TformDbMain &other) {
                if (!storeConsumption(other, {g01, u"4"_s, std::nullopt, Today, QString(), u"b"_s}).done)
                    throw DbError(u"the other workstation was refused"_s);
            },
            [&] {
                ours = storeConsumption(db, {g01, u"3"_s, std::nullopt, Today, QString(), u"a"_s});
            },
            &sawUsWaiting);
        QCOMPARE(otherError, QString());
        QVERIFY(sawUsWaiting);
        QVERIFY(!ours.done);
        QCOMPARE(ours.refusal, u"“水彩颜料”的库存只有 1，不够 3。\n库存数不对时，请先盘点。"_s);
        QCOMPARE(stocks(db).first(), u"1"_s);
        QCOMPARE(db.scalar(u"select GUSOPName from GUse"_s).toString(), u"b"_s);
        QCOMPARE(count(db, u"GUse"_s), 1);
    }

    // An article deleted on another workstation after it was picked: nothing of the store is written,
    // not even the lines or the stock of the articles still there.
    void vanishedArticle_data() { twoCases("receipt", "receipt", "consumption"); }
    void vanishedArticle()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, receipt);
        Seeded t(backend);
        TformDbMain &db = t.db();
        const qint64 g01 = goods(db, u"G01"_s);
        const qint64 g03 = goods(db, u"G03"_s);
        Receipt r = receiptOf(db, {});
        QVERIFY(r.lines.add(g01, u"G01"_s, u"水彩颜料"_s, u"盒"_s, u"1"_s, u"1"_s).done);
        QVERIFY(r.lines.add(g03, u"G03"_s, u"画笔"_s, u"支"_s, u"1"_s, u"1"_s).done);
        t.connectAgain()->exec(u"delete from BGoodsList where BGLNO = ?"_s, {g03});

        const Outcome stored =
            receipt ? storeReceipt(db, r)
                    : storeConsumption(db, {g03, u"1"_s, std::nullopt, Today, QString(), u"admin"_s});
        QVERIFY(!stored.done);
        QCOMPARE(stored.refusal, StockOps::GoodsGone);
        QCOMPARE(count(db, u"GStockMain"_s) + count(db, u"GStockDetail"_s) + count(db, u"GUse"_s), 0);
        QCOMPARE(stocks(db), (QStringList{u"5"_s, u"8"_s}));
        QVERIFY(!db.inTransaction());
    }

    // The stocktake's write: only over the figure shown, compared as numbers on both databases.
    void countedFigure_data()
    {
        QTest::addColumn<QVariant>("stored"); // G02's stock before; null for none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");
        QTest::newRow("whole figure") << QVariant(money(u"8"_s)) << u"8"_s << u"6"_s << QString() << u"6"_s;
        QTest::newRow("decimal figure")
            << QVariant(money(u"9.25"_s)) << u"9.25"_s << u"9.5"_s << QString() << u"9.5"_s;
        QTest::newRow("no figure counts as 0") << QVariant() << u"0"_s << u"3"_s << QString() << u"3"_s;
        QTest::newRow("counted 0.") << QVariant(money(u"8"_s)) << u"8"_s << u"0."_s << QString() << u"0"_s;
        QTest::newRow("changed meanwhile")
            << QVariant(money(u"7"_s)) << u"8"_s << u"6"_s << StockOps::StockChanged << u"7"_s;
        QTest::newRow("counted empty")
            << QVariant(money(u"8"_s)) << u"8"_s << QString() << StockOps::CountedEmpty << u"8"_s;
    }
    void countedFigure()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, counted);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        Seeded t(backend);
        TformDbMain &db = t.db();
        const qint64 g02 = goods(db, u"G02"_s);
        db.exec(u"update BGoodsList set BGLStockpile = ? where BGLNO = ?"_s, {stored, g02});
        const Outcome written = StockOps::setCounted(db, g02, money(shown), counted);
        QCOMPARE(written.refusal, refusal);
        QCOMPARE(written.done, refusal.isEmpty());
        QCOMPARE(stocks(db), (QStringList{u"5"_s, after, u"100"_s}));
    }

    void countedFigureOfGoneArticle()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        const qint64 g02 = goods(t.db(), u"G02"_s);
        t.db().exec(u"delete from BGoodsList where BGLNO = ?"_s, {g02});
        QCOMPARE(StockOps::setCounted(t.db(), g02, money(u"8"_s), u"6"_s).refusal, StockOps::StockChanged);
        QCOMPARE(count(t.db(), u"BGoodsList"_s), 3);
    }

    // The receiving dialog: lines added and removed with the total following them, stored, and then
    // emptied for the next receipt with every choice forgotten.
    void goodsInEmptiedAfterStoring()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        TformDbMain &db = t.db();
        ScriptedPrompts prompts;
        TformGoodsIn f;
        f.show();
        QCOMPARE(f.windowTitle(), u"商品进货入库"_s);
        auto *lines = child<QTableWidget>(&f, u"lvItem"_s);
        QCOMPARE(columnTitles(lines), (QStringList{u"商品ID"_s, u"商品编号"_s, u"商品名称"_s, u"单位"_s,
                                                   u"单价(元)"_s, u"数量"_s, u"小计"_s}));
        QVERIFY(lines->isColumnHidden(0));
        auto *sum = child<QLineEdit>(&f, u"GSMSum"_s);
        QCOMPARE(sum->text(), u"0.00"_s);
        QVERIFY(sum->isReadOnly());
        QCOMPARE(sum->toolTip(), u"此栏为自动计算"_s);
        QCOMPARE(child<QDateEdit>(&f, u"GSMDate"_s)->date(), Today);

        press(&f, u"btnAdd"_s);
        QCOMPARE(prompts.texts(), QStringList{LineIncomplete});
        prompts.clear();
        QVERIFY(pickThrough(child<QPushButton>(&f, u"btnCP"_s), u"G01"_s));
        QCOMPARE(child<QLineEdit>(&f, u"CP"_s)->text(), u"水彩颜料"_s);
        QCOMPARE(child<QLineEdit>(&f, u"GSDPrice"_s)->text(), u"20"_s);
        retype(&f, u"GSDPrice"_s, u"3.5"_s);
        retype(&f, u"GSDAmount"_s, u"2"_s);
        press(&f, u"btnAdd"_s);
        QVERIFY(pickThrough(child<QPushButton>(&f, u"btnCP"_s), u"G02"_s));
        retype(&f, u"GSDPrice"_s, u"2.25"_s);
        retype(&f, u"GSDAmount"_s, u"1"_s);
        press(&f, u"btnAdd"_s);
        const QString g01 = QString::number(goods(db, u"G01"_s));
        const QString g02 = QString::number(goods(db, u"G02"_s));
        QCOMPARE(rowTexts(lines), (QStringList{g01 + u"|G01|水彩颜料|盒|3.50|2|7.00"_s,
                                               g02 + u"|G02|油画颜料|盒|2.25|1|2.25"_s}));
        QCOMPARE(sum->text(), u"9.25"_s);
        press(&f, u"btnDel"_s); // no line selected
        QCOMPARE(lines->rowCount(), 2);
        lines->selectRow(0);
        press(&f, u"btnDel"_s);
        QCOMPARE(rowTexts(lines), QStringList{g02 + u"|G02|油画颜料|盒|2.25|1|2.25"_s});
        QCOMPARE(sum->text(), u"2.25"_s);

        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ReceiptIncomplete});
        prompts.clear();
        QVERIFY(pickThrough(child<QPushButton>(&f, u"btnYG"_s), u"E01"_s));
        QCOMPARE(child<QLineEdit>(&f, u"YG"_s)->text(), u"李老师"_s);
        QVERIFY(pickThrough(child<QPushButton>(&f, u"btnGYS"_s), u"美术用品公司"_s));
        QCOMPARE(child<QLineEdit>(&f, u"GYS"_s)->text(), u"美术用品公司"_s);
        type(child<QLineEdit>(&f, u"GSMInvoice"_s), u"R-7"_s);
        type(child<QLineEdit>(&f, u"GSMMemo"_s), u"补货"_s);
        child<QDateEdit>(&f, u"GSMDate"_s)->setDate(QDate(2024, 3, 1));
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ReceiptStored});
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QCOMPARE(prompts.shown().first().caption, SystemCaption);
        const QSqlRecord h =
            db.rows(u"select GSMInvoice, GSMPLNO, GSMDate, GSMSum, GSMMemo from GStockMain"_s).first();
        QCOMPARE(h.value(0).toString(), u"R-7"_s);
        QCOMPARE(h.value(1).toLongLong(), supplier(db));
        QCOMPARE(readDate(h.value(2)), QDate(2024, 3, 1));
        QCOMPARE(Money::fromVariant(h.value(3)), money(u"2.25"_s));
        QCOMPARE(h.value(4).toString(), u"补货"_s);
        QCOMPARE(stocks(db), (QStringList{u"5"_s, u"9"_s, u"100"_s}));

        for (const char *box : {"GSMInvoice", "YG", "GYS", "GSMMemo", "CP"})
            QCOMPARE(child<QLineEdit>(&f, QString::fromLatin1(box))->text(), QString());
        QCOMPARE(sum->text(), u"0.00"_s);
        QCOMPARE(child<QLineEdit>(&f, u"GSDPrice"_s)->text(), u"0"_s);
        QCOMPARE(child<QLineEdit>(&f, u"GSDAmount"_s)->text(), u"1"_s);
        QCOMPARE(child<QDateEdit>(&f, u"GSMDate"_s)->date(), Today);
        QCOMPARE(lines->rowCount(), 0);
        // The employee and the article are forgotten with their boxes.
        prompts.clear();
        press(&f, u"btnAdd"_s);
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), (QStringList{LineIncomplete, ReceiptIncomplete}));
        QCOMPARE(count(db, u"GStockMain"_s), 1);
        f.close();
    }

    // The consumption dialog: "0." refused, 0.5 stored for nobody, then emptied.
    void goodsUseEmptiedAfterStoring()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        TformDbMain &db = t.db();
        ScriptedPrompts prompts;
        TformGoodsUse f;
        f.show();
        QCOMPARE(f.windowTitle(), u"商品消耗"_s);
        QCOMPARE(child<QLineEdit>(&f, u"GUSAmount"_s)->text(), u"1"_s);
        QCOMPARE(child<QDateEdit>(&f, u"GUSDate"_s)->date(), Today);
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ConsumptionIncomplete});
        prompts.clear();

        QVERIFY(pickThrough(child<QPushButton>(&f, u"btnSPMC"_s), u"G01"_s));
        QCOMPARE(child<QLineEdit>(&f, u"edtCP"_s)->text(), u"水彩颜料"_s);
        retype(&f, u"GUSAmount"_s, u"0."_s);
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ConsumptionIncomplete});
        prompts.clear();
        // More than the 5 in stock: the stock is named and the entry stays for a correction.
        retype(&f, u"GUSAmount"_s, u"99999"_s);
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(),
                 QStringList{u"“水彩颜料”的库存只有 5，不够 99999。\n库存数不对时，请先盘点。"_s});
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QCOMPARE(child<QLineEdit>(&f, u"edtCP"_s)->text(), u"水彩颜料"_s);
        QCOMPARE(count(db, u"GUse"_s), 0);
        prompts.clear();
        retype(&f, u"GUSAmount"_s, u"0.5"_s);
        child<QPlainTextEdit>(&f, u"GUSMemo"_s)->setPlainText(u"自用"_s);
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ConsumptionStored});
        QCOMPARE(prompts.shown().first().caption, ConsumptionCaption);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Information);
        QCOMPARE(db.scalar(u"select GUSELNO from GUse"_s).toLongLong(), qint64(1));
        QCOMPARE(db.scalar(u"select GUSMemo from GUse"_s).toString(), u"自用"_s);
        QCOMPARE(stocks(db).first(), u"4.5"_s);

        for (const char *box : {"edtCP", "edtYG"})
            QCOMPARE(child<QLineEdit>(&f, QString::fromLatin1(box))->text(), QString());
        QCOMPARE(child<QLineEdit>(&f, u"GUSAmount"_s)->text(), u"1"_s);
        QCOMPARE(child<QPlainTextEdit>(&f, u"GUSMemo"_s)->toPlainText(), QString());
        prompts.clear();
        press(&f, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{ConsumptionIncomplete});
        QCOMPARE(count(db, u"GUse"_s), 1);
        f.close();
    }

    // The list by type (exactly) and name (a part of it), its count, and the stock shown with the
    // current row from the start.
    void stocktakeSearch()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        ScriptedPrompts prompts;
        TformGondsPD f;
        f.show();
        QCOMPARE(f.windowTitle(), u"商品盘点"_s);
        auto *types = child<QComboBox>(&f, u"cbType"_s);
        QCOMPARE(types->currentText(), u"全部"_s);
        QCOMPARE(types->count(), 3);
        QCOMPARE(columnTitles(stockGrid(&f)),
                 (QStringList{u"所属类型"_s, u"商品名称"_s, u"单位"_s, u"库存数量"_s, u"销售价格"_s}));
        QCOMPARE(rowTexts(stockGrid(&f)),
                 (QStringList{u"颜料|水彩颜料|盒|5|10.00"_s, u"颜料|油画颜料|盒|8|10.00"_s,
                              u"颜料画具|画笔|盒|100|10.00"_s}));
        QCOMPARE(label(&f, u"LableCount"_s), u"3"_s);
        QCOMPARE(label(&f, u"lblKuCun"_s), u"5"_s);
        QCOMPARE(child<QLineEdit>(&f, u"edtEdit"_s)->text(), u"5"_s);

        const struct
        {
            const char16_t *type, *name;
            QStringList listed;
        } searches[] = {{u"颜料", u"", {u"水彩颜料"_s, u"油画颜料"_s}},
                        {u"全部", u"画", {u"油画颜料"_s, u"画笔"_s}},
                        {u"颜料画具", u"画", {u"画笔"_s}},
                        {u"全部", u"钢琴", {}}};
        for (const auto &s : searches) {
            types->setCurrentText(QString::fromUtf16(s.type));
            retype(&f, u"edtName"_s, QString::fromUtf16(s.name));
            press(&f, u"Search"_s);
            QCOMPARE(listedNames(&f), s.listed);
            QCOMPARE(label(&f, u"LableCount"_s), QString::number(s.listed.size()));
        }
        // Nothing listed: no stock shown, and the titles sort nothing.
        QCOMPARE(label(&f, u"lblKuCun"_s), u"0"_s);
        QCOMPARE(child<QLineEdit>(&f, u"edtEdit"_s)->text(), u"0"_s);
        clickTitle(&f, u"商品名称"_s);
        QCOMPARE(columnTitles(stockGrid(&f)).at(1), u"商品名称"_s);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Title clicks sort in memory, numbers as numbers and names in pinyin order; a search brings back the
    // order by code without arrows.
    void stocktakeSort_data()
    {
        QTest::addColumn<QStringList>("clicks"); // titles; "查询" presses the search
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("titles");
        const QString name = u"商品名称"_s, stock = u"库存数量"_s;
        auto titles = [](const QString &nameTitle, const QString &stockTitle) {
            return QStringList{u"所属类型"_s, nameTitle, u"单位"_s, stockTitle, u"销售价格"_s};
        };
        QTest::newRow("name ↑") << QStringList{name} << QStringList{u"画笔"_s, u"水彩颜料"_s, u"油画颜料"_s}
                                << titles(u"↑商品名称"_s, stock);
        QTest::newRow("name ↑↓") << QStringList{name, name}
                                 << QStringList{u"油画颜料"_s, u"水彩颜料"_s, u"画笔"_s}
                                 << titles(u"↓商品名称"_s, stock);
        QTest::newRow("name ↑↓↑") << QStringList{name, name, name}
                                  << QStringList{u"画笔"_s, u"水彩颜料"_s, u"油画颜料"_s}
                                  << titles(u"↑商品名称"_s, stock);
        // Stock 10, 9 and 100: as texts 10 < 100 < 9.
        QTest::newRow("stock ↑ as numbers")
            << QStringList{stock} << QStringList{u"油画颜料"_s, u"水彩颜料"_s, u"画笔"_s}
            << titles(name, u"↑库存数量"_s);
        QTest::newRow("name ↓ then stock ↑")
            << QStringList{name, name, stock} << QStringList{u"油画颜料"_s, u"水彩颜料"_s, u"画笔"_s}
            << titles(name, u"↑库存数量"_s);
        QTest::newRow("stock ↓") << QStringList{stock, stock}
                                 << QStringList{u"画笔"_s, u"水彩颜料"_s, u"油画颜料"_s}
                                 << titles(name, u"↓库存数量"_s);
        QTest::newRow("search after a sort")
            << QStringList{name, u"查询"_s} << QStringList{u"水彩颜料"_s, u"油画颜料"_s, u"画笔"_s}
            << titles(name, stock);
    }
    void stocktakeSort()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, titles);
        Seeded t(backend);
        t.db().exec(u"update BGoodsList set BGLStockpile = 10 where BGLCode = 'G01'"_s);
        t.db().exec(u"update BGoodsList set BGLStockpile = 9 where BGLCode = 'G02'"_s);
        TformGondsPD f;
        f.show();
        for (const QString &click : clicks) {
            if (click == u"查询"_s)
                press(&f, u"Search"_s);
            else
                clickTitle(&f, click);
        }
        QCOMPARE(listedNames(&f), listed);
        QCOMPARE(columnTitles(stockGrid(&f)), titles);
        // The stock shown follows the current row, wherever the sort put it.
        const int current = stockGrid(&f)->currentIndex().row();
        QCOMPARE(label(&f, u"lblKuCun"_s), rowTexts(stockGrid(&f)).at(current).section(u'|', 3, 3));
    }

    // Counted 5 and 6 against 5 and 8: only the second is changed; the grid shows the new figure while
    // 库存数为 keeps the one compared with.
    void stocktakeCorrection()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        ScriptedPrompts prompts;
        TformGondsPD f;
        f.show();
        QVERIFY(chooseRow(stockGrid(&f), u"油画颜料"_s, 1));
        QCOMPARE(label(&f, u"lblKuCun"_s), u"8"_s);
        QCOMPARE(child<QLineEdit>(&f, u"edtEdit"_s)->text(), u"8"_s);
        retype(&f, u"edtEdit"_s, u"6"_s);
        press(&f, u"btnEdit"_s);
        QCOMPARE(prompts.texts(), (QStringList{Audited, u"已经修改成功！  "_s}));
        QCOMPARE(prompts.shown().first().caption, u"确定"_s);
        QVERIFY(prompts.shown().first().question);
        QCOMPARE(prompts.shown().last().caption, u"提示"_s);
        QCOMPARE(stocks(t.db()), (QStringList{u"5"_s, u"6"_s, u"100"_s}));
        QCOMPARE(listedNames(&f).at(1), u"油画颜料"_s);
        QCOMPARE(rowTexts(stockGrid(&f)).at(1), u"颜料|油画颜料|盒|6|10.00"_s);
        QCOMPARE(label(&f, u"lblKuCun"_s), u"8"_s);
    }

    // A consumption registered on another workstation between showing and writing: the count is not
    // written over it; the row shows the stock as it is now.
    void stocktakeAfterChangeMeanwhile()
    {
        QFETCH_GLOBAL(QString, backend);
        Seeded t(backend);
        ScriptedPrompts prompts;
        TformGondsPD f;
        f.show();
        QVERIFY(chooseRow(stockGrid(&f), u"油画颜料"_s, 1));
        retype(&f, u"edtEdit"_s, u"6"_s);
        const std::unique_ptr<TformDbMain> other = t.connectAgain();
        QVERIFY(storeConsumption(*other,
                                 {goods(*other, u"G02"_s), u"1"_s, std::nullopt, Today, QString(), u"b"_s})
                    .done);
        press(&f, u"btnEdit"_s);
        QCOMPARE(prompts.texts(), (QStringList{Audited, StockOps::StockChanged}));
        QCOMPARE(stocks(t.db()), (QStringList{u"5"_s, u"7"_s, u"100"_s}));
        QCOMPARE(rowTexts(stockGrid(&f)).at(1), u"颜料|油画颜料|盒|7|10.00"_s);
        QCOMPARE(label(&f, u"lblKuCun"_s), u"7"_s);
        QCOMPARE(child<QLineEdit>(&f, u"edtEdit"_s)->text(), u"7"_s);
    }

    // "修 改" that must change nothing.
    void stocktakeChangesNothing_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("without right E4") << u"no right"_s << QStringList{RightsRefusal};
        QTest::newRow("no row current") << u"no row"_s << QStringList{StockOps::NoGoodsCurrent};
        QTest::newRow("answered No") << u"no"_s << QStringList{Audited};
        QTest::newRow("figure empty") << u"empty"_s << QStringList{Audited, StockOps::CountedEmpty};
    }
    void stocktakeChangesNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, case_);
        QFETCH(QStringList, shown);
        Seeded t(backend);
        if (case_ == u"no right"_s)
            CurOperator.Rights[4] = u"1110"_s;
        ScriptedPrompts prompts;
        if (case_ == u"no"_s)
            prompts.answers = {false};
        TformGondsPD f;
        f.show();
        retype(&f, u"edtEdit"_s, case_ == u"empty"_s ? QString() : u"6"_s);
        if (case_ == u"no row"_s)
            stockGrid(&f)->setCurrentIndex({});
        press(&f, u"btnEdit"_s);
        QCOMPARE(prompts.texts(), shown);
        QCOMPARE(stocks(t.db()), (QStringList{u"5"_s, u"8"_s, u"100"_s}));
    }

    // From the menu: one window at the top of the client area, 90 pixels short of its height.
    void stocktakePlaced()
    {
        ONLY_ON_BACKEND("sqlite");
        Seeded t(u"sqlite"_s);
        TFormMain main;
        main.setDbMain(&t.db());
        main.resize(900, 700);
        main.show();
        ScriptedPrompts prompts;
        captioned(&main, u"库存盘点"_s)->trigger();
        captioned(&main, u"库存盘点"_s)->trigger();
        const QList<QMdiSubWindow *> open = main.findChild<QMdiArea *>()->subWindowList();
        QCOMPARE(open.size(), 1);
        QVERIFY(qobject_cast<TformGondsPD *>(open.first()->widget()));
        const QRect at = open.first()->geometry();
        QCOMPARE(at.top(), 0);
        QCOMPARE(at.height(), main.height() - main.menuBar()->height() - 90);
        QCOMPARE(prompts.texts(), QStringList());
        open.first()->close();
    }
};

QTEST_MAIN(TestStock)
#include "tst_stock.moc"
