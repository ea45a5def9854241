#include "students/studentscreens.h"
#include "students/tformcardtype.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

void select(QWidget *screen, const QVariant &key)
{
    QVERIFY(selectRow(screen, u"BCTNO"_s, key));
}

QStringList shownRows(QWidget *screen)
{
    return rowTexts(grid(screen));
}

QVariant addGrade(TformDbMain &db, const QString &name, const QString &goods, const QString &service)
{
    return db.scalar(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate, BCTMemo) "
                     u"values (?, ?, ?, ?) returning BCTNO"_s,
                     {name, *Money::parse(goods), *Money::parse(service), QString()});
}

void fill(QWidget *screen, const QString &name, const QString &goods, const QString &service,
          const QString &memo)
{
    child<QLineEdit>(screen, u"BCTName"_s)->setText(name);
    child<QLineEdit>(screen, u"BCTGoodsRate"_s)->setText(goods);
    child<QLineEdit>(screen, u"BCTServiceRate"_s)->setText(service);
    child<QLineEdit>(screen, u"BCTMemo"_s)->setText(memo);
}

qint64 count(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

} // namespace

class TestCardType : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void registration();
    void saveRefusals_data();
    void saveRefusals();
    void addAndEdit();
    void rateBoxes_data();
    void rateBoxes();
    void deleteRule_data();
    void deleteRule();
};

void TestCardType::registration()
{
    NOT_PER_BACKEND();
    registerStudentScreens();
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformCardType"_s);
    QVERIFY(entry);
    QCOMPARE(entry->opening, ScreenRegistry::Opening::Modal);
    std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
    QVERIFY(qobject_cast<TformCardType *>(screen.get()));
    QCOMPARE(screen->windowTitle(), u"学员等级设置"_s);
}

void TestCardType::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("saved");
    auto row = [&](const char *what, const QString &name, const QString &goods, const QString &service,
                   bool saved) { QTest::newRow(what) << name << goods << service << saved; };
    row("no name", QString(), u"90"_s, u"80"_s, false);
    row("blank name", u"   "_s, u"90"_s, u"80"_s, false);
    row("no goods rate", u"金卡"_s, QString(), u"80"_s, false);
    row("no course rate", u"金卡"_s, u"90"_s, QString(), false);
    row("nothing", QString(), QString(), QString(), false);
    row("a pasted lone point", u"金卡"_s, u"."_s, u"80"_s, false);
    row("empty memo is fine", u"金卡"_s, u"90"_s, u"80"_s, true);
}

void TestCardType::saveRefusals()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, name);
    QFETCH(QString, goods);
    QFETCH(QString, service);
    QFETCH(bool, saved);

    TestDb t(backend);
    ScriptedPrompts prompts;
    TformCardType f;
    f.show();
    press(&f, u"btnAdd"_s);
    fill(&f, name, goods, service, QString());
    press(&f, u"btnSave"_s);

    QCOMPARE(count(t.db(), u"select count(*) from BCardType"_s), saved ? 1 : 0);
    QCOMPARE(editing(&f), !saved);
    if (saved) {
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(counter(&f), u"记录：1/1"_s);
        return;
    }
    QCOMPARE(prompts.texts(), QStringList{u"名称、折扣不能为空！  "_s});
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(counter(&f), u"没有记录"_s);
}

// Rates go in exactly as typed; names as typed, duplicates allowed; an edit changes its own row only.
void TestCardType::addAndEdit()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    const QVariant first = addGrade(t.db(), u"普通卡"_s, u"100"_s, u"100"_s);
    ScriptedPrompts prompts;
    TformCardType f;
    f.show();
    QCOMPARE(f.windowTitle(), u"学员等级设置"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BCTName"_s)->text(), u"普通卡"_s);
    QVERIFY(child<QLineEdit>(&f, u"BCTName"_s)->isReadOnly());

    press(&f, u"btnAdd"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BCTName"_s)->text(), QString());
    QCOMPARE(child<QLineEdit>(&f, u"BCTGoodsRate"_s)->text(), QString());
    fill(&f, u"O'Brien 卡"_s, u"85.5"_s, u"0"_s, u"'; drop table BCardType; --"_s);
    press(&f, u"btnSave"_s);
    press(&f, u"btnAdd"_s);
    fill(&f, u"普通卡"_s, u"120"_s, u"99.9999"_s, QString());
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(counter(&f), u"记录：3/3"_s);
    QVERIFY(!editing(&f));

    const QAbstractItemModel *m = rowsOf(&f);
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"名称"_s, u"商品(%)"_s, u"课程(%)"_s, u"备注"_s}));
    QCOMPARE(shownRows(&f),
             (QStringList{u"普通卡|100|100|"_s, u"O'Brien 卡|85.5|0|'; drop table BCardType; --"_s,
                          u"普通卡|120|99.9999|"_s}));

    const QList<QSqlRecord> stored = t.db().rows(
        u"select BCTName, BCTGoodsRate, BCTServiceRate, BCTMemo from BCardType where BCTName = ?"_s,
        {u"O'Brien 卡"_s});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(Money::fromVariant(stored.first().value(1)), *Money::parse(u"85.5"));
    QCOMPARE(Money::fromVariant(stored.first().value(2)), Money());
    QCOMPARE(stored.first().value(3).toString(), u"'; drop table BCardType; --"_s);

    select(&f, first);
    press(&f, u"btnEdit"_s);
    child<QLineEdit>(&f, u"BCTServiceRate"_s)->setText(u"90"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(shownRows(&f).first(), u"普通卡|100|90|"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BCTServiceRate"_s)->text(), u"90"_s);
    QCOMPARE(count(t.db(), u"select count(*) from BCardType where BCTServiceRate = 90"_s), 1);

    // Cancel writes nothing.
    press(&f, u"btnEdit"_s);
    child<QLineEdit>(&f, u"BCTName"_s)->setText(u"改了"_s);
    press(&f, u"btnCancel"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BCTName"_s)->text(), u"普通卡"_s);
    QCOMPARE(count(t.db(), u"select count(*) from BCardType where BCTName = ?"_s, {u"改了"_s}), 0);
}

void TestCardType::rateBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    for (const QString &box : {u"BCTGoodsRate"_s, u"BCTServiceRate"_s}) {
        const QString b = box + u": "_s;
        QTest::newRow(qPrintable(b + u"point into an empty box"_s)) << box << u"."_s << u"0."_s;
        QTest::newRow(qPrintable(b + u"second point ignored"_s)) << box << u"9.5."_s << u"9.5"_s;
        QTest::newRow(qPrintable(b + u"zero then eight"_s)) << box << u"08"_s << u"8"_s;
        QTest::newRow(qPrintable(b + u"letters refused"_s)) << box << u"8a0%"_s << u"80"_s;
    }
}

void TestCardType::rateBoxes()
{
    ONLY_ON_BACKEND("sqlite");
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    TestDb t(u"sqlite"_s);
    TformCardType f;
    f.show();
    press(&f, u"btnAdd"_s);
    auto *edit = child<QLineEdit>(&f, box);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), expected);
}

void TestCardType::deleteRule_data()
{
    QTest::addColumn<int>("cardUse");    // -1: no student holds the grade
    QTest::addColumn<int>("cardNotDel"); // the holder's card state
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("deleted");
    const QStringList refused{u"不能删除,已有学员办了此类型的卡!  "_s};
    const QStringList asked{u"确定要删除吗?"_s};
    auto row = [&](const char *what, int use, int notDel, bool answer, const QStringList &texts,
                   bool deleted) { QTest::newRow(what) << use << notDel << answer << texts << deleted; };
    row("held by an active card", 1, 1, true, refused, false);
    row("held by a lost card", 0, 1, true, refused, false);
    row("held by a deleted student", 0, 0, true, refused, false);
    row("free, answered No", -1, 0, false, asked, false);
    row("free, answered Yes", -1, 0, true, asked, true);
}

void TestCardType::deleteRule()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, cardUse);
    QFETCH(int, cardNotDel);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, deleted);

    TestDb t(backend);
    const QVariant other = addGrade(t.db(), u"普通卡"_s, u"100"_s, u"100"_s);
    const QVariant grade = addGrade(t.db(), u"金卡"_s, u"90"_s, u"80"_s);
    // A student of the other grade never blocks this one.
    t.db().exec(u"insert into BMemberList (BMLCardNO, BMLName, BMLCTNO) values (?, ?, ?)"_s,
                {u"1001"_s, u"张三"_s, other});
    if (cardUse >= 0)
        t.db().exec(u"insert into BMemberList (BMLCardNO, BMLName, BMLCTNO, BMLUse, BMLNotDel) "
                    u"values (?, ?, ?, ?, ?)"_s,
                    {u"1002"_s, u"李四"_s, grade, cardUse, cardNotDel});

    ScriptedPrompts prompts;
    prompts.answers = {answer};
    TformCardType f;
    f.show();
    select(&f, grade);
    press(&f, u"btnDelete"_s);

    QCOMPARE(prompts.texts(), texts);
    QCOMPARE(count(t.db(), u"select count(*) from BCardType where BCTNO = ?"_s, {grade}), deleted ? 0 : 1);
    QCOMPARE(count(t.db(), u"select count(*) from BCardType where BCTNO = ?"_s, {other}), 1);
    QCOMPARE(counter(&f), deleted ? u"记录：1/1"_s : u"记录：2/2"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BCTName"_s)->text(), deleted ? u"普通卡"_s : u"金卡"_s);
}

QTEST_MAIN(TestCardType)
#include "tst_cardtype.moc"
