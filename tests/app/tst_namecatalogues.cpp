#include "app/screens.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

// A catalogue that is a number, a name and a memo: the name is required, and a row something refers
// to stays.
struct Catalogue
{
    QString screen, title;
    QString table, key, name, memo; // columns
    QString memoText;               // as the operator types it into the memo box
    QStringList references;         // statements that refer to the row (bound to its key)
    QString inUse;                  // the refusal to delete a row referred to
};

const QList<Catalogue> &catalogues()
{
    static const QList<Catalogue> list{
        {u"TformServiceType"_s,
         u"专业项目类型"_s,
         u"BServiceType"_s,
         u"BSTNO"_s,
         u"BSTName"_s,
         u"BSTMemo"_s,
         u"素描、色彩\n'; drop table BServiceType; --"_s,
         {u"insert into BServiceList (BSLCode, BSLType) values ('C9', ?)"_s,
          u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (1, ?)"_s,
          u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) "
          u"values (1, ?, 2, '09:00:00', 'A1')"_s},
         u"不能删除,系统中已经存在此专业的课程或教师。 "_s},
        {u"TformGoodsType"_s,
         u"商品类型设置"_s,
         u"BGoodsType"_s,
         u"BGTNO"_s,
         u"BGTName"_s,
         u"BGTMemo"_s,
         u"'; drop table BGoodsType; --"_s,
         {u"insert into BGoodsList (BGLCode, BGLType) values ('G9', ?)"_s},
         u"不能删除,请先删除此类型的所有商品。 "_s},
    };
    return list;
}

std::unique_ptr<QWidget> openScreen(const Catalogue &c)
{
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(c.screen);
    if (!entry || entry->opening != ScreenRegistry::Opening::Modal)
        return {};
    std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
    screen->show();
    return screen;
}

qint64 count(TformDbMain &db, const Catalogue &c)
{
    requireIdentifier(c.table);
    return db.scalar(u"select count(*) from "_s + c.table).toLongLong();
}

// The stored name and memo of the only row.
QStringList stored(TformDbMain &db, const Catalogue &c)
{
    requireIdentifier(c.table);
    requireIdentifier(c.name);
    requireIdentifier(c.memo);
    QStringList out;
    for (const QSqlRecord &r : db.rows(u"select "_s + c.name + u", "_s + c.memo + u" from "_s + c.table))
        out << r.value(0).toString() + u'|' + r.value(1).toString();
    return out;
}

QVariant current(const QWidget *screen, const QString &field)
{
    const QModelIndex at = grid(screen)->currentIndex();
    return at.isValid() ? rowsOf(screen)->value(at.row(), field) : QVariant();
}

void expectNameMissing(ScriptedPrompts &prompts)
{
    QCOMPARE(prompts.texts(), QStringList{u"名称不能为空！  "_s});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    // These screens' one refusal comes under "提示", not the usual "系统提示".
    QCOMPARE(prompts.shown().first().caption, u"提示"_s);
    prompts.clear();
}

} // namespace

// The catalogues that are a name and a memo behave alike: adding, editing, the required name, and
// deleting only what nothing refers to.
class TestNameCatalogues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerAllScreens(); }
    void cleanup() { noWindowLeft(); }

    void addAndEdit_data()
    {
        QTest::addColumn<int>("at"); // in catalogues()
        for (int at = 0; at < catalogues().size(); ++at)
            QTest::newRow(qPrintable(catalogues()[at].screen)) << at;
    }
    void addAndEdit()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, at);
        const Catalogue &c = catalogues()[at];
        TestDb t(backend);
        ScriptedPrompts prompts;
        const auto s = openScreen(c);
        QVERIFY2(s, qPrintable(c.screen));
        QCOMPARE(s->windowTitle(), c.title);
        QCOMPARE(columnTitles(grid(s.get())), (QStringList{u"名称"_s, u"说明"_s}));
        QCOMPARE(counter(s.get()), u"没有记录"_s);

        // A memo without a name is refused, and what was typed stays for the operator to finish.
        press(s.get(), u"btnAdd"_s);
        type(child(s.get(), u"edtMemo"_s), c.memoText);
        press(s.get(), u"btnSave"_s);
        expectNameMissing(prompts);
        QCOMPARE(count(t.db(), c), 0);
        QVERIFY(editing(s.get()));

        // Quotes and statement text are data.
        const QString name = u"O'Brien \"画材\"'); drop table "_s + c.table + u"; --"_s;
        retype(s.get(), u"edtName"_s, name);
        press(s.get(), u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(stored(t.db(), c), QStringList{name + u'|' + c.memoText});
        QVERIFY(!editing(s.get()));
        QCOMPARE(counter(s.get()), u"记录：1/1"_s);
        QCOMPARE(current(s.get(), c.name).toString(), name);
        QCOMPARE(child<QLineEdit>(s.get(), u"edtName"_s)->text(), name);
        QVERIFY(child<QLineEdit>(s.get(), u"edtName"_s)->isReadOnly());

        // An edit rewrites the row in place and keeps the memo.
        press(s.get(), u"btnEdit"_s);
        retype(s.get(), u"edtName"_s, u"油画"_s);
        press(s.get(), u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(stored(t.db(), c), QStringList{u"油画|"_s + c.memoText});
        QCOMPARE(current(s.get(), c.name).toString(), u"油画"_s);
        QCOMPARE(counter(s.get()), u"记录：1/1"_s);

        // Nor may an edit empty the name; cancel shows the row as stored.
        press(s.get(), u"btnEdit"_s);
        retype(s.get(), u"edtName"_s, QString());
        press(s.get(), u"btnSave"_s);
        expectNameMissing(prompts);
        QCOMPARE(stored(t.db(), c), QStringList{u"油画|"_s + c.memoText});
        press(s.get(), u"btnCancel"_s);
        QCOMPARE(child<QLineEdit>(s.get(), u"edtName"_s)->text(), u"油画"_s);
        QVERIFY(!editing(s.get()));
    }

    void deleteRules_data()
    {
        QTest::addColumn<int>("at");        // in catalogues()
        QTest::addColumn<int>("reference"); // in the catalogue's references; -1: nothing refers to the row
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("deleted");
        for (int at = 0; at < catalogues().size(); ++at) {
            const QString row = catalogues()[at].screen + u", "_s;
            for (int r = 0; r < catalogues()[at].references.size(); ++r)
                QTest::newRow(
                    qPrintable(row + u"held by "_s + catalogues()[at].references[r].section(u' ', 2, 2)))
                    << at << r << true << false;
            QTest::newRow(qPrintable(row + u"unused, Yes"_s)) << at << -1 << true << true;
            QTest::newRow(qPrintable(row + u"unused, No"_s)) << at << -1 << false << false;
        }
    }
    void deleteRules()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, at);
        QFETCH(int, reference);
        QFETCH(bool, answer);
        QFETCH(bool, deleted);
        const Catalogue &c = catalogues()[at];
        TestDb t(backend);
        requireIdentifier(c.table);
        requireIdentifier(c.key);
        requireIdentifier(c.name);
        const QString insert =
            u"insert into "_s + c.table + u" ("_s + c.name + u") values (?) returning "_s + c.key;
        // The other row is never in the way.
        const QVariant other = t.db().scalar(insert, {u"素描"_s});
        const QVariant target = t.db().scalar(insert, {u"书法"_s});
        if (reference >= 0)
            t.db().exec(c.references[reference], {target});

        ScriptedPrompts prompts;
        prompts.answers = {answer};
        const auto s = openScreen(c);
        QVERIFY2(s, qPrintable(c.screen));
        QVERIFY(selectRow(s.get(), c.key, target));
        press(s.get(), u"btnDelete"_s);

        QCOMPARE(prompts.shown().size(), 1);
        const Prompt::Shown shown = prompts.shown().first();
        QCOMPARE(shown.caption, u"系统提示"_s);
        if (reference >= 0) {
            QCOMPARE(shown.text, c.inUse);
            QCOMPARE(shown.icon, Prompt::Icon::Warning);
        } else {
            QCOMPARE(shown.text, u"确定要删除吗?"_s);
            QCOMPARE(shown.icon, Prompt::Icon::Question);
        }
        const QString byKey = u"select count(*) from "_s + c.table + u" where "_s + c.key + u" = ?"_s;
        QCOMPARE(t.db().scalar(byKey, {target}).toLongLong(), deleted ? 0 : 1);
        QCOMPARE(t.db().scalar(byKey, {other}).toLongLong(), 1);
        QCOMPARE(rowsOf(s.get())->rowCount(), deleted ? 1 : 2);
        QCOMPARE(rowsOf(s.get())->findRow(c.key, target) >= 0, !deleted);
        QVERIFY(counter(s.get()).startsWith(u"记录："_s));
        QCOMPARE(counter(s.get()).section(u'/', 1), deleted ? u"1"_s : u"2"_s);
    }
};

QTEST_MAIN(TestNameCatalogues)
#include "tst_namecatalogues.moc"
