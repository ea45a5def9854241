#include "staff/salaryops.h"
#include "staff/staffscreens.h"
#include "staff/tformsalarylist.h"
#include "staff/tformsalarysave.h"
#include "staff/tformsalarysearch.h"
#include "staff/tformsalarytype.h"
#include "tests/fixtures/race.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

const QDate NoDate(9999, 12, 30);

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

QDateTime moment(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

struct Staff
{
    QString code = {};
    QString name = {};
    QString laborage = u"3000"_s;
    bool stay = true;
    QDate in = QDate(2020, 1, 1);
    QDate out = NoDate;
};

qint64 addEmployee(TformDbMain &db, const Staff &s)
{
    return db
        .scalar(u"insert into BEmployeeList (BELCode, BELName, BELInDate, BELOutDate, BELStay, BELLaborage) "
                u"values (?, ?, ?, ?, ?, ?) returning BELNO"_s,
                {s.code, s.name.isEmpty() ? s.code : s.name, s.in, s.out, s.stay ? 1 : 0,
                 *Money::parse(s.laborage)})
        .toLongLong();
}

void addEntry(TformDbMain &db, qint64 employee, const QDate &date, const QString &amount,
              const QString &type = u"奖金"_s)
{
    db.exec(u"insert into CSalaryList (CSLType, CSLCash, CSLELNO, CSLDate) values (?, ?, ?, ?)"_s,
            {type, *Money::parse(amount), employee, date});
}

// What the month's generation reads, one row per source.
struct Source
{
    enum Kind { Sale, OpenSale, Lesson, SessionFine, DutyFine, Entry };
    Kind kind;
    QDateTime at; // the date alone for the date columns
    QString amount;
};

void addSource(TformDbMain &db, qint64 employee, const Source &s)
{
    const Money amount = *Money::parse(s.amount);
    switch (s.kind) {
    case Source::Sale:
    case Source::OpenSale:
        db.exec(u"insert into CCashGoods (CCGELNO, CCGDate, CCGRate, CCGEnd) values (?, ?, ?, ?)"_s,
                {employee, s.at, amount, s.kind == Source::Sale ? 1 : 0});
        break;
    case Source::Lesson:
        // Session day and sign-in moment apart, so only the sign-in places the commission.
        db.exec(u"insert into BServiceCompose (BSCELNO, BSCDate, BSCDutyTime, BSCRate, BSCEnd) "
                u"values (?, ?, ?, ?, 1)"_s,
                {employee, QDate(2000, 1, 1), s.at, amount});
        break;
    case Source::SessionFine:
        db.exec(
            u"insert into BServiceCompose (BSCELNO, BSCDate, BSCAmerce, BSCUnuseful) values (?, ?, ?, 1)"_s,
            {employee, s.at.date(), amount});
        break;
    case Source::DutyFine:
        db.exec(u"insert into DDutyRegister (DDRELNO, DDRDate, DDRAmerce) values (?, ?, ?)"_s,
                {employee, s.at.date(), amount});
        break;
    case Source::Entry:
        addEntry(db, employee, s.at.date(), s.amount);
        break;
    }
}

QString moneyOrNull(const QVariant &v)
{
    return v.isNull() ? u"NULL"_s : Money::fromVariant(v).format(2);
}

// The stored salary rows of a month, "code|basic|goods|teaching|fines|other", in code order.
QStringList monthRows(TformDbMain &db, int year, int month)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(
             u"select BELCode, CSSBasic, CSSRateGoods, CSSRateService, CSSAmerce, CSSOther from CSalarySave "
             u"left join BEmployeeList on BELNO = CSSELNO where CSSYear = ? and CSSMonth = ? "
             u"order by BELCode, CSSNO"_s,
             {year, month})) {
        QStringList cells{r.value(0).toString()};
        for (int i = 1; i <= 5; ++i)
            cells << moneyOrNull(r.value(i));
        out << cells.join(u'|');
    }
    return out;
}

Outcome generate(TformDbMain &db, int year, int month)
{
    return SalaryOps::generateMonth(db, QString::number(year), QString::number(month));
}

// A case of the monthly generation: one employee, his sources, and the rows expected per month.
struct Expect
{
    int year;
    int month;
    QString row; // empty: no row
};

struct GenerationCase
{
    const char *name;
    Staff staff;
    QList<Source> sources;
    QList<Expect> expect;
};

const QList<GenerationCase> &generationCases()
{
    using S = Source;
    static const QList<GenerationCase> cases{
        {"left on the 10th of a 30-day month",
         {.code = u"E1"_s, .stay = false, .out = day("2024-04-10")},
         {},
         {{2024, 4, u"E1|1000.00|0.00|0.00|0.00|0.00"_s}, {2024, 5, {}}}},
        {"left on the 10th of a 31-day month",
         {.code = u"E1"_s, .laborage = u"3100"_s, .stay = false, .out = day("2024-03-10")},
         {},
         {{2024, 3, u"E1|1000.00|0.00|0.00|0.00|0.00"_s}}},
        {"left on the last day",
         {.code = u"E1"_s, .stay = false, .out = day("2024-03-31")},
         {},
         {{2024, 3, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}, {2024, 4, {}}}},
        {"left before the month",
         {.code = u"E1"_s, .stay = false, .out = day("2024-02-29")},
         {},
         {{2024, 3, {}}}},
        {"employed, out-date in the month",
         {.code = u"E1"_s, .out = day("2024-04-10")},
         {},
         {{2024, 4, u"E1|1000.00|0.00|0.00|0.00|0.00"_s}}},
        {"pro rata to the fen, tie to even",
         {.code = u"E1"_s, .laborage = u"100.05"_s, .stay = false, .out = day("2024-04-15")},
         {},
         {{2024, 4, u"E1|50.02|0.00|0.00|0.00|0.00"_s}}},
        {"hired after the month",
         {.code = u"E1"_s, .in = day("2024-04-01")},
         {},
         {{2024, 3, {}}, {2024, 4, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}}},
        {"hired within the month",
         {.code = u"E1"_s, .in = day("2024-03-31")},
         {},
         {{2024, 3, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}}},
        {"sale on the last second of the month",
         {.code = u"E1"_s},
         {{S::Sale, moment("2024-03-31 23:59:59"), u"5"_s}},
         {{2024, 3, u"E1|3000.00|5.00|0.00|0.00|0.00"_s}, {2024, 4, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}}},
        {"sale and sign-in at 00:00:00 on the 1st",
         {.code = u"E1"_s},
         {{S::Sale, moment("2024-04-01 00:00:00"), u"7"_s},
          {S::Lesson, moment("2024-04-01 00:00:00"), u"20"_s}},
         {{2024, 3, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}, {2024, 4, u"E1|3000.00|7.00|20.00|0.00|0.00"_s}}},
        {"sale of an open bill",
         {.code = u"E1"_s},
         {{S::OpenSale, moment("2024-03-05 10:00:00"), u"9"_s}},
         {{2024, 3, u"E1|3000.00|0.00|0.00|0.00|0.00"_s}}},
        {"December ends on 1 January",
         {.code = u"E1"_s},
         {{S::Sale, moment("2024-12-31 23:59:59"), u"3"_s},
          {S::Sale, moment("2025-01-01 00:00:00"), u"4"_s},
          {S::Entry, moment("2024-12-31 00:00:00"), u"10"_s}},
         {{2024, 12, u"E1|3000.00|3.00|0.00|0.00|10.00"_s}, {2025, 1, u"E1|3000.00|4.00|0.00|0.00|0.00"_s}}},
        {"fines of sessions and of the office register",
         {.code = u"E1"_s},
         {{S::SessionFine, moment("2024-03-31 00:00:00"), u"3"_s},
          {S::DutyFine, moment("2024-03-01 00:00:00"), u"5"_s},
          {S::DutyFine, moment("2024-04-01 00:00:00"), u"2"_s}},
         {{2024, 3, u"E1|3000.00|0.00|0.00|8.00|0.00"_s}}},
        {"entry of -50 on the last day",
         {.code = u"E1"_s},
         {{S::Entry, moment("2024-03-31 00:00:00"), u"-50"_s},
          {S::Entry, moment("2024-04-01 00:00:00"), u"30"_s}},
         {{2024, 3, u"E1|3000.00|0.00|0.00|0.00|-50.00"_s}}},
    };
    return cases;
}

} // namespace

class TestSalary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void registration();
    void entryAmounts_data();
    void entryAmounts();
    void entriesOfNamesakes();
    void badMonth_data();
    void badMonth();
    void generation_data();
    void generation();
    void regenerateReplacesMonth();
    void twoWorkstationsGenerate();
    void salaryQuery();

    void itemScreen();
    void entryScreen();
    void generationScreen();
    void queryScreen();
};

void TestSalary::registration()
{
    NOT_PER_BACKEND();
    registerStaffScreens();
    using ScreenRegistry::Opening;
    for (const auto &[name, title, opening] :
         {std::tuple{u"TformSalaryType"_s, u"员工工资项目设置"_s, Opening::Modal},
          std::tuple{u"TformSalaryList"_s, u"员工工资登记"_s, Opening::Modal},
          std::tuple{u"TformSalarySave"_s, u"工资生成"_s, Opening::Modal},
          std::tuple{u"TformSalarySearch"_s, u"员工工资"_s, Opening::Single}}) {
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(name);
        QVERIFY2(entry, qPrintable(name));
        QCOMPARE(entry->opening, opening);
        std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
        QCOMPARE(QString::fromUtf8(screen->metaObject()->className()), name);
        QCOMPARE(screen->windowTitle(), title);
    }
}

// An entry saved as typed, for an employee in a given state; as a new entry or as an edit of one that
// already names him.
void TestSalary::entryAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("result"); // the stored amount, or the refusal
    using namespace SalaryOps;
    auto row = [&](const char *tag, const QString &amount, const QString &who, bool edit,
                   const QString &result) { QTest::newRow(tag) << amount << who << edit << result; };
    row("-50", u"-50"_s, u"employed"_s, false, u"-50.00"_s);
    row("0.5", u"0.5"_s, u"employed"_s, false, u"0.50"_s);
    row("-.5", u"-.5"_s, u"employed"_s, false, u"-0.50"_s);
    row("lone minus", u"-"_s, u"employed"_s, false, AmountNotANumber);
    row("empty", u""_s, u"employed"_s, false, MissingAmount);
    row("blank", u"  "_s, u"employed"_s, false, MissingAmount);
    row("empty, no employee", u""_s, u"none"_s, false, MissingAmountAndEmployee);
    row("pasted 5-3", u"5-3"_s, u"employed"_s, false, AmountNotANumber);
    row("beyond the limit", u"100000000"_s, u"employed"_s, false, Money::outOfLimit());
    row("no employee", u"10"_s, u"none"_s, false, MissingEmployee);
    row("employee left since picked", u"10"_s, u"left"_s, false, EmployeeGone);
    row("employee deleted since picked", u"10"_s, u"deleted"_s, false, EmployeeGone);
    row("the reserved nobody", u"10"_s, u"nobody"_s, false, EmployeeGone);
    row("edit of a leaver's entry", u"10"_s, u"left"_s, true, u"10.00"_s);
    row("edit of a deleted employee's entry", u"10"_s, u"deleted"_s, true, EmployeeGone);
}

void TestSalary::entryAmounts()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, amount);
    QFETCH(QString, who);
    QFETCH(bool, edit);
    QFETCH(QString, result);

    TestDb t(backend);
    TformDbMain &db = t.db();
    qint64 employee = who == u"none"_s ? 0 : who == u"nobody"_s ? 1 : addEmployee(db, {.code = u"E1"_s});
    QVariant key;
    if (edit) {
        addEntry(db, employee, day("2024-03-05"), u"1"_s);
        key = db.scalar(u"select CSLNO from CSalaryList"_s);
    }
    if (who == u"left"_s)
        db.exec(u"update BEmployeeList set BELStay = 0, BELOutDate = ? where BELNO = ?"_s,
                {day("2024-03-01"), employee});
    if (who == u"deleted"_s)
        db.exec(u"delete from BEmployeeList where BELNO = ?"_s, {employee});
    const auto stored = [&] {
        QStringList out;
        for (const QSqlRecord &r : db.rows(u"select CSLType, CSLCash, CSLOPName from CSalaryList"_s))
            out << r.value(0).toString() + u'|' + Money::fromVariant(r.value(1)).format(2) + u'|' +
                       r.value(2).toString();
        return out;
    };
    const QStringList before = stored();

    const Outcome saved =
        SalaryOps::saveEntry(db, key, {u"自定扣款"_s, amount, employee, day("2024-03-05"), {}}, u"admin"_s);
    // A stored amount is a number; a refusal is text.
    if (Money::parse(result)) {
        QVERIFY2(saved.done, qPrintable(saved.refusal));
        QCOMPARE(stored(), QStringList{u"自定扣款|"_s + result + u"|admin"_s});
    } else {
        QVERIFY(!saved.done);
        QCOMPARE(saved.refusal, result);
        QCOMPARE(saved.caption, SalaryOps::EntryCaption);
        QCOMPARE(stored(), before);
    }
}

// A name finds every namesake's entries; the period counts its last day whole and nothing after it.
void TestSalary::entriesOfNamesakes()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 a = addEmployee(db, {.code = u"E1"_s, .name = u"张三"_s});
    const qint64 b = addEmployee(db, {.code = u"E2"_s, .name = u"张三"_s});
    const qint64 c = addEmployee(db, {.code = u"E3"_s, .name = u"李四"_s});
    addEntry(db, a, day("2024-03-01"), u"10"_s);
    addEntry(db, b, day("2024-03-31"), u"20"_s);
    addEntry(db, c, day("2024-03-15"), u"30"_s);
    addEntry(db, a, day("2024-02-29"), u"40"_s);
    addEntry(db, b, day("2024-04-01"), u"50"_s);

    auto listed = [&](const QString &name) {
        const SqlStatement st = SalaryOps::entries(day("2024-03-01"), day("2024-03-31"), name);
        QStringList out;
        for (const QSqlRecord &r : db.rows(st.sql, st.params))
            out << r.value(u"BELName"_s).toString() + u'|' +
                       Money::fromVariant(r.value(u"CSLCash"_s)).toString();
        return out;
    };
    QCOMPARE(listed(u"张三"_s), (QStringList{u"张三|10"_s, u"张三|20"_s}));
    QCOMPARE(listed(QString()), (QStringList{u"张三|10"_s, u"李四|30"_s, u"张三|20"_s}));
    QCOMPARE(listed(u"张"_s), QStringList());
}

void TestSalary::badMonth_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2024-12") << u"2024"_s << u"12"_s << true;
    QTest::newRow("2024-01 typed 01") << u"2024"_s << u"01"_s << true;
    QTest::newRow("month 13") << u"2024"_s << u"13"_s << false;
    QTest::newRow("month 0") << u"2024"_s << u"0"_s << false;
    QTest::newRow("month empty") << u"2024"_s << u""_s << false;
    QTest::newRow("year empty") << u""_s << u"3"_s << false;
    QTest::newRow("five-digit year") << u"20245"_s << u"3"_s << false;
    QTest::newRow("three-digit year") << u"999"_s << u"3"_s << false;
}

void TestSalary::badMonth()
{
    ONLY_ON_BACKEND("sqlite");
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(bool, valid);
    TestDb t(u"sqlite"_s);
    addEmployee(t.db(), {.code = u"E1"_s});
    const Outcome r = SalaryOps::generateMonth(t.db(), year, month);
    QCOMPARE(r.done, valid);
    QCOMPARE(r.refusal, valid ? QString() : SalaryOps::BadMonth);
    QCOMPARE(t.db().scalar(u"select count(*) from CSalarySave"_s).toInt(), valid ? 1 : 0);
}

void TestSalary::generation_data()
{
    QTest::addColumn<int>("at");
    for (int i = 0; i < generationCases().size(); ++i)
        QTest::newRow(qPrintable(QString::fromUtf8(generationCases()[i].name))) << i;
}

void TestSalary::generation()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, at);
    const GenerationCase &c = generationCases()[at];
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 employee = addEmployee(db, c.staff);
    for (const Source &s : c.sources)
        addSource(db, employee, s);
    // The reserved "nobody" has sales too, and is never paid.
    addSource(db, 1, {Source::Sale, moment("2024-03-10 10:00:00"), u"1"_s});

    for (const Expect &e : c.expect) {
        const Outcome r = generate(db, e.year, e.month);
        QVERIFY2(r.done, qPrintable(r.refusal));
        QCOMPARE(monthRows(db, e.year, e.month), e.row.isEmpty() ? QStringList() : QStringList{e.row});
        QCOMPARE(r.key.toInt(), e.row.isEmpty() ? 0 : 1);
    }
}

// Generating again replaces the month: the rows of those who qualify now, with today's sums.
void TestSalary::regenerateReplacesMonth()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 a = addEmployee(db, {.code = u"E1"_s});
    const qint64 b = addEmployee(db, {.code = u"E2"_s});
    QVERIFY(generate(db, 2024, 3).done);
    QCOMPARE(monthRows(db, 2024, 3).size(), 2);

    addEntry(db, a, day("2024-03-20"), u"15"_s);
    db.exec(u"update BEmployeeList set BELStay = 0, BELOutDate = ? where BELNO = ?"_s,
            {day("2024-02-01"), b});
    addEmployee(db, {.code = u"E3"_s});
    QVERIFY(generate(db, 2024, 3).done);
    QCOMPARE(monthRows(db, 2024, 3),
             (QStringList{u"E1|3000.00|0.00|0.00|0.00|15.00"_s, u"E3|3000.00|0.00|0.00|0.00|0.00"_s}));
    QCOMPARE(SalaryOps::monthRowCount(db, day("2024-03-01")), 2);
}

void TestSalary::twoWorkstationsGenerate()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    for (const QString &code : {u"E1"_s, u"E2"_s, u"E3"_s})
        addEmployee(t.db(), {.code = code});
    bool waited = false;
    Outcome ours;
    const QString other = raceAgainst(
        t, [](TformDbMain &db2) { QVERIFY(generate(db2, 2024, 3).done); },
        [&] { ours = generate(t.db(), 2024, 3); }, &waited);
    QCOMPARE(other, QString());
    QVERIFY(ours.done);
    QCOMPARE(monthRows(t.db(), 2024, 3),
             (QStringList{u"E1|3000.00|0.00|0.00|0.00|0.00"_s, u"E2|3000.00|0.00|0.00|0.00|0.00"_s,
                          u"E3|3000.00|0.00|0.00|0.00|0.00"_s}));
    QVERIFY(waited);
}

// The query orders by year, month and code, totals each row, and narrows by part of the name (as text,
// wildcards included), the year and the month.
void TestSalary::salaryQuery()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 b = addEmployee(db, {.code = u"E2"_s, .name = u"王_五"_s});
    const qint64 a = addEmployee(db, {.code = u"E1"_s, .name = u"张三"_s});
    addSource(db, a, {Source::Sale, moment("2024-03-02 10:00:00"), u"12.5"_s});
    addSource(db, a, {Source::DutyFine, moment("2024-03-02 00:00:00"), u"2"_s});
    addSource(db, b, {Source::Entry, moment("2024-04-02 00:00:00"), u"-100"_s});
    QVERIFY(generate(db, 2024, 4).done);
    QVERIFY(generate(db, 2024, 3).done);

    auto listed = [&](const QString &name, const QString &year, const QString &month) {
        const SqlStatement st = SalaryOps::monthlySalaries(name, year, month);
        QStringList out;
        for (const QSqlRecord &r : db.rows(st.sql, st.params))
            out << QStringList{r.value(u"BELCode"_s).toString(), r.value(u"CSSYear"_s).toString(),
                               r.value(u"CSSMonth"_s).toString(),
                               Money::fromVariant(r.value(u"CSSSum"_s)).format(2)}
                       .join(u'|');
        return out;
    };
    QCOMPARE(listed({}, {}, {}), (QStringList{u"E1|2024|3|3010.50"_s, u"E2|2024|3|3000.00"_s,
                                              u"E1|2024|4|3000.00"_s, u"E2|2024|4|2900.00"_s}));
    QCOMPARE(listed(u"_"_s, {}, u"4"_s), QStringList{u"E2|2024|4|2900.00"_s});
    QCOMPARE(listed(u"三"_s, u"2024"_s, {}), (QStringList{u"E1|2024|3|3010.50"_s, u"E1|2024|4|3000.00"_s}));
    QCOMPARE(listed({}, u"2025"_s, {}), QStringList());
}

// Items: a name is required; deleting an item leaves the entries that name it.
void TestSalary::itemScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    addEntry(t.db(), addEmployee(t.db(), {.code = u"E1"_s}), day("2024-03-05"), u"100"_s, u"奖金"_s);
    TformSalaryType f;
    f.show();
    QCOMPARE(counter(&f), u"没有记录"_s);

    press(&f, u"btnAdd"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList{SalaryOps::MissingItemName});
    QVERIFY(editing(&f));
    type(child<QLineEdit>(&f, u"BSTName"_s), u"奖金"_s);
    type(child<QLineEdit>(&f, u"BSTMemo"_s), u"每月"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(!editing(&f));
    QCOMPARE(rowTexts(grid(&f)), QStringList{u"奖金|每月"_s});
    QCOMPARE(columnTitles(grid(&f)), (QStringList{u"名称"_s, u"备注"_s}));

    prompts.clear();
    press(&f, u"btnDelete"_s);
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(counter(&f), u"没有记录"_s);
    QCOMPARE(t.db().scalar(u"select count(*) from CSalaryList where CSLType = ?"_s, {u"奖金"_s}).toInt(), 1);
}

// An entry typed with a minus under a typed item for a picked employee (saved first without its
// amount), then a search by a name two employees share.
void TestSalary::entryScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db(), QDateTime(day("2024-03-05"), QTime(10, 0)));
    ScriptedPrompts prompts;
    CurOperator.Name = u"admin"_s;
    t.db().exec(u"insert into BSalaryType (BSTName) values ('奖金')"_s);
    addEmployee(t.db(), {.code = u"E1"_s, .name = u"张三"_s});
    const qint64 namesake = addEmployee(t.db(), {.code = u"E2"_s, .name = u"张三"_s});
    addEntry(t.db(), namesake, day("2024-03-04"), u"200"_s);

    TformSalaryList f;
    f.show();
    auto *search = child<QPushButton>(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(grid(&f)), QStringList());
    QCOMPARE(child<QComboBox>(&f, u"CSLType"_s)->itemText(0), u"奖金"_s);

    press(&f, u"btnAdd"_s);
    QVERIFY(!search->isEnabled());
    child<QComboBox>(&f, u"CSLType"_s)->setCurrentText(u"迟到扣款"_s);
    QVERIFY(pickThrough(child<QPushButton>(&f, u"btnEELNO"_s), u"E1"_s));
    QCOMPARE(child<QLineEdit>(&f, u"CREELName"_s)->text(), u"张三"_s);
    // The employee is there; what is missing is the amount, and the message says so.
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList{SalaryOps::MissingAmount});
    QVERIFY(editing(&f));
    prompts.clear();
    type(child<QLineEdit>(&f, u"CSLCash"_s), u"5-0"_s);
    QCOMPARE(child<QLineEdit>(&f, u"CSLCash"_s)->text(), u"-50"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QVERIFY(search->isEnabled());
    QCOMPARE(rowTexts(grid(&f)), QStringList{u"迟到扣款|-50.00|张三|2024-03-05|admin|"_s});
    QCOMPARE(f.findChild<FooterGrid *>()->text(1), u"-￥50.00"_s);

    child<QDateEdit>(&f, u"dtpDateBegin"_s)->setDate(day("2024-03-01"));
    retype(&f, u"edtELName"_s, u"张三"_s);
    press(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(grid(&f)),
             (QStringList{u"奖金|200.00|张三|2024-03-04||"_s, u"迟到扣款|-50.00|张三|2024-03-05|admin|"_s}));
    QCOMPARE(f.findChild<FooterGrid *>()->text(1), u"￥150.00"_s);
}

// Generation from the dialog: done, then asked before replacing the month; a month out of range refused.
void TestSalary::generationScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db(), QDateTime(day("2024-04-02"), QTime(9, 0)));
    ScriptedPrompts prompts;
    const qint64 e = addEmployee(t.db(), {.code = u"E1"_s});
    TformSalarySave f;
    f.show();
    auto *year = child<QComboBox>(&f, u"cbbYear"_s);
    auto *month = child<QComboBox>(&f, u"cbbMonth"_s);
    QCOMPARE(year->currentText(), u"2024"_s);
    QCOMPARE(year->itemText(0), u"2023"_s);
    QCOMPARE(year->count(), 5);
    QCOMPARE(month->currentText(), u"4"_s);

    month->setCurrentText(u"3"_s);
    press(&f, u"Button1"_s);
    QCOMPARE(prompts.texts(), QStringList{SalaryOps::Generated});
    QCOMPARE(monthRows(t.db(), 2024, 3).size(), 1);

    addEntry(t.db(), e, day("2024-03-10"), u"8"_s);
    prompts.clear();
    prompts.answers = {false};
    press(&f, u"Button1"_s);
    QCOMPARE(prompts.texts(), QStringList{SalaryOps::RegenerateQuestion});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(monthRows(t.db(), 2024, 3), QStringList{u"E1|3000.00|0.00|0.00|0.00|0.00"_s});
    prompts.clear();
    press(&f, u"Button1"_s);
    QCOMPARE(prompts.texts(), (QStringList{SalaryOps::RegenerateQuestion, SalaryOps::Generated}));
    QCOMPARE(monthRows(t.db(), 2024, 3), QStringList{u"E1|3000.00|0.00|0.00|0.00|8.00"_s});

    prompts.clear();
    month->setCurrentText(QString());
    type(month->lineEdit(), u"1a3"_s);
    QCOMPARE(month->currentText(), u"13"_s);
    press(&f, u"Button1"_s);
    QCOMPARE(prompts.texts(), QStringList{SalaryOps::BadMonth});
}

// The query screen opens on the month 30 days back, without date pickers, with its totals row.
void TestSalary::queryScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db(), QDateTime(day("2024-04-15"), QTime(9, 0)));
    ScriptedPrompts prompts;
    addEmployee(t.db(), {.code = u"E2"_s, .name = u"李四"_s, .laborage = u"2000.5"_s});
    addEmployee(t.db(), {.code = u"E1"_s, .name = u"张三"_s});
    QVERIFY(generate(t.db(), 2024, 3).done);
    QVERIFY(generate(t.db(), 2024, 4).done);

    TformSalarySearch f;
    f.show();
    QVERIFY(child<QWidget>(&f, u"dtBegin"_s)->isHidden());
    QVERIFY(child<QWidget>(&f, u"dtEnd"_s)->isHidden());
    QCOMPARE(child<QComboBox>(&f, u"cbbMonth"_s)->currentText(), u"3"_s);
    auto *view = child<QTableView>(&f, u"dbgTmpA"_s);
    QCOMPARE(columnTitles(view),
             (QStringList{u"员工工号"_s, u"员工姓名"_s, u"年份"_s, u"月份"_s, u"基本工资"_s, u"销售提成"_s,
                          u"授课提成"_s, u"考勤罚款"_s, u"其它工资"_s, u"工资总额"_s}));
    QCOMPARE(rowTexts(view), (QStringList{u"E1|张三|2024|3|3000.00|0.00|0.00|0.00|0.00|3000.00"_s,
                                          u"E2|李四|2024|3|2000.50|0.00|0.00|0.00|0.00|2000.50"_s}));
    auto *totals = f.findChild<FooterGrid *>();
    QCOMPARE(totals->text(0), u"合计:"_s);
    QCOMPARE(totals->text(1), u"2人"_s);
    QCOMPARE(totals->text(9), u"5000.50"_s);

    child<QComboBox>(&f, u"cbbMonth"_s)->setCurrentText(QString());
    retype(&f, u"edtName"_s, u"李"_s);
    press(&f, u"btnSearch"_s);
    QCOMPARE(rowTexts(view), (QStringList{u"E2|李四|2024|3|2000.50|0.00|0.00|0.00|0.00|2000.50"_s,
                                          u"E2|李四|2024|4|2000.50|0.00|0.00|0.00|0.00|2000.50"_s}));
    QCOMPARE(prompts.texts(), QStringList());
}

QTEST_MAIN(TestSalary)
#include "tst_salary.moc"
