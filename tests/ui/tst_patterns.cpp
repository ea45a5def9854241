#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/tforminheritbase.h"
#include "ui/tforminheritsearch.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlField>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
// This test clicks and types its own way (a mouse click on a usable button, an input method commit).
using ScreenKit::child;
using ScreenKit::counter;
using ScreenKit::grid;
using ScreenKit::noWindowLeft;
using ScreenKit::refuse;

namespace {

const QString NameMissing = u"名称不能为空！  "_s;
const QString InUse = u"不能删除,请先删除此类型的所有商品。 "_s;

// A catalogue screen as short as the real ones are meant to be: goods types, stored by their operation.
// The boxes are named after their columns, so the base fills them from the row.
class TformGoodsTypeProbe : public TformInheritBase
{
public:
    explicit TformGoodsTypeProbe(QWidget *parent = nullptr) : TformInheritBase(parent)
    {
        setWindowTitle(u"商品类型设置"_s);
        gbUserFile->setTitle(u"商品类型资料"_s);
        gbUserList->setTitle(u"商品类型列表"_s);
        BGTName = new QLineEdit(gbUserFile);
        BGTName->setObjectName(u"BGTName"_s);
        BGTMemo = new QLineEdit(gbUserFile);
        BGTMemo->setObjectName(u"BGTMemo"_s);
        auto *form = new QFormLayout(gbUserFile);
        form->addRow(u"类型名称:"_s, BGTName);
        form->addRow(u"备    注:"_s, BGTMemo);
        model()->setColumns({{u"BGTName"_s, u"类型名称"_s}, {u"BGTMemo"_s, u"备注"_s}});
        setDeletion({.check = &GoodsOps::canDeleteGoodsType, .remove = &GoodsOps::deleteGoodsType});
    }

    QLineEdit *BGTName;
    QLineEdit *BGTMemo;

protected:
    QString tableName() const override { return u"BGoodsType"_s; }
    QString keyField() const override { return u"BGTNO"_s; }
    Outcome save() override
    {
        return GoodsOps::saveGoodsType(db(), editedKey(), {BGTName->text(), BGTMemo->text()});
    }
};

// A query screen over the bills of a period.
class TformBillSearchProbe : public TformInheritSearch
{
public:
    explicit TformBillSearchProbe(QWidget *parent = nullptr) : TformInheritSearch(parent)
    {
        setWindowTitle(u"营业记录"_s);
        qryTmpA->setColumns({{u"CCMNO"_s, u"业务单号"_s}, {u"CCMCashPay"_s, u"现金付"_s, GridMask::Yuan}});
        footer()->setText(u"CCMNO"_s, u"合计:"_s);
        footer()->setSum(u"CCMCashPay"_s, GridMask::Yuan);
    }
    int searches = 0;

protected:
    void search() override
    {
        ++searches;
        qryTmpA->load(*TformDbMain::instance(),
                      u"select CCMNO, CCMCashPay from CCashMain where CCMCashTime >= ? and CCMCashTime < ? "
                      "order by CCMNO"_s,
                      periodParams());
    }
};

void click(QWidget *screen, const QString &name)
{
    QPushButton *b = child<QPushButton>(screen, name);
    QVERIFY2(b->isEnabled() && b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Typing as an input method commits it (Chinese, and Latin the same way).
void type(QLineEdit *box, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

void retype(QLineEdit *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_End);
    while (!box->text().isEmpty() && !box->isReadOnly())
        QTest::keyClick(box, Qt::Key_Backspace);
    type(box, text);
}

void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Browse: add, edit, delete and the grid usable, cancel and save not, boxes read-only; editing the opposite.
void expectState(TformGoodsTypeProbe &s, bool editing)
{
    for (const char *name : {"btnAdd", "btnEdit", "btnDelete"})
        QVERIFY2(child<QPushButton>(&s, QLatin1StringView(name))->isEnabled() == !editing, name);
    for (const char *name : {"btnCancel", "btnSave"})
        QVERIFY2(child<QPushButton>(&s, QLatin1StringView(name))->isEnabled() == editing, name);
    QCOMPARE(grid(&s)->isEnabled(), !editing);
    QCOMPARE(s.isEditing(), editing);
    // Whether a person can type into the boxes (a read-only box takes no input method either).
    const QString before = s.BGTMemo->text();
    QTest::keyClicks(s.BGTMemo, u"#"_s);
    QCOMPARE(s.BGTMemo->text() != before, editing);
    QTest::keyClick(s.BGTMemo, Qt::Key_End);
    if (editing)
        QTest::keyClick(s.BGTMemo, Qt::Key_Backspace);
    QCOMPARE(s.BGTMemo->text(), before);
}

QStringList goodsTypes(TformDbMain &db)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(u"select BGTName, BGTMemo from BGoodsType order by BGTNO"_s))
        out << r.value(0).toString() + u"|"_s + r.value(1).toString();
    return out;
}

QVariant addGoodsType(TformDbMain &db, const QString &name)
{
    return db.scalar(u"insert into BGoodsType (BGTName, BGTMemo) values (?, ?) returning BGTNO"_s,
                     {name, u""_s});
}

void addBill(TformDbMain &db, const QString &no, const QString &cash, const QDateTime &at)
{
    db.exec(u"insert into CCashMain (CCMNO, CCMCashPay, CCMCashTime) values (?, ?, ?)"_s,
            {no, *Money::parse(cash), at});
}

QStringList shownBills(QWidget *screen)
{
    auto *view = screen->findChild<QTableView *>(u"dbgTmpA"_s);
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

QString footerText(QWidget *screen, int column)
{
    return screen->findChild<FooterGrid *>()->text(column);
}

} // namespace

class TestPatterns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void emptyTable();
    void addThenSave();
    void editSavesTheCurrentRow();
    void requiredBoxEmptyIsRefused();
    void cancelShowsTheRowAgain();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteRefusedWhileReferenced();
    void databaseErrorDuringSave();

    void queryOpensOnToday();
    void queryPeriodIsHalfOpen_data();
    void queryPeriodIsHalfOpen();
    void queryLivesInTheMainWindow();

    void closingAnEditAsksFirst_data();
    void closingAnEditAsksFirst();
    void boxesTakeTheirColumnsLimit();
    void footerBandOnlyWithTotals();
    void columnsFitTheirContents();
};

void TestPatterns::emptyTable()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    QCOMPARE(counter(&s), u"没有记录"_s);
    expectState(s, false);
    QCOMPARE(child<QPushButton>(&s, u"btnAdd"_s)->text(), u"新增(&A)"_s);
    QCOMPARE(child<QPushButton>(&s, u"btnEdit"_s)->text(), u"修改(&M)"_s);
    QCOMPARE(child<QPushButton>(&s, u"btnDelete"_s)->text(), u"删除(&D)"_s);
    QCOMPARE(child<QPushButton>(&s, u"btnCancel"_s)->text(), u"取消(&C)"_s);
    QCOMPARE(child<QPushButton>(&s, u"btnSave"_s)->text(), u"保存(&S)"_s);
    QCOMPARE(child<QPushButton>(&s, u"btnBack"_s)->text(), u"返回(&X)"_s);
    QVERIFY(!child<QPushButton>(&s, u"btnPrint"_s)->isVisible());
    QCOMPARE(grid(&s)->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid(&s)->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid(&s)->palette().color(QPalette::AlternateBase), GridLook::Cream);

    click(&s, u"btnDelete"_s);
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(counter(&s), u"没有记录"_s);

    click(&s, u"btnBack"_s);
    QVERIFY(!s.isVisible());
}

void TestPatterns::addThenSave()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    click(&s, u"btnAdd"_s);
    QCOMPARE(s.editMode(), TformInheritBase::EditMode::Add);
    expectState(s, true);
    QCOMPARE(s.BGTName->text(), QString());
    type(s.BGTName, u"O'Brien 颜料"_s);
    type(s.BGTMemo, u"'; drop table x; --"_s);
    click(&s, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    expectState(s, false);
    QCOMPARE(counter(&s), u"记录：1/1"_s);
    QCOMPARE(goodsTypes(t.db()), QStringList{u"O'Brien 颜料|'; drop table x; --"_s});
    QCOMPARE(s.BGTName->text(), u"O'Brien 颜料"_s);

    // The saved row becomes current, also when it is not the first.
    click(&s, u"btnAdd"_s);
    QCOMPARE(s.BGTMemo->text(), QString());
    type(s.BGTName, u"水彩"_s);
    click(&s, u"btnSave"_s);
    QCOMPARE(counter(&s), u"记录：2/2"_s);
    QCOMPARE(s.BGTName->text(), u"水彩"_s);
    QCOMPARE(grid(&s)->currentIndex().data().toString(), u"水彩"_s);
    QCOMPARE(goodsTypes(t.db()), (QStringList{u"O'Brien 颜料|'; drop table x; --"_s, u"水彩|"_s}));
}

void TestPatterns::editSavesTheCurrentRow()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    for (const QString &name : {u"铅笔"_s, u"画纸"_s, u"颜料"_s})
        addGoodsType(t.db(), name);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(counter(&s), u"记录：1/3"_s);
    QCOMPARE(s.BGTName->text(), u"铅笔"_s);

    clickRow(grid(&s), 1);
    QCOMPARE(counter(&s), u"记录：2/3"_s);
    QCOMPARE(s.BGTName->text(), u"画纸"_s);
    QTest::keyClick(grid(&s), Qt::Key_Down);
    QCOMPARE(counter(&s), u"记录：3/3"_s);
    QCOMPARE(s.BGTName->text(), u"颜料"_s);
    QTest::keyClick(grid(&s), Qt::Key_Up);

    click(&s, u"btnEdit"_s);
    QCOMPARE(s.editMode(), TformInheritBase::EditMode::Edit);
    expectState(s, true);
    QCOMPARE(s.BGTName->text(), u"画纸"_s);
    retype(s.BGTName, u"素描纸"_s);
    type(s.BGTMemo, u"8开"_s);
    click(&s, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    expectState(s, false);
    QCOMPARE(counter(&s), u"记录：2/3"_s);
    QCOMPARE(s.BGTName->text(), u"素描纸"_s);
    QCOMPARE(goodsTypes(t.db()), (QStringList{u"铅笔|"_s, u"素描纸|8开"_s, u"颜料|"_s}));
}

void TestPatterns::requiredBoxEmptyIsRefused()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    click(&s, u"btnAdd"_s);
    type(s.BGTMemo, u"无名"_s);
    click(&s, u"btnSave"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().text, NameMissing);
    expectState(s, true);
    QCOMPARE(s.editMode(), TformInheritBase::EditMode::Add);
    QCOMPARE(s.BGTMemo->text(), u"无名"_s);
    QCOMPARE(goodsTypes(t.db()), QStringList());
    QCOMPARE(counter(&s), u"没有记录"_s);

    // The refusal left nothing behind: the next save goes through.
    type(s.BGTName, u"油画棒"_s);
    click(&s, u"btnSave"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(goodsTypes(t.db()), QStringList{u"油画棒|无名"_s});
    QCOMPARE(counter(&s), u"记录：1/1"_s);
}

void TestPatterns::cancelShowsTheRowAgain()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    addGoodsType(t.db(), u"铅笔"_s);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    click(&s, u"btnEdit"_s);
    retype(s.BGTName, u"钢笔"_s);
    click(&s, u"btnCancel"_s);
    expectState(s, false);
    QCOMPARE(s.BGTName->text(), u"铅笔"_s);

    click(&s, u"btnAdd"_s);
    QCOMPARE(s.BGTName->text(), QString());
    type(s.BGTName, u"毛笔"_s);
    click(&s, u"btnCancel"_s);
    QCOMPARE(s.BGTName->text(), u"铅笔"_s);
    QCOMPARE(counter(&s), u"记录：1/1"_s);
    QCOMPARE(goodsTypes(t.db()), QStringList{u"铅笔|"_s});
    QVERIFY(prompts.shown().isEmpty());
}

void TestPatterns::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestPatterns::deleteAsksFirst()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, yes);
    TestDb t(backend);
    addGoodsType(t.db(), u"铅笔"_s);
    addGoodsType(t.db(), u"画纸"_s);
    ScriptedPrompts prompts;
    prompts.answers = {yes};
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    clickRow(grid(&s), 1);
    click(&s, u"btnDelete"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Question);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().text, u"确定要删除吗?"_s);
    expectState(s, false);
    if (yes) {
        QCOMPARE(goodsTypes(t.db()), QStringList{u"铅笔|"_s});
        QCOMPARE(counter(&s), u"记录：1/1"_s);
        QCOMPARE(s.BGTName->text(), u"铅笔"_s);
    } else {
        QCOMPARE(goodsTypes(t.db()), (QStringList{u"铅笔|"_s, u"画纸|"_s}));
        QCOMPARE(counter(&s), u"记录：2/2"_s);
        QCOMPARE(s.BGTName->text(), u"画纸"_s);
    }
}

void TestPatterns::deleteRefusedWhileReferenced()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    const QVariant key = addGoodsType(t.db(), u"颜料"_s);
    t.db().exec(u"insert into BGoodsList (BGLCode, BGLName, BGLType) values (?, ?, ?)"_s,
                {u"001"_s, u"水粉颜料"_s, key});
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    click(&s, u"btnDelete"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().text, InUse);
    QCOMPARE(goodsTypes(t.db()), QStringList{u"颜料|"_s});

    // Once nothing refers to it, it goes after the question.
    t.db().exec(u"delete from BGoodsList"_s);
    prompts.clear();
    click(&s, u"btnDelete"_s);
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(goodsTypes(t.db()), QStringList());
    QCOMPARE(counter(&s), u"没有记录"_s);
    QCOMPARE(s.BGTName->text(), QString());
}

void TestPatterns::databaseErrorDuringSave()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    refuse(t, u"insert"_s, u"BGoodsType"_s, u"new.BGTName = 'boom'"_s, u"type rejected"_s);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    click(&s, u"btnAdd"_s);
    type(s.BGTName, u"boom"_s);
    click(&s, u"btnSave"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Error);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QVERIFY2(prompts.shown().first().text.contains(u"type rejected"_s),
             qPrintable(prompts.shown().first().text));
    expectState(s, true);
    QCOMPARE(s.editMode(), TformInheritBase::EditMode::Add);
    QCOMPARE(s.BGTName->text(), u"boom"_s);
    QCOMPARE(goodsTypes(t.db()), QStringList());
    QVERIFY(!t.db().inTransaction());

    retype(s.BGTName, u"颜料"_s);
    click(&s, u"btnSave"_s);
    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(goodsTypes(t.db()), QStringList{u"颜料|"_s});
    QCOMPARE(counter(&s), u"记录：1/1"_s);
}

void TestPatterns::queryOpensOnToday()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    const QDate today(2024, 3, 5);
    t.db().setClock([today] { return QDateTime(today, QTime(10, 0)); });
    addBill(t.db(), u"A"_s, u"1"_s, QDateTime(today.addDays(-1), QTime(23, 59, 59)));
    addBill(t.db(), u"B"_s, u"0.1"_s, QDateTime(today, QTime(0, 0)));
    addBill(t.db(), u"C"_s, u"0.2"_s, QDateTime(today, QTime(23, 59, 59)));
    addBill(t.db(), u"D"_s, u"5"_s, QDateTime(today.addDays(1), QTime(0, 0)));
    ScriptedPrompts prompts;

    QPointer<TformBillSearchProbe> s = new TformBillSearchProbe;
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(s->findChild<QDateEdit *>(u"dtBegin"_s)->date(), today);
    QCOMPARE(s->findChild<QDateEdit *>(u"dtEnd"_s)->date(), today);
    QCOMPARE(s->searches, 1);
    QCOMPARE(shownBills(s), (QStringList{u"B"_s, u"C"_s}));
    QCOMPARE(footerText(s, 0), u"合计:"_s);
    QCOMPARE(footerText(s, 1), u"￥0.30"_s);
    QCOMPARE(s->findChild<QLabel *>(u"StatusBar1Panel1"_s)->text(), u"说明："_s);
    QCOMPARE(s->findChild<QLabel *>(u"StatusBar1Panel2"_s)->text(), QString());
    auto *tabs = s->findChild<QTabWidget *>(u"pctmp"_s);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), u"记录"_s);
    QVERIFY(!child<QPushButton>(s, u"btnPrint"_s)->isVisible());

    // Shown again (brought forward): the conditions stay and nothing runs by itself.
    s->findChild<QDateEdit *>(u"dtBegin"_s)->setDate(today.addDays(-7));
    s->hide();
    s->show();
    QCOMPARE(s->searches, 1);
    QCOMPARE(s->findChild<QDateEdit *>(u"dtBegin"_s)->date(), today.addDays(-7));
    QVERIFY(prompts.shown().isEmpty());

    click(s, u"btnClose"_s);
    QTRY_VERIFY(s.isNull());
}

void TestPatterns::queryPeriodIsHalfOpen_data()
{
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QString>("total");

    QTest::newRow("the day, from midnight to its last second")
        << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QStringList{u"B"_s, u"C"_s} << u"￥0.30"_s;
    QTest::newRow("the day before") << QDate(2024, 3, 4) << QDate(2024, 3, 4) << QStringList{u"A"_s}
                                    << u"￥1.00"_s;
    QTest::newRow("two days") << QDate(2024, 3, 4) << QDate(2024, 3, 5) << QStringList{u"A"_s, u"B"_s, u"C"_s}
                              << u"￥1.30"_s;
    QTest::newRow("the next midnight belongs to the next day")
        << QDate(2024, 3, 6) << QDate(2024, 3, 6) << QStringList{u"D"_s} << u"￥5.00"_s;
    QTest::newRow("nothing") << QDate(2024, 3, 7) << QDate(2024, 3, 9) << QStringList() << u"￥0.00"_s;
}

void TestPatterns::queryPeriodIsHalfOpen()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QStringList, bills);
    QFETCH(QString, total);

    TestDb t(backend);
    const QDate today(2024, 3, 5);
    t.db().setClock([today] { return QDateTime(today, QTime(10, 0)); });
    addBill(t.db(), u"A"_s, u"1"_s, QDateTime(today.addDays(-1), QTime(23, 59, 59)));
    addBill(t.db(), u"B"_s, u"0.1"_s, QDateTime(today, QTime(0, 0)));
    addBill(t.db(), u"C"_s, u"0.2"_s, QDateTime(today, QTime(23, 59, 59)));
    addBill(t.db(), u"D"_s, u"5"_s, QDateTime(today.addDays(1), QTime(0, 0)));
    ScriptedPrompts prompts;

    QPointer<TformBillSearchProbe> s = new TformBillSearchProbe;
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    s->findChild<QDateEdit *>(u"dtBegin"_s)->setDate(begin);
    s->findChild<QDateEdit *>(u"dtEnd"_s)->setDate(end);
    click(s, u"btnSearch"_s);
    QCOMPARE(s->searches, 2);
    QCOMPARE(shownBills(s), bills);
    QCOMPARE(footerText(s, 1), total);
    QVERIFY(prompts.shown().isEmpty());
    s->close();
    QTRY_VERIFY(s.isNull());
}

void TestPatterns::queryLivesInTheMainWindow()
{
    ONLY_ON_BACKEND("sqlite");
    TestDb t(u"sqlite"_s);
    ScriptedPrompts prompts;
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QPointer<TformBillSearchProbe> s = new TformBillSearchProbe;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(s);
    frame->show();
    QTRY_VERIFY(frame->isMaximized());
    QCOMPARE(s->searches, 1);

    click(s, u"btnClose"_s);
    QTRY_VERIFY(frame.isNull());
    QVERIFY(s.isNull());
    QVERIFY(area.subWindowList().isEmpty());
    QVERIFY(prompts.shown().isEmpty());
}

void TestPatterns::closingAnEditAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("discard");
    for (const QString &way : {u"btnBack"_s, u"Escape"_s, u"close box"_s}) {
        for (const bool adding : {true, false}) {
            for (const bool discard : {false, true}) {
                const QString tag =
                    way + (adding ? u" adding"_s : u" editing"_s) + (discard ? u" discarded"_s : u" kept"_s);
                QTest::newRow(qPrintable(tag)) << way << adding << discard;
            }
        }
    }
}

void TestPatterns::closingAnEditAsksFirst()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, way);
    QFETCH(bool, adding);
    QFETCH(bool, discard);
    TestDb t(backend);
    addGoodsType(t.db(), u"铅笔"_s);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    const auto close = [&] {
        if (way == u"btnBack"_s)
            click(&s, u"btnBack"_s);
        else if (way == u"Escape"_s)
            QTest::keyClick(s.focusWidget() ? s.focusWidget() : static_cast<QWidget *>(&s), Qt::Key_Escape);
        else
            s.windowHandle()->close(); // as the window's close box does
    };

    click(&s, adding ? u"btnAdd"_s : u"btnEdit"_s);
    retype(s.BGTName, u"钢笔"_s);
    s.BGTName->setFocus();
    prompts.answers = {discard};
    close();
    QCOMPARE(prompts.shown().size(), 1);
    QVERIFY(prompts.shown().first().question);
    QVERIFY(!prompts.shown().first().defaultYes);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().text, TformInheritBase::DiscardQuestion);
    QCOMPARE(s.isVisible(), !discard);
    if (!discard) {
        // Still editing what was typed.
        QVERIFY(s.isEditing());
        QCOMPARE(s.BGTName->text(), u"钢笔"_s);
    }
    QCOMPARE(goodsTypes(t.db()), QStringList{u"铅笔|"_s});

    // Browsing, there is nothing to lose.
    if (!discard) {
        click(&s, u"btnCancel"_s);
        close();
        QVERIFY(!s.isVisible());
        QCOMPARE(prompts.shown().size(), 1);
    }
}

void TestPatterns::boxesTakeTheirColumnsLimit()
{
    // The probe gives its boxes no limit of their own: the base takes them from their columns, so a
    // name past its limit cannot be typed and what can be is stored whole on either database.
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.BGTName->maxLength(), TextLimit::Name);
    QCOMPARE(s.BGTMemo->maxLength(), TextLimit::Memo);
    click(&s, u"btnAdd"_s);
    type(s.BGTName, QString(TextLimit::Name + 1, QChar(u'字')));
    QCOMPARE(s.BGTName->text().size(), TextLimit::Name);
    click(&s, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(goodsTypes(t.db()), QStringList{QString(TextLimit::Name, QChar(u'字')) + u"|"_s});

    // What a box cannot stop (a text set by the program or another screen) the save refuses.
    QCOMPARE(GoodsOps::saveGoodsType(t.db(), {}, {QString(TextLimit::Name + 1, QChar(u'字')), {}}).refusal,
             u"类型名称太长，最多 %1 个字"_s.arg(TextLimit::Name));
    QCOMPARE(goodsTypes(t.db()).size(), 1);
}

void TestPatterns::footerBandOnlyWithTotals()
{
    ONLY_ON_BACKEND("sqlite");
    TestDb t(u"sqlite"_s);
    ScriptedPrompts prompts;
    TformGoodsTypeProbe list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(!list.findChild<FooterGrid *>()->footer()->isVisible());

    TformBillSearchProbe search;
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    QVERIFY(search.findChild<FooterGrid *>()->footer()->isVisible());
}

void TestPatterns::columnsFitTheirContents()
{
    NOT_PER_BACKEND();
    QSqlRecord shape;
    shape.append(QSqlField(u"CCMNO"_s, QMetaType(QMetaType::QString)));
    shape.append(QSqlField(u"CCMCashTime"_s, QMetaType(QMetaType::QDateTime)));
    shape.append(QSqlField(u"BMLName"_s, QMetaType(QMetaType::QString)));
    shape.append(QSqlField(u"CCMMemo"_s, QMetaType(QMetaType::QString)));
    QSqlRecord row = shape;
    row.setValue(0, u"20261212001"_s);
    row.setValue(1, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    row.setValue(2, u"欧阳"_s);
    row.setValue(3, QString(3 * GridLook::WidestColumnChars, QChar(u'字')));

    QTableView view;
    GridLook::apply(&view);
    GridModel model;
    model.setColumns({{u"CCMNO"_s, u"单号"_s},
                      {u"CCMCashTime"_s, u"收银时间"_s},
                      {u"BMLName"_s, u"学生姓名(一个较长的标题)"_s},
                      {u"CCMMemo"_s, u"备注"_s}});
    view.setModel(&model);
    view.resize(1200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    model.setRecords({row});
    // A column the screen sized keeps its width.
    view.horizontalHeader()->resizeSection(0, 60);

    const QFontMetrics fm = view.fontMetrics();
    const QHeaderView *header = view.horizontalHeader();
    QTRY_VERIFY(header->sectionSize(1) >= fm.horizontalAdvance(u"2026-12-12 09:00:00"_s));
    QCOMPARE(model.index(0, 1).data().toString(), u"2026-12-12 09:00:00"_s);
    // The title counts when it is wider than the values.
    QVERIFY(header->sectionSize(2) >= fm.horizontalAdvance(u"学生姓名(一个较长的标题)"_s));
    // A long text stops at the widest a column is made.
    const int widest = fm.horizontalAdvance(u"字"_s) * GridLook::WidestColumnChars;
    QVERIFY(header->sectionSize(3) <= widest);
    QVERIFY(header->sectionSize(3) > widest / 2);
    QCOMPARE(header->sectionSize(0), 60);

    // The operator's width stays when the rows are read again; the others follow the new values.
    view.horizontalHeader()->resizeSection(2, 300);
    row.setValue(1, QDateTime(QDate(2026, 1, 2), QTime(10, 11, 12)));
    model.setRecords({row});
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(header->sectionSize(2), 300);
    QCOMPARE(header->sectionSize(0), 60);
    QVERIFY(header->sectionSize(1) >= fm.horizontalAdvance(u"2026-01-02 10:11:12"_s));
}

QTEST_MAIN(TestPatterns)
#include "tst_patterns.moc"
