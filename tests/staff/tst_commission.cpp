#include "data/reserved.h"
#include "staff/commissionops.h"
#include "staff/staffscreens.h"
#include "staff/tformeratesearch.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

QDateTime moment(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
}

// A confirmed session or a goods line, of the employee with code who ("" = the reserved nobody).
struct Record
{
    enum Kind { Session, Sale };
    Kind kind;
    QString who;
    QString at;
    QString rate;
    bool settled = true;
};

// Employees with a name for each kind of condition, one course, one article, one student.
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        // Inserts a row and gives its key.
        const auto key = [&](const QString &sql, const QString &keyColumn, const QVariantList &params = {}) {
            return db.scalar(sql + u" returning "_s + keyColumn, params).toLongLong();
        };
        for (const auto &[code, name] : {std::pair{u"E1"_s, u"张三"_s}, std::pair{u"E2"_s, u"王_五"_s},
                                         std::pair{u"E3"_s, u"李%四"_s}, std::pair{u"E4"_s, u"Ann"_s}})
            staff[code] = key(u"insert into BEmployeeList (BELCode, BELName) values (?, ?)"_s, u"BELNO"_s,
                              {code, name});
        staff[QString()] = Reserved::NoStaff;
        course = key(u"insert into BServiceList (BSLCode, BSLName) values ('P01', '素描')"_s, u"BSLNO"_s);
        goods = key(u"insert into BGoodsList (BGLCode, BGLName, BGLSpecs) values ('G01', '铅笔', '支')"_s,
                    u"BGLNO"_s);
        student = key(u"insert into BMemberList (BMLCardNO, BMLName) values ('1001', '赵六')"_s, u"BMLNO"_s);
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values (?, ?)"_s, {Bill, student});
    }

    void add(const Record &r, const QString &amount = u"2"_s, const QString &price = u"2.5"_s,
             const QString &discount = u"90"_s, const QString &subtotal = u"4.5"_s)
    {
        const Money rate = *Money::parse(r.rate);
        if (r.kind == Record::Session)
            db.exec(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCELNO, BSCEnd, BSCRate)"
                    u" values (?, ?, ?, ?, 1, ?)"_s,
                    {course, moment(r.at).date(), moment(r.at), staff.value(r.who), rate});
        else
            db.exec(
                u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount,"
                u" CCGSubtotal, CCGELNO, CCGRate, CCGDate, CCGEnd) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {Bill, student, goods, amount.toInt(), *Money::parse(price), *Money::parse(discount),
                 *Money::parse(subtotal), staff.value(r.who), rate, moment(r.at), r.settled ? 1 : 0});
    }

    // The rows of st as "code|time|commission".
    QStringList listed(const SqlStatement &st, const QString &timeField, const QString &rateField)
    {
        QStringList out;
        for (const QSqlRecord &r : db.rows(st.sql, st.params))
            out << QStringList{r.value(u"BELCode"_s).toString(), fieldText(r, timeField),
                               Money::fromVariant(r.value(rateField)).format(2)}
                       .join(u'|');
        return out;
    }

    const QString Bill = u"20240301001"_s;
    TestDb t;
    TformDbMain &db;
    QHash<QString, qint64> staff;
    qint64 course = 0;
    qint64 goods = 0;
    qint64 student = 0;
};

FooterGrid *footerOf(const QWidget &screen, const QTableView *view)
{
    for (FooterGrid *g : screen.findChildren<FooterGrid *>())
        if (g->view() == view)
            return g;
    qFatal("no totals row under %s", qPrintable(view->objectName()));
}

} // namespace

class TestCommission : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void listed_data();
    void listed();
    void screen();
};

// Which sessions and goods lines each tab lists over March 2024 under a name condition. The period is
// half-open: a sale at midnight after the end day belongs to the next period, not to both.
void TestCommission::listed_data()
{
    QTest::addColumn<QList<Record>>("records");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("teaching");
    QTest::addColumn<QStringList>("sales");
    using R = Record;
    struct Case
    {
        QString tag;
        QList<Record> records;
        QString name;
        QStringList teaching;
        QStringList sales;
    };
    QList<Case> cases{
        {u"session earning 0 left out, 20 listed"_s,
         {{R::Session, u"E1"_s, u"2024-03-05 09:00:00"_s, u"0"_s},
          {R::Session, u"E1"_s, u"2024-03-06 09:00:00"_s, u"20"_s}},
         {},
         {u"E1|2024-03-06 09:00:00|20.00"_s},
         {}},
        {u"settled sale with consultant and commission 0 listed"_s,
         {{R::Sale, u"E1"_s, u"2024-03-05 15:00:00"_s, u"0"_s}},
         {},
         {},
         {u"E1|2024-03-05 15:00:00|0.00"_s}},
        {u"open bill and nobody left out"_s,
         {{R::Sale, u"E1"_s, u"2024-03-05 15:00:00"_s, u"3"_s, false},
          {R::Sale, {}, u"2024-03-06 15:00:00"_s, u"3"_s},
          {R::Session, {}, u"2024-03-06 09:00:00"_s, u"20"_s},
          {R::Sale, u"E2"_s, u"2024-03-07 15:00:00"_s, u"1.5"_s}},
         {},
         {},
         {u"E2|2024-03-07 15:00:00|1.50"_s}},
        {u"both ends of the period"_s,
         {{R::Sale, u"E1"_s, u"2024-02-29 23:59:59"_s, u"1"_s},
          {R::Sale, u"E1"_s, u"2024-03-01 00:00:00"_s, u"2"_s},
          {R::Sale, u"E1"_s, u"2024-03-31 23:59:59"_s, u"3"_s},
          {R::Sale, u"E1"_s, u"2024-04-01 00:00:00"_s, u"4"_s},
          {R::Session, u"E1"_s, u"2024-03-31 23:59:59"_s, u"5"_s},
          {R::Session, u"E1"_s, u"2024-04-01 00:00:00"_s, u"6"_s}},
         {},
         {u"E1|2024-03-31 23:59:59|5.00"_s},
         {u"E1|2024-03-01 00:00:00|2.00"_s, u"E1|2024-03-31 23:59:59|3.00"_s}},
    };
    // The name cases share one school: a session and a sale of each employee, on days of their own.
    // The name's own % and _ are letters, not wildcards; Latin letters match in any case.
    QList<Record> everyone;
    QStringList teachingOf, salesOf;
    const QStringList codes{u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString at = u"2024-03-1%1 10:00:00"_s.arg(i);
        everyone << Record{R::Session, codes[i], at, u"10"_s} << Record{R::Sale, codes[i], at, u"1"_s};
        teachingOf << codes[i] + u'|' + at + u"|10.00"_s;
        salesOf << codes[i] + u'|' + at + u"|1.00"_s;
    }
    cases << Case{u"no name, everyone"_s, everyone, {}, teachingOf, salesOf};
    for (const auto &[name, only] : {std::pair{u"三"_s, 0}, std::pair{u"_"_s, 1}, std::pair{u"%"_s, 2},
                                     std::pair{u"aN"_s, 3}, std::pair{u"四x"_s, -1}}) {
        const auto pick = [&](const QStringList &rows) {
            return only < 0 ? QStringList() : QStringList{rows[only]};
        };
        cases << Case{u"name "_s + name, everyone, name, pick(teachingOf), pick(salesOf)};
    }
    for (const Case &c : cases)
        QTest::newRow(qPrintable(c.tag)) << c.records << c.name << c.teaching << c.sales;
}

void TestCommission::listed()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QList<Record>, records);
    QFETCH(QString, name);
    QFETCH(QStringList, teaching);
    QFETCH(QStringList, sales);
    School s(backend);
    for (const Record &r : records)
        s.add(r);
    const QDate first = day("2024-03-01");
    const QDate before = day("2024-04-01");
    QCOMPARE(s.listed(CommissionOps::teaching(first, before, name), u"BSCTime"_s, u"BSCRate"_s), teaching);
    QCOMPARE(s.listed(CommissionOps::sales(first, before, name), u"CCGDate"_s, u"CCGRate"_s), sales);
}

// The screen opens on today's teaching commissions; a search keeps its conditions, and turning to the
// other tab lists that tab under the kept ones, not under what the boxes hold by then. Each totals row
// counts its rows and sums its commissions.
void TestCommission::screen()
{
    QFETCH_GLOBAL(QString, backend);
    School s(backend);
    fixClock(s.db, moment(u"2024-03-31 18:00:00"_s));
    ScriptedPrompts prompts;
    s.add({Record::Session, u"E1"_s, u"2024-03-30 09:00:00"_s, u"15"_s});
    s.add({Record::Session, u"E1"_s, u"2024-03-31 09:00:00"_s, u"20"_s});
    s.add({Record::Sale, u"E1"_s, u"2024-03-30 15:00:00"_s, u"0.5"_s}, u"1"_s, u"2.5"_s, u"100"_s, u"2.5"_s);
    s.add({Record::Sale, u"E1"_s, u"2024-03-31 15:00:00"_s, u"3.25"_s}, u"3"_s, u"2.5"_s, u"90"_s, u"6.75"_s);
    s.add({Record::Sale, u"E2"_s, u"2024-03-31 16:00:00"_s, u"1"_s});

    registerStaffScreens();
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformERateSearch"_s);
    QVERIFY(entry);
    QCOMPARE(entry->opening, ScreenRegistry::Opening::Single);
    std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
    QWidget &f = *screen;
    QCOMPARE(f.windowTitle(), u"员工提成记录"_s);
    f.show();
    auto *tabs = child<QTabWidget>(&f, u"pctmp"_s);
    QCOMPARE(tabs->tabText(0), u"授课提成记录"_s);
    QCOMPARE(tabs->tabText(1), u"销售提成记录"_s);
    auto *teaching = child<QTableView>(&f, u"dbgTmpA"_s);
    auto *sales = child<QTableView>(&f, u"dbgTmpB"_s);
    FooterGrid *teachingTotals = footerOf(f, teaching);
    FooterGrid *salesTotals = footerOf(f, sales);
    QCOMPARE(columnTitles(teaching), (QStringList{u"员工编码"_s, u"授课员工"_s, u"提成金额"_s, u"课程编码"_s,
                                                  u"课程名称"_s, u"上课时间"_s}));
    QCOMPARE(rowTexts(teaching), QStringList{u"E1|张三|20.00|P01|素描|2024-03-31 09:00:00"_s});

    retype(&f, u"edtName"_s, u"张"_s);
    child<QDateEdit>(&f, u"dtBegin"_s)->setDate(day("2024-03-30"));
    press(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(teaching), (QStringList{u"E1|张三|15.00|P01|素描|2024-03-30 09:00:00"_s,
                                              u"E1|张三|20.00|P01|素描|2024-03-31 09:00:00"_s}));
    QCOMPARE((QStringList{teachingTotals->text(0), teachingTotals->text(1), teachingTotals->text(2)}),
             (QStringList{u"合计:"_s, u"2"_s, u"35.00"_s}));

    // Boxes changed but not searched: the sales tab still lists 张三 over both days.
    retype(&f, u"edtName"_s, u"王"_s);
    child<QDateEdit>(&f, u"dtBegin"_s)->setDate(day("2024-03-31"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(columnTitles(sales), (QStringList{u"员工编码"_s, u"销售员工"_s, u"提成金额"_s, u"商品编码"_s,
                                               u"商品名称"_s, u"单位"_s, u"商品原价"_s, u"折扣(%)"_s,
                                               u"数量"_s, u"小计"_s, u"学员姓名"_s, u"销售时间"_s}));
    QCOMPARE(rowTexts(sales),
             (QStringList{u"E1|张三|0.50|G01|铅笔|支|2.50|100|1|2.50|赵六|2024-03-30 15:00:00"_s,
                          u"E1|张三|3.25|G01|铅笔|支|2.50|90|3|6.75|赵六|2024-03-31 15:00:00"_s}));
    QCOMPARE(salesTotals->text(0), QString());
    QCOMPARE(salesTotals->text(1), u"2"_s);
    QCOMPARE(salesTotals->text(2), u"3.75"_s);
    QCOMPARE(salesTotals->text(8), u"4"_s);

    // A search runs the tab in front, now under the boxes; back on the teaching tab the same hold.
    press(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(sales),
             QStringList{u"E2|王_五|1.00|G01|铅笔|支|2.50|90|2|4.50|赵六|2024-03-31 16:00:00"_s});
    QCOMPARE(salesTotals->text(8), u"2"_s);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QCOMPARE(rowTexts(teaching), QStringList());
    QCOMPARE((QStringList{teachingTotals->text(1), teachingTotals->text(2)}),
             (QStringList{u"0"_s, u"0.00"_s}));
    QCOMPARE(prompts.texts(), QStringList());
}

QTEST_MAIN(TestCommission)
#include "tst_commission.moc"
