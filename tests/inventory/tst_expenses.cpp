#include "app/screens.h"
#include "app/tformmain.h"
#include "inventory/expenseops.h"
#include "inventory/inventoryscreens.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

qint64 addEmployee(TformDbMain &db, const QString &code, const QString &name)
{
    return db
        .scalar(u"insert into BEmployeeList (BELCode, BELName, BELStay) values (?, ?, 1) returning BELNO"_s,
                {code, name})
        .toLongLong();
}

qint64 addExpense(TformDbMain &db, const QString &type, const QString &amount, qint64 handler,
                  const QDate &date)
{
    return db
        .scalar(u"insert into CRunningExpenses (CREType, CRECash, CREELNO, CREDate, CREOPName, CREMemo) "
                u"values (?, ?, ?, ?, 'admin', '') returning CRENO"_s,
                {type, *Money::parse(amount), handler, date})
        .toLongLong();
}

// The stored expenses as "type|amount|handler|date|operator", in entry order.
QStringList stored(TformDbMain &db)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(
             u"select CREType, CRECash, CREELNO, CREDate, CREOPName from CRunningExpenses order by CRENO"_s))
        out << QStringList{r.value(0).toString(), Money::fromVariant(r.value(1)).format(2),
                           r.value(2).toString(), readDate(r.value(3)).toString(u"yyyy-MM-dd"_s),
                           r.value(4).toString()}
                   .join(u'|');
    return out;
}

std::unique_ptr<QDialog> openScreen()
{
    std::unique_ptr<QDialog> f(
        qobject_cast<QDialog *>(ScreenRegistry::find(u"TformRunningExpenses"_s)->create(nullptr, 0)));
    f->show();
    return f;
}

QString footerSum(const QDialog *f)
{
    return f->findChild<FooterGrid *>()->text(1);
}

void search(QDialog *f, const QString &category, const char *first, const char *last)
{
    child<QComboBox>(f, u"cbbType"_s)->setCurrentText(category);
    child<QDateEdit>(f, u"dtpDateBegin"_s)->setDate(day(first));
    child<QDateEdit>(f, u"dtpDateEnd"_s)->setDate(day(last));
    press(f, u"btnSearch"_s);
}

} // namespace

class TestExpenses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerInventoryScreens(); }
    void cleanup() { noWindowLeft(); }

    void saveExpense_data();
    void saveExpense();
    void listed_data();
    void listed();
    void entryScreen();
    void searchAndDelete();
    void openedFromMenuAndCashier_data();
    void openedFromMenuAndCashier();
};

// An expense saved as typed, new or as an edit; the refusals leave the table as it was.
void TestExpenses::saveExpense_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("edit");   // "", "kept", "deleted"
    QTest::addColumn<QString>("result"); // the stored row without its handler, or the refusal
    using namespace ExpenseOps;
    auto row = [&](const char *tag, const QString &type, const QString &amount, const QString &who,
                   const QString &edit,
                   const QString &result) { QTest::newRow(tag) << type << amount << who << edit << result; };
    row("0. is an amount", u"工资"_s, u"0."_s, u"E1"_s, {}, u"工资|0.00"_s);
    row("a category typed by hand", u"打印费"_s, u"12.5"_s, u"E1"_s, {}, u"打印费|12.50"_s);
    row("an edit", u"水电费"_s, u"300"_s, u"E1"_s, u"kept"_s, u"水电费|300.00"_s);
    row("no amount", u"工资"_s, u""_s, u"E1"_s, {}, MissingAmount);
    row("no handler", u"工资"_s, u"10"_s, u"none"_s, {}, MissingHandler);
    row("neither", u"工资"_s, u""_s, u"none"_s, {}, MissingAmountAndHandler);
    row("the reserved nobody", u"工资"_s, u"10"_s, u"nobody"_s, {}, MissingHandler);
    row("handler deleted since picked", u"工资"_s, u"10"_s, u"deleted"_s, {}, HandlerGone);
    row("negative", u"工资"_s, u"-5"_s, u"E1"_s, {}, AmountNotANumber);
    row("no number", u"工资"_s, u"5-3"_s, u"E1"_s, {}, AmountNotANumber);
    row("beyond the limit", u"工资"_s, u"100000000"_s, u"E1"_s, {}, Money::outOfLimit());
    row("an expense deleted meanwhile", u"工资"_s, u"10"_s, u"E1"_s, u"deleted"_s, ExpenseGone);
}

void TestExpenses::saveExpense()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, type);
    QFETCH(QString, amount);
    QFETCH(QString, who);
    QFETCH(QString, edit);
    QFETCH(QString, result);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 e1 = addEmployee(db, u"E1"_s, u"李老师"_s);
    const qint64 handler = who == u"none"_s     ? 0
                           : who == u"nobody"_s ? 1
                                                : addEmployee(db, u"E2"_s, u"王会计"_s);
    if (who == u"deleted"_s)
        db.exec(u"delete from BEmployeeList where BELNO = ?"_s, {handler});
    QVariant key;
    if (!edit.isEmpty()) {
        key = addExpense(db, u"其它"_s, u"1"_s, e1, day("2024-03-01"));
        if (edit == u"deleted"_s)
            db.exec(u"delete from CRunningExpenses"_s);
    }
    const QStringList before = stored(db);

    const Outcome saved =
        ExpenseOps::save(db, key, {type, amount, handler, day("2024-03-05"), {}}, u"admin"_s);
    if (result.contains(u'|')) {
        QVERIFY2(saved.done, qPrintable(saved.refusal));
        QCOMPARE(stored(db), QStringList{result + u'|' + QString::number(handler) + u"|2024-03-05|admin"_s});
        QCOMPARE(saved.key.toLongLong(), db.scalar(u"select CRENO from CRunningExpenses"_s).toLongLong());
    } else {
        QVERIFY(!saved.done);
        QCOMPARE(saved.refusal, result);
        QCOMPARE(saved.caption, ExpenseOps::Caption);
        QCOMPARE(stored(db), before);
    }
}

// Both days of the period count whole; a category filter finds that category only, "全部" every one,
// typed ones included; the keys asked for are listed whatever their day and category.
void TestExpenses::listed_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("alsoLate"); // the expense of 04-01 asked for by key
    QTest::addColumn<QStringList>("rows");
    auto row = [&](const QString &tag, const QString &category, bool alsoLate, const QStringList &rows) {
        QTest::newRow(tag.toUtf8().constData()) << category << alsoLate << rows;
    };
    const QStringList all{u"工资|100|2024-03-01|李老师"_s, u"打印费|7.5|2024-03-10|李老师"_s,
                          u"水电费|50|2024-03-31|"_s};
    row(u"全部"_s, u"全部"_s, false, all);
    row(u"one category"_s, u"水电费"_s, false, {u"水电费|50|2024-03-31|"_s});
    for (const QString &c : ExpenseOps::categories())
        if (c != u"工资"_s && c != u"水电费"_s)
            row(u"typed one not under "_s + c, c, false, {});
    row(u"a saved one outside"_s, u"工资"_s, true,
        {u"工资|100|2024-03-01|李老师"_s, u"其它|9|2024-04-01|李老师"_s});
}

void TestExpenses::listed()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, category);
    QFETCH(bool, alsoLate);
    QFETCH(QStringList, rows);
    TestDb t(backend);
    TformDbMain &db = t.db();
    const qint64 e1 = addEmployee(db, u"E1"_s, u"李老师"_s);
    addExpense(db, u"工资"_s, u"80"_s, e1, day("2024-02-29"));
    const qint64 late = addExpense(db, u"其它"_s, u"9"_s, e1, day("2024-04-01"));
    addExpense(db, u"水电费"_s, u"50"_s, 999, day("2024-03-31")); // a handler no longer there
    addExpense(db, u"打印费"_s, u"7.5"_s, e1, day("2024-03-10"));
    addExpense(db, u"工资"_s, u"100"_s, e1, day("2024-03-01"));

    const SqlStatement st = ExpenseOps::list(day("2024-03-01"), day("2024-03-31"), category,
                                             alsoLate ? QVariantList{late} : QVariantList{});
    QStringList out;
    for (const QSqlRecord &r : db.rows(st.sql, st.params))
        out << QStringList{r.value(u"CREType"_s).toString(),
                           Money::fromVariant(r.value(u"CRECash"_s)).toString(),
                           readDate(r.value(u"CREDate"_s)).toString(u"yyyy-MM-dd"_s),
                           r.value(u"BELName"_s).toString()}
                   .join(u'|');
    QCOMPARE(out, rows);
}

// Adding through the screen: its boxes and lists, the refusal without handler, "0." saved, a row dated
// outside the listed days kept in sight until the next search, and no search while a row is edited.
void TestExpenses::entryScreen()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db(), QDateTime(day("2024-03-31"), QTime(10, 0)));
    ScriptedPrompts prompts;
    CurOperator.Name = u"admin"_s;
    const qint64 e1 = addEmployee(t.db(), u"E1"_s, u"李老师"_s);
    addExpense(t.db(), u"水电费"_s, u"50"_s, e1, day("2024-03-31"));
    addExpense(t.db(), u"工资"_s, u"80"_s, e1, day("2024-03-30"));

    std::unique_ptr<QDialog> f = openScreen();
    QCOMPARE(f->windowTitle(), u"日常费用"_s);
    QCOMPARE(child<QLabel>(f.get(), u"stbTmpPanel2"_s)->text(),
             u"提示: 商品进货和学员卡取款不必在此添加。"_s);
    auto *types = child<QComboBox>(f.get(), u"CREType"_s);
    auto *filter = child<QComboBox>(f.get(), u"cbbType"_s);
    QStringList offered, filtered;
    for (int i = 0; i < types->count(); ++i)
        offered << types->itemText(i);
    for (int i = 0; i < filter->count(); ++i)
        filtered << filter->itemText(i);
    QCOMPARE(offered, ExpenseOps::categories());
    QCOMPARE(filtered, QStringList{u"全部"_s} + ExpenseOps::categories());
    QCOMPARE(filter->currentText(), u"全部"_s);
    QVERIFY(types->isEditable());
    QCOMPARE(columnTitles(grid(f.get())),
             (QStringList{u"费用类别"_s, u"金额(元)"_s, u"经手人"_s, u"日期"_s, u"操作员"_s, u"备注"_s}));
    // Today's expense, shown in the boxes too.
    QCOMPARE(rowTexts(grid(f.get())), QStringList{u"水电费|50.00|李老师|2024-03-31|admin|"_s});
    QCOMPARE(child<QLineEdit>(f.get(), u"CREELName"_s)->text(), u"李老师"_s);
    QCOMPARE(types->currentText(), u"水电费"_s);

    auto *searchButton = child<QPushButton>(f.get(), u"btnSearch"_s);
    QCOMPARE(searchButton->text(), u"查询(&S)"_s);
    press(f.get(), u"btnEdit"_s);
    QVERIFY(!searchButton->isEnabled());
    press(f.get(), u"btnCancel"_s);
    QVERIFY(searchButton->isEnabled());

    press(f.get(), u"btnAdd"_s);
    QVERIFY(!searchButton->isEnabled());
    QCOMPARE(types->currentText(), u"水电费"_s); // kept for the next entry
    QCOMPARE(child<QLineEdit>(f.get(), u"CREELName"_s)->text(), QString());
    type(child<QLineEdit>(f.get(), u"CRECash"_s), u"."_s);
    QCOMPARE(child<QLineEdit>(f.get(), u"CRECash"_s)->text(), u"0."_s);
    press(f.get(), u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList{ExpenseOps::MissingHandler});
    QCOMPARE(prompts.shown().first().caption, u"提示"_s);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QVERIFY(editing(f.get()));
    QVERIFY(pickThrough(child<QPushButton>(f.get(), u"btnEELNO"_s), u"E1"_s));
    press(f.get(), u"btnSave"_s);
    QVERIFY(!editing(f.get()));
    QVERIFY(searchButton->isEnabled());
    QCOMPARE(rowTexts(grid(f.get())), (QStringList{u"水电费|50.00|李老师|2024-03-31|admin|"_s,
                                                   u"水电费|0.00|李老师|2024-03-31|admin|"_s}));

    // A typed category dated after the listed days stays listed, and counts in the total.
    prompts.clear();
    press(f.get(), u"btnAdd"_s);
    types->setCurrentText(u"打印费"_s);
    type(child<QLineEdit>(f.get(), u"CRECash"_s), u"12.5"_s);
    QVERIFY(pickThrough(child<QPushButton>(f.get(), u"btnEELNO"_s), u"E1"_s));
    child<QDateEdit>(f.get(), u"CREDate"_s)->setDate(day("2024-04-02"));
    type(child<QLineEdit>(f.get(), u"CREMemo"_s), u"复印"_s);
    press(f.get(), u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(rowTexts(grid(f.get())), (QStringList{u"水电费|50.00|李老师|2024-03-31|admin|"_s,
                                                   u"水电费|0.00|李老师|2024-03-31|admin|"_s,
                                                   u"打印费|12.50|李老师|2024-04-02|admin|复印"_s}));
    QCOMPARE(counter(f.get()), u"记录：3/3"_s);
    QCOMPARE(footerSum(f.get()), u"￥62.50"_s);
    QCOMPARE(stored(t.db()).last(), u"打印费|12.50|"_s + QString::number(e1) + u"|2024-04-02|admin"_s);

    // The next search drops it again.
    press(f.get(), u"btnSearch"_s);
    QCOMPARE(rowTexts(grid(f.get())).size(), 2);
    QCOMPARE(footerSum(f.get()), u"￥50.00"_s);
    QCOMPARE(prompts.texts(), QStringList());
}

// The list by period and category as the screen searches it, and a deletion asked first.
void TestExpenses::searchAndDelete()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db(), QDateTime(day("2024-04-10"), QTime(10, 0)));
    ScriptedPrompts prompts;
    const qint64 e1 = addEmployee(t.db(), u"E1"_s, u"李老师"_s);
    addExpense(t.db(), u"工资"_s, u"100"_s, e1, day("2024-03-01"));
    addExpense(t.db(), u"打印费"_s, u"7.5"_s, e1, day("2024-03-31"));
    addExpense(t.db(), u"办公用品"_s, u"20"_s, e1, day("2024-04-01"));

    std::unique_ptr<QDialog> f = openScreen();
    QCOMPARE(counter(f.get()), u"没有记录"_s);
    search(f.get(), u"全部"_s, "2024-03-01", "2024-03-31");
    QCOMPARE(rowTexts(grid(f.get())), (QStringList{u"工资|100.00|李老师|2024-03-01|admin|"_s,
                                                   u"打印费|7.50|李老师|2024-03-31|admin|"_s}));
    QCOMPARE(footerSum(f.get()), u"￥107.50"_s);
    search(f.get(), u"工资"_s, "2024-03-01", "2024-04-30");
    QCOMPARE(rowTexts(grid(f.get())), QStringList{u"工资|100.00|李老师|2024-03-01|admin|"_s});

    search(f.get(), u"全部"_s, "2024-03-01", "2024-04-30");
    QVERIFY(selectRow(f.get(), u"CREType"_s, u"打印费"_s));
    prompts.answers = {false};
    press(f.get(), u"btnDelete"_s);
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QVERIFY(prompts.shown().first().question);
    QCOMPARE(rowTexts(grid(f.get())).size(), 3);
    QCOMPARE(t.db().scalar(u"select count(*) from CRunningExpenses"_s).toInt(), 3);

    prompts.clear();
    press(f.get(), u"btnDelete"_s);
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(rowTexts(grid(f.get())), (QStringList{u"工资|100.00|李老师|2024-03-01|admin|"_s,
                                                   u"办公用品|20.00|李老师|2024-04-01|admin|"_s}));
    QCOMPARE(
        t.db().scalar(u"select count(*) from CRunningExpenses where CREType = ?"_s, {u"打印费"_s}).toInt(),
        0);
    QCOMPARE(footerSum(f.get()), u"￥120.00"_s);
}

// The main menu's 日常费用 and the cashier's 日常支出 open the screen modally with the right C8, and
// without it each refuses and opens nothing.
void TestExpenses::openedFromMenuAndCashier_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("right held") << true;
    QTest::newRow("right missing") << false;
}

void TestExpenses::openedFromMenuAndCashier()
{
    ONLY_ON_BACKEND("sqlite");
    QFETCH(bool, held);
    TestDb t(u"sqlite"_s);
    registerAllScreens();
    CurOperator.Rights.fill(u"1111111111"_s);
    if (!held)
        CurOperator.Rights[2][7] = u'0';
    ScriptedPrompts prompts;
    TFormMain main;
    main.show();
    std::unique_ptr<QWidget> cash(ScreenRegistry::find(u"TformCash"_s)->create(nullptr, 0));
    cash->show();

    QStringList opened;
    const auto openedBy = [&](const std::function<void()> &open) {
        const QPointer<QTimer> driver = whenModal<QDialog>([&](QDialog *d) {
            opened << d->windowTitle();
            d->reject();
        });
        open();
        delete driver.data();
    };
    openedBy([&] { captioned(&main, u"日常费用"_s)->trigger(); });
    openedBy([&] { cash->findChild<QAction *>(u"tbExpenses"_s)->trigger(); });
    QCOMPARE(opened, held ? QStringList(2, u"日常费用"_s) : QStringList());
    QCOMPARE(prompts.texts(), held ? QStringList() : QStringList(2, u"对不起，您没有此权限。  "_s));
    cash->close();
}

QTEST_MAIN(TestExpenses)
#include "tst_expenses.moc"
