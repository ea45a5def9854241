#include "app/tformmain.h"
#include "inventory/inventoryscreens.h"
#include "inventory/stockrecordops.h"
#include "inventory/tformgoodssearch.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/screenregistry.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ScreenKit;
using Kind = StockRecordOps::Kind;

namespace {

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

QDateTime moment(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

QVariant keyOf(TformDbMain &db, const QString &sql, const QString &value)
{
    return db.scalar(sql, {value});
}

// March 2024 seen from its last day. Goods G01 水彩颜料, G02 油画颜料, G03 100%棉布 and G04 1000号画纸
// (whose name a literal "0%" must not find); staff member E1 李老师; one supplier; student 1001.
//
// Receipts: on 03-01 from the supplier, G01 3.5 × 2 and G02 2.25 × 1; on 03-31 without a supplier,
// G03 10 × 0.5 and G04 1 × 4; on 04-01 and 02-29, G01, outside March.
// Consumption: G01 0.5 on 03-31 by nobody (the reserved staff member 1), G02 2 on 03-10 by E1, G01 9 on
// 04-01.
// Sales: G01 2 at 18:00 on 03-31 without consultant; G03 1 at 00:00 on 03-01 to the walk-in customer;
// G02 3 at 00:00 on 04-01 and G01 6 at 23:59:59 on 02-29, outside; G01 5 of a bill still open.
void seed(TformDbMain &db)
{
    db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"颜料"_s});
    const QVariant type = keyOf(db, u"select BGTNO from BGoodsType where BGTName = ?"_s, u"颜料"_s);
    for (const auto &[code, name, unit] :
         {std::tuple{u"G01"_s, u"水彩颜料"_s, u"盒"_s}, std::tuple{u"G02"_s, u"油画颜料"_s, u"支"_s},
          std::tuple{u"G03"_s, u"100%棉布"_s, u"米"_s}, std::tuple{u"G04"_s, u"1000号画纸"_s, u"张"_s}})
        db.exec(u"insert into BGoodsList (BGLCode, BGLName, BGLType, BGLSpecs) values (?, ?, ?, ?)"_s,
                {code, name, type, unit});
    const auto goods = [&](const QString &code) {
        return keyOf(db, u"select BGLNO from BGoodsList where BGLCode = ?"_s, code);
    };
    const QVariant e1 = db.scalar(u"insert into BEmployeeList (BELCode, BELName, BELStay) values ('E1', "
                                  u"'李老师', 1) returning BELNO"_s);
    const QVariant firm =
        db.scalar(u"insert into BProviderList (BPLName) values (?) returning BPLNO"_s, {u"美术用品公司"_s});
    const QVariant student = db.scalar(
        u"insert into BMemberList (BMLCardNO, BMLName, BMLCTNO) values ('1001', '张三', 0) returning BMLNO"_s);

    struct Line
    {
        QString goods;
        QString price;
        QString amount;
    };
    const auto receipt = [&](const QDate &date, bool withSupplier, const QString &invoice,
                             const QList<Line> &lines) {
        const QVariant no =
            withSupplier
                ? db.scalar(u"insert into GStockMain (GSMDate, GSMPLNO, GSMELNO, GSMInvoice, GSMOPName) "
                            u"values (?, ?, ?, ?, 'admin') returning GSMNO"_s,
                            {date, firm, e1, invoice})
                : db.scalar(u"insert into GStockMain (GSMDate, GSMELNO, GSMInvoice, GSMOPName) "
                            u"values (?, ?, ?, 'admin') returning GSMNO"_s,
                            {date, e1, invoice});
        for (const Line &l : lines) {
            const Money price = *Money::parse(l.price);
            const Money amount = *Money::parse(l.amount);
            db.exec(u"insert into GStockDetail (GSDSMNO, GSDGLNO, GSDPrice, GSDAmount, GSDSubtotal) "
                    u"values (?, ?, ?, ?, ?)"_s,
                    {no, goods(l.goods), price, amount, price.mul(amount)});
        }
    };
    receipt(day("2024-03-01"), true, u"A001"_s,
            {{u"G01"_s, u"3.5"_s, u"2"_s}, {u"G02"_s, u"2.25"_s, u"1"_s}});
    receipt(day("2024-03-31"), false, u"A002"_s, {{u"G03"_s, u"10"_s, u"0.5"_s}, {u"G04"_s, u"1"_s, u"4"_s}});
    receipt(day("2024-04-01"), true, u"A003"_s, {{u"G01"_s, u"1"_s, u"100"_s}});
    receipt(day("2024-02-29"), true, u"A000"_s, {{u"G01"_s, u"1"_s, u"50"_s}});

    const auto use = [&](const QString &code, const QString &amount, const QVariant &who, const QDate &date) {
        db.exec(u"insert into GUse (GUSGLNO, GUSELNO, GUSAmount, GUSDate, GUSOPName, GUSMemo) "
                u"values (?, ?, ?, ?, 'admin', '')"_s,
                {goods(code), who, *Money::parse(amount), date});
    };
    use(u"G01"_s, u"0.5"_s, 1, day("2024-03-31"));
    use(u"G02"_s, u"2"_s, e1, day("2024-03-10"));
    use(u"G01"_s, u"9"_s, e1, day("2024-04-01"));

    const auto sale = [&](const QString &code, int amount, const QVariant &buyer, const QVariant &seller,
                          const QDateTime &at, bool settled, const QString &bill) {
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMCashTime, CCMEnd) values (?, ?, ?, ?)"_s,
                {bill, buyer, at, settled ? 1 : 0});
        db.exec(u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGELNO, CCGDate, CCGEnd) "
                u"values (?, ?, ?, ?, ?, ?, ?)"_s,
                {bill, buyer, goods(code), amount, seller, at, settled ? 1 : 0});
    };
    sale(u"G01"_s, 2, student, 1, moment("2024-03-31 18:00:00"), true, u"20240331001"_s);
    sale(u"G03"_s, 1, 1, e1, moment("2024-03-01 00:00:00"), true, u"20240301001"_s);
    sale(u"G02"_s, 3, student, e1, moment("2024-04-01 00:00:00"), true, u"20240401001"_s);
    sale(u"G01"_s, 6, student, e1, moment("2024-02-29 23:59:59"), true, u"20240229001"_s);
    sale(u"G01"_s, 5, student, e1, moment("2024-03-15 10:00:00"), false, u"20240315001"_s);
}

// The rows as "code|name|amount|who|date", who being the supplier for receipts, the employee otherwise.
QStringList listed(TformDbMain &db, Kind kind, const QString &name)
{
    const RowSet rows = StockRecordOps::records(db, kind, day("2024-03-01"), day("2024-04-01"), name);
    const QString amount = kind == Kind::Receipts      ? u"GSDAmount"_s
                           : kind == Kind::Consumption ? u"GUSAmount"_s
                                                       : u"CCGAmount"_s;
    const QString who = kind == Kind::Receipts ? u"BPLName"_s : u"BELName"_s;
    const QString date = kind == Kind::Receipts      ? u"GSMDate"_s
                         : kind == Kind::Consumption ? u"GUSDate"_s
                                                     : u"CCGDate"_s;
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QSqlRecord r = rows.record(i);
        const QVariant d = r.value(date);
        out << QStringList{r.value(u"BGLCode"_s).toString(), r.value(u"BGLName"_s).toString(),
                           Money::fromVariant(r.value(amount)).toString(), r.value(who).toString(),
                           kind == Kind::Sales ? readDateTime(d).toString(u"yyyy-MM-dd HH:mm"_s)
                                               : readDate(d).toString(u"yyyy-MM-dd"_s)}
                   .join(u'|');
    }
    return out;
}

FooterGrid *footerOf(const QWidget *screen, const QString &grid)
{
    const auto *view = child<QTableView>(screen, grid);
    for (FooterGrid *f : screen->findChildren<FooterGrid *>())
        if (f->view() == view)
            return f;
    qFatal("no footer under %s", qPrintable(grid));
    return nullptr;
}

QStringList footerTexts(const QWidget *screen, const QString &grid)
{
    FooterGrid *f = footerOf(screen, grid);
    QStringList out;
    for (int c = 0; c < f->view()->model()->columnCount(); ++c)
        out << f->text(c);
    return out;
}

} // namespace

class TestStockRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerInventoryScreens(); }
    void cleanup() { noWindowLeft(); }

    void records_data();
    void records();
    void codeOrder();
    void recordsScreen();
    void menuItemsChooseTheTab();
};

// Each tab over March: both ends of the period, settled sales only, a receipt without supplier, the
// placeholder employee by his name, and the goods name as a literal substring.
void TestStockRecords::records_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    auto row = [&](const char *tag, Kind kind, const QString &name, const QStringList &rows) {
        QTest::newRow(tag) << int(kind) << name << rows;
    };
    row("receipts, the supplierless one included", Kind::Receipts, {},
        {u"G01|水彩颜料|2|美术用品公司|2024-03-01"_s, u"G02|油画颜料|1|美术用品公司|2024-03-01"_s,
         u"G03|100%棉布|0.5||2024-03-31"_s, u"G04|1000号画纸|4||2024-03-31"_s});
    row("receipts of a name with a literal %", Kind::Receipts, u"0%"_s, {u"G03|100%棉布|0.5||2024-03-31"_s});
    row("receipts of a name with a literal _", Kind::Receipts, u"_"_s, {});
    row("consumption, nobody shown as 无", Kind::Consumption, {},
        {u"G01|水彩颜料|0.5|无|2024-03-31"_s, u"G02|油画颜料|2|李老师|2024-03-10"_s});
    row("consumption of part of a name", Kind::Consumption, u"油画"_s,
        {u"G02|油画颜料|2|李老师|2024-03-10"_s});
    row("sales: 18:00 of the last day and 00:00 of the first", Kind::Sales, {},
        {u"G01|水彩颜料|2|无|2024-03-31 18:00"_s, u"G03|100%棉布|1|李老师|2024-03-01 00:00"_s});
    row("sales of part of a name", Kind::Sales, u"颜料"_s, {u"G01|水彩颜料|2|无|2024-03-31 18:00"_s});
}

void TestStockRecords::records()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    TestDb t(backend);
    seed(t.db());
    QCOMPARE(listed(t.db(), Kind(kind), name), rows);
}

// Sale lines by code, then by moment and entry, whatever order they were sold in: two articles sharing
// a code interleave by moment, and a line whose article is gone comes first with an empty code.
void TestStockRecords::codeOrder()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    QList<QVariant> goods;
    for (const auto &[code, name] : {std::pair{u"B2"_s, u"铅笔"_s}, std::pair{u"A1"_s, u"橡皮"_s},
                                     std::pair{u"A1"_s, u"画板"_s}, std::pair{u"C3"_s, u"已删除"_s}})
        goods << db.scalar(u"insert into BGoodsList (BGLCode, BGLName) values (?, ?) returning BGLNO"_s,
                           {code, name});
    db.exec(u"insert into CCashMain (CCMNO, CCMEnd) values ('B1', 1)"_s);
    // article, amount and moment of each line, stored in this order
    const QList<std::tuple<int, int, const char *>> lines{
        {0, 1, "2024-03-02 09:00:00"}, {2, 2, "2024-03-05 09:00:00"}, {1, 3, "2024-03-05 09:00:00"},
        {1, 4, "2024-03-01 09:00:00"}, {3, 5, "2024-03-09 09:00:00"}, {2, 6, "2024-03-03 09:00:00"}};
    for (const auto &[article, amount, at] : lines)
        db.exec(u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGELNO, CCGDate, CCGEnd) "
                u"values ('B1', 1, ?, ?, 1, ?, 1)"_s,
                {goods.at(article), amount, moment(at)});
    db.exec(u"delete from BGoodsList where BGLNO = ?"_s, {goods.at(3)});
    const RowSet rows = StockRecordOps::records(db, Kind::Sales, day("2024-03-01"), day("2024-04-01"));
    QStringList got;
    for (qsizetype i = 0; i < rows.size(); ++i)
        got << rows.value(i, u"BGLCode"_s).toString() + u':' +
                   Money::fromVariant(rows.value(i, u"CCGAmount"_s)).toString();
    QCOMPARE(got, (QStringList{u":5"_s, u"A1:4"_s, u"A1:6"_s, u"A1:2"_s, u"A1:3"_s, u"B2:1"_s}));
}

// The screen opened for March on its receipts tab, then each other tab clicked: columns, rows and the
// totals row of each.
void TestStockRecords::recordsScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    fixClock(t.db(), moment("2024-03-31 20:00:00"));
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> f(ScreenRegistry::find(u"TformGoodsSearch"_s)->create(nullptr, 0));
    f->show();
    QCOMPARE(f->windowTitle(), u"商品出入库记录"_s);
    auto *tabs = child<QTabWidget>(f.get(), u"pctmp"_s);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE((QStringList{tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
             (QStringList{u"商品进货记录"_s, u"商品自耗记录"_s, u"商品销售记录"_s}));
    // Opened on today: the receipt of the 31st only.
    QCOMPARE(rowTexts(child<QTableView>(f.get(), u"dbgTmpA"_s)),
             (QStringList{u"G03|100%棉布|米|10.00|0.5|5.00|颜料|A002|李老师||2024-03-31|admin|"_s,
                          u"G04|1000号画纸|张|1.00|4|4.00|颜料|A002|李老师||2024-03-31|admin|"_s}));

    child<QDateEdit>(f.get(), u"dtBegin"_s)->setDate(day("2024-03-01"));
    press(f.get(), u"btnSearch"_s);
    const auto *receipts = child<QTableView>(f.get(), u"dbgTmpA"_s);
    QCOMPARE(
        columnTitles(receipts),
        (QStringList{u"商品编码"_s, u"商品名称"_s, u"单位"_s, u"进价"_s, u"数量"_s, u"小计"_s, u"商品类型"_s,
                     u"收据号"_s, u"进货员"_s, u"供应商"_s, u"进货日期"_s, u"操作员"_s, u"备注"_s}));
    QCOMPARE(rowTexts(receipts).size(), 4);
    QCOMPARE(rowTexts(receipts).first(),
             u"G01|水彩颜料|盒|3.50|2|7.00|颜料|A001|李老师|美术用品公司|2024-03-01|admin|"_s);
    QCOMPARE(footerTexts(f.get(), u"dbgTmpA"_s),
             (QStringList{u"合计:"_s, u"4"_s, {}, {}, u"7.5"_s, u"18.25"_s, {}, {}, {}, {}, {}, {}, {}}));

    tabs->setCurrentIndex(1);
    const auto *used = child<QTableView>(f.get(), u"dbgTmpB"_s);
    QCOMPARE(columnTitles(used),
             (QStringList{u"商品编码"_s, u"商品名称"_s, u"单位"_s, u"数量"_s, u"商品类型"_s, u"领取人"_s,
                          u"领取日期"_s, u"操作员"_s, u"备注"_s}));
    QCOMPARE(rowTexts(used), (QStringList{u"G01|水彩颜料|盒|0.5|颜料|无|2024-03-31|admin|"_s,
                                          u"G02|油画颜料|支|2|颜料|李老师|2024-03-10|admin|"_s}));
    QCOMPARE(footerTexts(f.get(), u"dbgTmpB"_s),
             (QStringList{u"合计:"_s, u"2"_s, {}, u"2.5"_s, {}, {}, {}, {}, {}}));

    tabs->setCurrentIndex(2);
    const auto *sold = child<QTableView>(f.get(), u"dbgTmpC"_s);
    QCOMPARE(columnTitles(sold),
             (QStringList{u"商品编码"_s, u"商品名称"_s, u"单位"_s, u"数量"_s, u"学员卡号"_s, u"学员姓名"_s,
                          u"商品类型"_s, u"业务单号"_s, u"销售员工"_s, u"日期"_s}));
    QCOMPARE(rowTexts(sold),
             (QStringList{u"G01|水彩颜料|盒|2|1001|张三|颜料|20240331001|无|2024-03-31 18:00:00"_s,
                          u"G03|100%棉布|米|1|0|散客|颜料|20240301001|李老师|2024-03-01 00:00:00"_s}));
    QCOMPARE(footerTexts(f.get(), u"dbgTmpC"_s),
             (QStringList{u"合计:"_s, u"2"_s, {}, u"3"_s, {}, {}, {}, {}, {}, {}}));
    QCOMPARE(prompts.texts(), QStringList());
}

// Each menu item shows its own tab. Asked again, the open screen switches tab and lists it with the
// conditions of the last search, not with what the boxes hold since; closed and asked again, it starts
// from today.
void TestStockRecords::menuItemsChooseTheTab()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    fixClock(t.db(), moment("2024-03-31 20:00:00"));
    ScriptedPrompts prompts;
    CurOperator.Rights.fill(u"1111111111"_s);
    TFormMain main;
    main.show();

    captioned(&main, u"自消耗记录"_s)->trigger();
    auto *f = qobject_cast<TformGoodsSearch *>(main.singleScreen(u"TformGoodsSearch"_s));
    QVERIFY(f);
    auto *tabs = child<QTabWidget>(f, u"pctmp"_s);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(rowTexts(child<QTableView>(f, u"dbgTmpB"_s)),
             QStringList{u"G01|水彩颜料|盒|0.5|颜料|无|2024-03-31|admin|"_s});

    captioned(&main, u"销售记录"_s)->trigger();
    QCOMPARE(main.singleScreen(u"TformGoodsSearch"_s), f);
    QCOMPARE(tabs->currentIndex(), 2);
    child<QDateEdit>(f, u"dtBegin"_s)->setDate(day("2024-03-01"));
    retype(f, u"edtGoods"_s, u"颜料"_s);
    press(f, u"btnSearch"_s);
    QCOMPARE(rowTexts(child<QTableView>(f, u"dbgTmpC"_s)).size(), 1);

    // Conditions changed but not searched: the menu item lists with the searched ones.
    retype(f, u"edtGoods"_s, u"棉布"_s);
    child<QDateEdit>(f, u"dtBegin"_s)->setDate(day("2024-03-31"));
    captioned(&main, u"入库记录"_s)->trigger();
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(rowTexts(child<QTableView>(f, u"dbgTmpA"_s)),
             (QStringList{u"G01|水彩颜料|盒|3.50|2|7.00|颜料|A001|李老师|美术用品公司|2024-03-01|admin|"_s,
                          u"G02|油画颜料|支|2.25|1|2.25|颜料|A001|李老师|美术用品公司|2024-03-01|admin|"_s}));
    // Asked for the tab it shows, it lists that tab again: a receipt stored meanwhile appears.
    t.db().exec(u"update GStockMain set GSMDate = ? where GSMInvoice = 'A002'"_s, {day("2024-03-15")});
    t.db().exec(u"update BGoodsList set BGLName = '丙烯颜料' where BGLCode = 'G03'"_s);
    captioned(&main, u"入库记录"_s)->trigger();
    QCOMPARE(rowTexts(child<QTableView>(f, u"dbgTmpA"_s)).size(), 3);

    main.mdiArea()->activeSubWindow()->close();
    QTRY_VERIFY(!main.singleScreen(u"TformGoodsSearch"_s));
    captioned(&main, u"入库记录"_s)->trigger();
    f = qobject_cast<TformGoodsSearch *>(main.singleScreen(u"TformGoodsSearch"_s));
    QVERIFY(f);
    QCOMPARE(child<QLineEdit>(f, u"edtGoods"_s)->text(), QString());
    QCOMPARE(rowTexts(child<QTableView>(f, u"dbgTmpA"_s)), QStringList());
    QCOMPARE(prompts.texts(), QStringList());
    main.mdiArea()->closeAllSubWindows();
}

QTEST_MAIN(TestStockRecords)
#include "tst_stockrecords.moc"
