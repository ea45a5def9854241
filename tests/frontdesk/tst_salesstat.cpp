#include "app/tformmain.h"
#include "frontdesk/salesstatops.h"
#include "frontdesk/salesstatscreens.h"
#include "frontdesk/tformcashsearch.h"
#include "frontdesk/tformcashstat.h"
#include "frontdesk/tformsumstat.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/gridexport.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

QDateTime moment(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

qint64 addStudent(TformDbMain &db, const QString &card, const QString &name)
{
    return db
        .scalar(u"insert into BMemberList (BMLCardNO, BMLName, BMLCash) values (?, ?, 0) returning BMLNO"_s,
                {card, name})
        .toLongLong();
}

struct Bill
{
    const char *no;
    qint64 member; // 1: the walk-in customer
    const char *at;
    bool settled = true;
    const char *cash = "0";
    const char *bank = "0";
    const char *card = "0";
    const char *token = "0";
    const char *dibs = "0";
    const char *free = "0";
    const char *arrear = "0";
    const char *goods = "0";
    const char *discount = "0";
};

void addBill(TformDbMain &db, const Bill &b)
{
    db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMDiscount, CCMDibs, CCMCardPay,"
            u" CCMCashPay, CCMBankPay, CCMTokenPay, CCMFree, CCMArrear, CCMCashTime, CCMEnd, CCMOPName)"
            u" values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '收银员甲')"_s,
            {QString::fromLatin1(b.no), b.member, money(b.goods), money(b.discount), money(b.dibs),
             money(b.card), money(b.cash), money(b.bank), money(b.token), money(b.free), money(b.arrear),
             moment(b.at), b.settled ? 1 : 0});
}

qint64 addGoods(TformDbMain &db, const QString &code, const QString &name)
{
    return db
        .scalar(u"insert into BGoodsList (BGLCode, BGLName, BGLSpecs, BGLPrice) values (?, ?, '支', 1)"
                u" returning BGLNO"_s,
                {code, name})
        .toLongLong();
}

qint64 addCourse(TformDbMain &db, const QString &code, const QString &name)
{
    return db
        .scalar(u"insert into BServiceList (BSLCode, BSLName, BSLForm, BSLPrice) values (?, ?, 0, 40)"
                u" returning BSLNO"_s,
                {code, name})
        .toLongLong();
}

void addGoodsLine(TformDbMain &db, const QString &bill, qint64 goods, int amount, const char *price,
                  const char *subtotal, const char *at, bool settled = true, qint64 consultant = 1)
{
    db.exec(
        u"insert into CCashGoods (CCGCMNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount, CCGSubtotal, CCGELNO,"
        u" CCGDate, CCGEnd) values (?, ?, ?, ?, 90, ?, ?, ?, ?)"_s,
        {bill, goods, amount, money(price), money(subtotal), consultant, moment(at), settled ? 1 : 0});
}

void addCourseLine(TformDbMain &db, const QString &bill, qint64 course, int lessons, const char *price,
                   const char *subtotal, const char *at, bool settled = true)
{
    db.exec(u"insert into CCashService (CCSCMNO, CCSSLNO, CCSAmount, CCSPresent, CCSPrice, CCSDiscount,"
            u" CCSSubtotal, CCSDate, CCSEnd) values (?, ?, ?, 1, ?, 80, ?, ?, ?)"_s,
            {bill, course, lessons, money(price), money(subtotal), moment(at), settled ? 1 : 0});
}

// Two students, and bills around the period 2024-03-05 to 2024-03-10:
//   20240304001  1001  03-04 23:59:59  the day before
//   20240305001  1001  03-05 09:00     cash 100
//   20240305002  walk-in 03-05 10:00   cash 20
//   20240305003  1002  03-05 11:00     not settled
//   20240306001  a student since removed, 03-06 12:00, bank 8
//   202403101000 1002  03-10 20:00     card 30; the 1000th bill of the day, settled before the 999th
//   20240310999  1001  03-10 23:59:59  cash 5.5, token 2
//   20240311001  1001  03-11 00:00:00  the day after
void seedBills(TformDbMain &db)
{
    const qint64 a = addStudent(db, u"1001"_s, u"张三"_s);
    const qint64 b = addStudent(db, u"1002"_s, u"李四"_s);
    const Bill bills[] = {
        {.no = "20240304001", .member = a, .at = "2024-03-04 23:59:59", .cash = "1"},
        {.no = "20240305001", .member = a, .at = "2024-03-05 09:00:00", .cash = "100", .goods = "100"},
        {.no = "20240305002", .member = 1, .at = "2024-03-05 10:00:00", .cash = "20", .goods = "20"},
        {.no = "20240305003", .member = b, .at = "2024-03-05 11:00:00", .settled = false, .cash = "7"},
        {.no = "20240306001", .member = 999, .at = "2024-03-06 12:00:00", .bank = "8"},
        {.no = "202403101000", .member = b, .at = "2024-03-10 20:00:00", .card = "30"},
        {.no = "20240310999", .member = a, .at = "2024-03-10 23:59:59", .cash = "5.5", .token = "2"},
        {.no = "20240311001", .member = a, .at = "2024-03-11 00:00:00", .cash = "3"},
    };
    for (const Bill &bill : bills)
        addBill(db, bill);
}

QStringList billNumbers(const RowSet &bills)
{
    QStringList out;
    for (qsizetype r = 0; r < bills.size(); ++r)
        out << bills.value(r, u"CCMNO"_s).toString();
    return out;
}

QStringList texts(const QList<QSqlRecord> &rows, const QStringList &fields)
{
    QStringList out;
    for (const QSqlRecord &r : rows) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = r.value(f);
            const std::optional<Money> m = cellNumber(v);
            cells << (m ? m->format(2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

QStringList column(const QAbstractItemView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

void clickHeader(QTableView *grid, int section)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void setPeriod(QWidget *screen, const QDate &first, const QDate &last)
{
    child<QDateEdit>(screen, u"dtBegin"_s)->setDate(first);
    child<QDateEdit>(screen, u"dtEnd"_s)->setDate(last);
}

} // namespace

class TestSalesStat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init() { CurOperator = TOperator(); }
    void cleanup() { noWindowLeft(); }

    void billsOfPeriod_data();
    void billsOfPeriod();
    void linesOfBill();
    void rankings();
    void turnoverByDayOrMonth_data();
    void turnoverByDayOrMonth();
    void profit_data();
    void profit();

    void turnoverScreen();
    void rankingSortsByColumnTitle();
    void profitScreen();
    void oneWindowForBothItems();
    void openedWithCard();
};

// Settled bills only, the whole end day and nothing of the next, walk-in bills and bills of a removed
// student included, one card's bills by its number, serial 1000 of a day after 999.
void TestSalesStat::billsOfPeriod_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("bills");
    const struct
    {
        const char *name, *first, *last, *card;
        QStringList bills;
    } cases[] = {
        {"every card",
         "2024-03-05",
         "2024-03-10",
         "",
         {u"20240305001"_s, u"20240305002"_s, u"20240306001"_s, u"20240310999"_s, u"202403101000"_s}},
        {"one card", "2024-03-05", "2024-03-10", "1001", {u"20240305001"_s, u"20240310999"_s}},
        {"unsettled bill of the card left out", "2024-03-05", "2024-03-10", "1002", {u"202403101000"_s}},
        {"walk-in customer", "2024-03-05", "2024-03-10", "0", {u"20240305002"_s}},
        {"unknown card", "2024-03-05", "2024-03-10", "9999", {}},
        {"midnight belongs to the next day", "2024-03-11", "2024-03-11", "", {u"20240311001"_s}},
        {"last second of the day", "2024-03-04", "2024-03-04", "", {u"20240304001"_s}},
        {"reversed period", "2024-03-10", "2024-03-05", "", {}},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << day(c.first) << day(c.last) << QString::fromLatin1(c.card) << c.bills;
}

void TestSalesStat::billsOfPeriod()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, card);
    QFETCH(QStringList, bills);
    TestDb t(backend);
    seedBills(t.db());
    const RowSet rows = SalesStatOps::bills(t.db(), first, last.addDays(1), card);
    QCOMPARE(billNumbers(rows), bills);
    // Each bill carries its student's card and name; a removed student's bill none.
    const QHash<QString, QString> students{
        {u"20240304001"_s, u"1001|张三"_s}, {u"20240305001"_s, u"1001|张三"_s},
        {u"20240306001"_s, u"|"_s},         {u"202403101000"_s, u"1002|李四"_s},
        {u"20240310999"_s, u"1001|张三"_s}, {u"20240311001"_s, u"1001|张三"_s}};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString no = rows.value(r, u"CCMNO"_s).toString();
        if (students.contains(no))
            QCOMPARE(rows.value(r, u"BMLCardNO"_s).toString() + u'|' + rows.value(r, u"BMLName"_s).toString(),
                     students.value(no));
    }
}

// The lines of one bill in the order added; a line whose article, course or consultant row is gone
// stays listed.
void TestSalesStat::linesOfBill()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    seedBills(db);
    const qint64 pencil = addGoods(db, u"G01"_s, u"铅笔"_s);
    const qint64 consultant =
        db.scalar(u"insert into BEmployeeList (BELCode, BELName) values ('E01', '王顾问') returning BELNO"_s)
            .toLongLong();
    const QString bill = u"20240305001"_s;
    addGoodsLine(db, bill, pencil, 2, "2.5", "4.5", "2024-03-05 09:00:00", true, consultant);
    addGoodsLine(db, bill, pencil, 1, "2.5", "2.25", "2024-03-05 09:00:00", true, 4242);
    addGoodsLine(db, bill, 4343, 3, "10", "27", "2024-03-05 09:00:00", true, consultant);
    addGoodsLine(db, u"20240305002"_s, pencil, 9, "2.5", "20", "2024-03-05 10:00:00");
    addCourseLine(db, bill, addCourse(db, u"P01"_s, u"素描"_s), 3, "40", "96", "2024-03-05 09:00:00");
    addCourseLine(db, bill, 4444, 2, "50", "80", "2024-03-05 09:00:00");

    const SqlStatement goods = SalesStatOps::billGoods(bill);
    QCOMPARE(
        texts(db.rows(goods.sql, goods.params),
              {u"BGLCode"_s, u"BGLName"_s, u"CCGAmount"_s, u"CCGSubtotal"_s, u"BELName"_s}),
        (QStringList{u"G01|铅笔|2.00|4.50|王顾问"_s, u"G01|铅笔|1.00|2.25|"_s, u"||3.00|27.00|王顾问"_s}));
    const SqlStatement courses = SalesStatOps::billCourses(bill);
    QCOMPARE(texts(db.rows(courses.sql, courses.params),
                   {u"BSLCode"_s, u"BSLName"_s, u"CCSAmount"_s, u"CCSPresent"_s, u"CCSSubtotal"_s}),
             (QStringList{u"P01|素描|3.00|1.00|96.00"_s, u"||2.00|1.00|80.00"_s}));
}

// Rankings by the article's and the course's key, most sold first; averages of whole sums are not cut to
// whole numbers, and a course with no lesson bought has no average. Unsettled lines and lines outside the
// period do not count.
void TestSalesStat::rankings()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    seedBills(db);
    const qint64 pencil = addGoods(db, u"G01"_s, u"铅笔"_s);
    const qint64 lead = addGoods(db, u"G01"_s, u"铅笔芯"_s); // the same code
    const qint64 board = addGoods(db, u"G02"_s, u"画板"_s);
    const QString bill = u"20240305001"_s;
    addGoodsLine(db, bill, pencil, 2, "15", "25", "2024-03-05 09:00:00");
    addGoodsLine(db, bill, lead, 1, "3", "3", "2024-03-10 23:59:59");
    addGoodsLine(db, bill, lead, 5, "3", "15", "2024-03-11 00:00:00");
    addGoodsLine(db, bill, board, 1, "120", "100", "2024-03-06 09:00:00", false);
    addGoodsLine(db, bill, board, 3, "120", "300", "2024-03-04 23:59:59");

    const qint64 sketch = addCourse(db, u"P01"_s, u"素描"_s);
    const qint64 colour = addCourse(db, u"S01"_s, u"色彩"_s);
    addCourseLine(db, bill, sketch, 3, "40", "96", "2024-03-05 09:00:00");
    addCourseLine(db, bill, sketch, 2, "40", "64", "2024-03-10 23:59:59");
    addCourseLine(db, bill, sketch, 2, "40", "64", "2024-03-06 09:00:00", false);
    // A small-class line settled before any lesson was booked.
    addCourseLine(db, bill, colour, 0, "60", "0", "2024-03-07 09:00:00");

    const QStringList fields{u"BGLCode"_s, u"BGLName"_s, u"Amount"_s, u"XJ"_s, u"XFJE"_s, u"avgE"_s};
    QCOMPARE(texts(SalesStatOps::goodsRanking(db, day("2024-03-05"), day("2024-03-11")), fields),
             (QStringList{u"G01|铅笔|2.00|30.00|25.00|12.50"_s, u"G01|铅笔芯|1.00|3.00|3.00|3.00"_s}));
    QStringList courseFields = fields;
    courseFields.replaceInStrings(u"BGL"_s, u"BSL"_s);
    QCOMPARE(texts(SalesStatOps::courseRanking(db, day("2024-03-05"), day("2024-03-11")), courseFields),
             (QStringList{u"P01|素描|2.00|200.00|160.00|32.00"_s, u"S01|色彩|1.00|0.00|0.00|"_s}));
    QVERIFY(SalesStatOps::goodsRanking(db, day("2024-03-12"), day("2024-03-13")).isEmpty());
}

// By day up to 62 days, by month beyond; every day or month of the period listed, the bills added under
// the day of their settlement with all they were paid.
void TestSalesStat::turnoverByDayOrMonth_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("days") << day("2024-03-04") << day("2024-03-06")
                          << QStringList{u"2024-03-04|1.00|1.00"_s, u"2024-03-05|2.00|120.00"_s,
                                         u"2024-03-06|1.00|8.00"_s};
    QTest::newRow("62 days by day") << day("2024-03-10") << day("2024-05-10") << [] {
        QStringList rows;
        for (QDate d = day("2024-03-10"); d <= day("2024-05-10"); d = d.addDays(1))
            rows << d.toString(u"yyyy-MM-dd"_s) + (d == day("2024-03-10")   ? u"|2.00|37.50"_s
                                                   : d == day("2024-03-11") ? u"|1.00|3.00"_s
                                                                            : u"|0.00|0.00"_s);
        return rows;
    }();
    QTest::newRow("63 days by month")
        << day("2024-02-08") << day("2024-04-10")
        << QStringList{u"2024-02|0.00|0.00"_s, u"2024-03|7.00|169.50"_s, u"2024-04|0.00|0.00"_s};
}

void TestSalesStat::turnoverByDayOrMonth()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, rows);
    TestDb t(backend);
    seedBills(t.db());
    QCOMPARE(texts(SalesStatOps::turnover(SalesStatOps::bills(t.db(), first, last.addDays(1), {}), first,
                                          last.addDays(1)),
                   {u"Period"_s, u"Bills"_s, u"Turnover"_s}),
             rows);
}

// One fixture, figures by period: income is cash and bank card of settled bills; deposits count in cash
// and by bank card, not lesson refunds; withdrawals of every kind; the end day whole, the next day not.
void TestSalesStat::profit_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // income|deposits|expenses|purchases|withdrawals|profit|tokens|dibs and signed bills
    QTest::addColumn<QString>("figures");
    QTest::newRow("period") << day("2024-03-05") << day("2024-03-10")
                            << u"150.50|150.00|80.00|300.00|25.00|-104.50|20.00|10.50"_s;
    QTest::newRow("the day after") << day("2024-03-11") << day("2024-03-11")
                                   << u"3.00|1.00|0.00|1.00|0.00|3.00|0.00|0.00"_s;
    QTest::newRow("the day before") << day("2024-03-04") << day("2024-03-04")
                                    << u"1.00|0.00|7.00|0.00|0.00|-6.00|0.00|0.00"_s;
    QTest::newRow("nothing") << day("2020-01-01") << day("2020-01-31")
                             << u"0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"_s;
}

void TestSalesStat::profit()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, figures);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 a = addStudent(db, u"1001"_s, u"张三"_s);
    const Bill bills[] = {
        {.no = "20240304001", .member = a, .at = "2024-03-04 23:59:59", .cash = "1"},
        {.no = "20240305001",
         .member = a,
         .at = "2024-03-05 00:00:00",
         .cash = "100",
         .bank = "50",
         .card = "30",
         .token = "20",
         .dibs = "0.5",
         .free = "10",
         .arrear = "4"},
        {.no = "20240305002", .member = 1, .at = "2024-03-10 23:59:59", .cash = "0.5"},
        {.no = "20240305003", .member = a, .at = "2024-03-06 11:00:00", .settled = false, .cash = "70"},
        {.no = "20240311001", .member = a, .at = "2024-03-11 00:00:00", .cash = "3"},
    };
    for (const Bill &b : bills)
        addBill(db, b);
    const struct
    {
        const char *date, *cash, *kind;
        int sort;
    } fund[] = {{"2024-03-05", "100", "现金", 0},    {"2024-03-10", "50", "银行卡", 0},
                {"2024-03-07", "30", "课程退款", 0}, {"2024-03-11", "1", "现金", 0},
                {"2024-03-06", "20", "现金", 1},     {"2024-03-10", "5", "课程退款", 1}};
    for (const auto &f : fund)
        db.exec(
            u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate) values (?, ?, ?, ?, ?)"_s,
            {a, money(f.cash), QString::fromUtf8(f.kind), f.sort, day(f.date)});
    for (const auto &[date, cash] : {std::pair{"2024-03-05", "80"}, std::pair{"2024-03-04", "7"}})
        db.exec(u"insert into CRunningExpenses (CREType, CRECash, CREDate) values ('水电', ?, ?)"_s,
                {money(cash), day(date)});
    for (const auto &[date, sum] : {std::pair{"2024-03-10", "300"}, std::pair{"2024-03-11", "1"}})
        db.exec(u"insert into GStockMain (GSMDate, GSMSum) values (?, ?)"_s, {day(date), money(sum)});

    const SalesStatOps::Profit p = SalesStatOps::profit(db, first, last.addDays(1));
    QStringList shown;
    for (const Money m :
         {p.income, p.deposits, p.expenses, p.purchases, p.withdrawals, p.total(), p.tokens, p.dibsAndFree})
        shown << m.format(2);
    QCOMPARE(shown.join(u'|'), figures);
}

// The turnover query as the operator sees it: the bills of today with their totals (discounts to the fen,
// 13.50 not 14), the lines of the bill chosen, a card narrowing the bills, and the turnover chart
// following the period.
void TestSalesStat::turnoverScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    fixClock(db, moment("2024-03-05 18:00:00"));
    seedBills(db);
    for (const auto &[bill, discount] : {std::pair{"20240305001", "13.5"}, std::pair{"20240305002", "24.8"}})
        db.exec(u"update CCashMain set CCMDiscount = ? where CCMNO = ?"_s,
                {money(discount), QString::fromLatin1(bill)});
    const qint64 pencil = addGoods(db, u"G01"_s, u"铅笔"_s);
    addGoodsLine(db, u"20240305001"_s, pencil, 2, "2.5", "4.5", "2024-03-05 09:00:00", true, 4242);
    addCourseLine(db, u"20240305002"_s, addCourse(db, u"P01"_s, u"素描"_s), 3, "40", "96",
                  "2024-03-05 10:00:00");
    ScriptedPrompts prompts;

    TformCashSearch f;
    f.show();
    QCOMPARE(f.windowTitle(), u"营业查询"_s);
    auto *bills = child<QTableView>(&f, u"dbgTmpA"_s);
    QCOMPARE(columnTitles(bills),
             (QStringList{u"业务单号"_s, u"学员卡号"_s, u"学员姓名"_s, u"产品总额"_s, u"课程总额"_s,
                          u"优惠总额"_s, u"抹零"_s, u"学员卡付"_s, u"现金付"_s, u"银行卡付"_s, u"代金券付"_s,
                          u"签单金额"_s, u"记帐金额"_s, u"收款时间"_s, u"收银操作员"_s}));
    QCOMPARE(rowTexts(bills),
             (QStringList{u"20240305001|1001|张三|100.00|0.00|13.50|0.00|0.00|100.00|0.00|0.00|0.00|0.00|"
                          u"2024-03-05 09:00:00|收银员甲"_s,
                          u"20240305002|0|散客|20.00|0.00|24.80|0.00|0.00|20.00|0.00|0.00|0.00|0.00|"
                          u"2024-03-05 10:00:00|收银员甲"_s}));
    auto *totals = f.findChild<FooterGrid *>(u"dbgTmpAGrid"_s);
    QStringList footer;
    for (int c = 0; c < 15; ++c)
        footer << totals->text(c);
    QCOMPARE(footer.join(u'|'), u"合计:|2||120.00|0.00|38.30|0.00|0.00|120.00|0.00|0.00|0.00|0.00||"_s);
    // The export writes the discount as it shows, to the fen.
    const QString csv = QString::fromUtf8(csvBytes(GridExport::of(bills)->table()));
    QVERIFY2(csv.contains(u",13.50,"_s) && csv.contains(u",24.80,"_s) && csv.contains(u",38.30,"_s),
             qPrintable(csv));

    // The first bill is current: its goods line, whose consultant is gone, is listed.
    auto *goods = child<QTableView>(&f, u"dbgGoods"_s);
    QCOMPARE(rowTexts(goods), QStringList{u"G01|铅笔|支|2.50|2|90%|4.50|"_s});
    auto *lines = child<QTabWidget>(&f, u"pctLines"_s);
    QCOMPARE(lines->tabText(0), u"购买商品"_s);
    QCOMPARE(lines->tabText(1), u"选购课程"_s);
    lines->setCurrentIndex(1);
    auto *courses = child<QTableView>(&f, u"dbgService"_s);
    QCOMPARE(rowTexts(courses), QStringList());
    QVERIFY(chooseRow(bills, u"20240305002"_s));
    QCOMPARE(rowTexts(courses), QStringList{u"P01|素描|40.00|3|1|80%|96.00"_s});

    auto *chart = child<BarChart>(&f, u"chtTurnover"_s);
    QCOMPARE(chart->groups(), QStringList{u"2024-03-05"_s});
    QCOMPARE(chart->values(0), QList<double>{120});

    setPeriod(&f, day("2024-03-05"), day("2024-03-10"));
    retype(&f, u"edtCardNo"_s, u"1001"_s);
    press(&f, u"btnSearch"_s);
    QCOMPARE(column(bills, 0), (QStringList{u"20240305001"_s, u"20240310999"_s}));
    QCOMPARE(chart->groups().size(), 6);
    QCOMPARE(chart->values(0), (QList<double>{100, 0, 0, 0, 0, 7.5}));
    QVERIFY(chart->title().contains(u"2024-03-05 至 2024-03-10"_s));

    retype(&f, u"edtCardNo"_s, u"9999"_s);
    press(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(bills), QStringList());
    QCOMPARE(rowTexts(courses), QStringList());
    QCOMPARE(prompts.texts(), QStringList());
}

// Ranked by quantity first; a click on a column title ranks by that column, amounts as numbers (text
// would put 100 before 25 and 9.5), a second click the other way; the chart follows.
void TestSalesStat::rankingSortsByColumnTitle()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    fixClock(db, moment("2024-03-05 18:00:00"));
    seedBills(db);
    const QString bill = u"20240305001"_s;
    addGoodsLine(db, bill, addGoods(db, u"G01"_s, u"铅笔"_s), 5, "2", "9.5", "2024-03-05 09:00:00");
    addGoodsLine(db, bill, addGoods(db, u"G02"_s, u"画板"_s), 1, "120", "100", "2024-03-05 09:00:00");
    addGoodsLine(db, bill, addGoods(db, u"G03"_s, u"画纸"_s), 2, "12.5", "25", "2024-03-05 09:00:00");
    ScriptedPrompts prompts;

    TformCashStat f;
    f.resize(1600, 900); // every column title in view
    f.show();
    QCOMPARE(child<QLabel>(&f, u"StatusBar1Panel2"_s)->text(),
             u"1、总金额按原价计算，销售金额按学员折后计算。2、默认数量排行，点表头可进行其它项目排行。"_s);
    auto *grid = child<QTableView>(&f, u"dbgTmpA"_s);
    QCOMPARE(columnTitles(grid), (QStringList{u"商品编码码"_s, u"商品名称"_s, u"数量"_s, u"商品总金额"_s,
                                              u"销售金额"_s, u"平均销价"_s}));
    QCOMPARE(rowTexts(grid),
             (QStringList{u"G01|铅笔|5|￥10.00|￥9.50|￥1.90"_s, u"G03|画纸|2|￥25.00|￥25.00|￥12.50"_s,
                          u"G02|画板|1|￥120.00|￥100.00|￥100.00"_s}));
    auto *chart = child<BarChart>(&f, u"chtGoods"_s);
    QCOMPARE(chart->groups(), (QStringList{u"铅笔"_s, u"画纸"_s, u"画板"_s}));

    clickHeader(grid, 4);
    QCOMPARE(column(grid, 4), (QStringList{u"￥9.50"_s, u"￥25.00"_s, u"￥100.00"_s}));
    QCOMPARE(chart->groups(), (QStringList{u"铅笔"_s, u"画纸"_s, u"画板"_s}));
    clickHeader(grid, 4);
    QCOMPARE(column(grid, 4), (QStringList{u"￥100.00"_s, u"￥25.00"_s, u"￥9.50"_s}));
    QCOMPARE(chart->groups(), (QStringList{u"画板"_s, u"画纸"_s, u"铅笔"_s}));
    QCOMPARE(chart->values(1), (QList<double>{100, 25, 9.5}));
    auto *totals = f.findChild<FooterGrid *>(u"dbgTmpAGrid"_s);
    QCOMPARE(totals->text(2), u"8"_s);
    QCOMPARE(totals->text(4), u"￥134.50"_s);

    // The courses' tab loads when shown.
    child<QTabWidget>(&f, u"pctmp"_s)->setCurrentIndex(1);
    addCourseLine(db, bill, addCourse(db, u"P01"_s, u"素描"_s), 0, "40", "0", "2024-03-05 09:00:00");
    child<QTabWidget>(&f, u"pctmp"_s)->setCurrentIndex(0);
    child<QTabWidget>(&f, u"pctmp"_s)->setCurrentIndex(1);
    QCOMPARE(rowTexts(child<QTableView>(&f, u"dbgTmpB"_s)), QStringList{u"P01|素描|1|￥0.00|￥0.00|"_s});
    QCOMPARE(prompts.texts(), QStringList());
}

// Figures only on 统计(&Q), for the dates chosen, with the profit.
void TestSalesStat::profitScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    fixClock(db, moment("2024-03-10 18:00:00"));
    seedBills(db);
    ScriptedPrompts prompts;

    TformSumStat f;
    f.show();
    QCOMPARE(f.windowTitle(), u"利润分析"_s);
    QVERIFY(child<QPushButton>(&f, u"btnSave"_s)->isHidden());
    auto *tabs = child<QTabWidget>(&f, u"PageControl1"_s);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), u"利润"_s);
    QVERIFY(!tabs->isTabVisible(0));
    QCOMPARE(child<QDateEdit>(&f, u"dtBegin"_s)->date(), day("2024-03-10"));
    QCOMPARE(child<QLineEdit>(&f, u"Edit1"_s)->text(), QString());

    press(&f, u"btnStat"_s);
    QCOMPARE(child<QLineEdit>(&f, u"Edit1"_s)->text(), u"5.50"_s);
    QCOMPARE(child<QLineEdit>(&f, u"Edit7"_s)->text(), u"2.00"_s);
    QCOMPARE(child<QLineEdit>(&f, u"Edit6"_s)->text(), u"5.50"_s);

    setPeriod(&f, day("2024-03-05"), day("2024-03-10"));
    db.exec(u"insert into CRunningExpenses (CREType, CRECash, CREDate) values ('水电', 200, ?)"_s,
            {day("2024-03-06")});
    QCOMPARE(child<QLineEdit>(&f, u"Edit3"_s)->text(), u"0.00"_s);
    press(&f, u"btnStat"_s);
    QStringList shown;
    for (int i = 1; i <= 8; ++i)
        shown << child<QLineEdit>(&f, u"Edit%1"_s.arg(i))->text();
    QCOMPARE(shown.join(u'|'), u"133.50|0.00|200.00|0.00|0.00|-66.50|2.00|0.00"_s);
    QCOMPARE(prompts.texts(), QStringList());
    f.close();
}

// 营业额查询 and 学员消费记录 show one window; the students' item asks the students' right.
void TestSalesStat::oneWindowForBothItems()
{
    ONLY_ON_BACKEND("sqlite");
    TestDb t(u"sqlite"_s);
    fixClock(t.db(), moment("2024-03-05 18:00:00"));
    registerSalesStatScreens();
    CurOperator.Name = u"admin"_s;
    ScriptedPrompts prompts;
    TFormMain main;
    main.setDbMain(&t.db());
    main.show();

    captioned(&main, u"营业额查询"_s)->trigger();
    QWidget *first = main.singleScreen(u"TformCashSearch"_s);
    QVERIFY(qobject_cast<TformCashSearch *>(first));
    retype(first, u"edtCardNo"_s, u"1001"_s);
    captioned(&main, u"学员消费记录"_s)->trigger();
    QCOMPARE(main.singleScreen(u"TformCashSearch"_s), first);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), first);
    QCOMPARE(child<QLineEdit>(first, u"edtCardNo"_s)->text(), u"1001"_s);

    // Without G1 the statistics item is refused, the students' one is not.
    main.mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(!main.singleScreen(u"TformCashSearch"_s));
    CurOperator.Rights[6] = u"0111"_s;
    captioned(&main, u"营业额查询"_s)->trigger();
    QCOMPARE(prompts.texts(), QStringList{u"对不起，您没有此权限。  "_s});
    QVERIFY(!main.singleScreen(u"TformCashSearch"_s));
    captioned(&main, u"学员消费记录"_s)->trigger();
    QVERIFY(main.singleScreen(u"TformCashSearch"_s));
    QCOMPARE(prompts.texts().size(), 1);
}

// Another screen opens the query on a card: a new window searches with the card at once, an open one is
// brought forward, gets the card and searches again.
void TestSalesStat::openedWithCard()
{
    ONLY_ON_BACKEND("sqlite");
    TestDb t(u"sqlite"_s);
    fixClock(t.db(), moment("2024-03-10 18:00:00"));
    seedBills(t.db());
    registerSalesStatScreens();
    CurOperator.Name = u"admin"_s;
    ScriptedPrompts prompts;
    TformCashSearch::openForCard(u"1001"_s); // no main window: nothing opens
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TformCashSearch *>(w));
    TFormMain main;
    main.setDbMain(&t.db());
    main.show();

    TformCashSearch::openForCard(u"1001"_s);
    QWidget *screen = main.singleScreen(u"TformCashSearch"_s);
    QVERIFY(screen);
    auto *bills = child<QTableView>(screen, u"dbgTmpA"_s);
    QCOMPARE(child<QLineEdit>(screen, u"edtCardNo"_s)->text(), u"1001"_s);
    QCOMPARE(column(bills, 0), QStringList{u"20240310999"_s});

    captioned(&main, u"营业销售排行统计"_s)->trigger();
    QVERIFY(main.mdiArea()->activeSubWindow()->widget() != screen);
    TformCashSearch::openForCard(u"1002"_s);
    QCOMPARE(main.singleScreen(u"TformCashSearch"_s), screen);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), screen);
    QCOMPARE(child<QLineEdit>(screen, u"edtCardNo"_s)->text(), u"1002"_s);
    QCOMPARE(column(bills, 0), QStringList{u"202403101000"_s});
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(prompts.texts(), QStringList());
}

QTEST_MAIN(TestSalesStat)
#include "tst_salesstat.moc"
