#include "inventory/goodsops.h"
#include "inventory/inventoryscreens.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/textlimits.h"
#include "tests/fixtures/typing.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

// Two goods types, two goods of the first type and two suppliers. The second article and the first
// supplier are in use (a receipt with its line, a consumption, a sale line); the second type, the first
// article and the second supplier are referred to by nothing. The second article and the second supplier
// keep initials the operator shortened.
void seed(TformDbMain &db)
{
    db.exec(u"insert into BGoodsType (BGTName, BGTMemo) values (?, ?)"_s, {u"颜料"_s, u"水彩与油画"_s});
    db.exec(u"insert into BGoodsType (BGTName, BGTMemo) values (?, ?)"_s, {u"画笔"_s, QString()});
    const QVariant paint = db.scalar(u"select BGTNO from BGoodsType where BGTName = ?"_s, {u"颜料"_s});
    struct Goods
    {
        const char16_t *code, *name, *spelling, *price, *priceIn, *rate, *rateType, *stock;
    };
    for (const Goods &g : {Goods{u"G001", u"水彩颜料", u"SCYL", u"35.5", u"20", u"2", u"元", u"5"},
                           Goods{u"G002", u"油画颜料", u"YH", u"12", u"8.25", u"10", u"%", u"3"}})
        db.exec(u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, "
                u"BGLPriceIn, BGLRate, BGLRateType, BGLStockpile) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {QString::fromUtf16(g.code), QString::fromUtf16(g.name), QString::fromUtf16(g.spelling),
                 paint, u"盒"_s, *Money::parse(QStringView(g.price)), *Money::parse(QStringView(g.priceIn)),
                 *Money::parse(QStringView(g.rate)), QString::fromUtf16(g.rateType),
                 *Money::parse(QStringView(g.stock))});
    db.exec(u"insert into BProviderList (BPLName, BPLSpelling, BPLLinkman) values (?, ?, ?)"_s,
            {u"美术用品公司"_s, u"MSYPGS"_s, u"王经理"_s});
    db.exec(u"insert into BProviderList (BPLName, BPLSpelling, BPLLinkman) values (?, ?, ?)"_s,
            {u"文具批发"_s, u"WJ"_s, u"李女士"_s});

    const QVariant used = db.scalar(u"select BGLNO from BGoodsList where BGLCode = ?"_s, {u"G002"_s});
    const QVariant firm =
        db.scalar(u"select BPLNO from BProviderList where BPLName = ?"_s, {u"美术用品公司"_s});
    const QVariant receipt =
        db.scalar(u"insert into GStockMain (GSMPLNO) values (?) returning GSMNO"_s, {firm});
    db.exec(u"insert into GStockDetail (GSDSMNO, GSDGLNO) values (?, ?)"_s, {receipt, used});
    db.exec(u"insert into GUse (GUSGLNO) values (?)"_s, {used});
    db.exec(u"insert into CCashGoods (CCGGLNO) values (?)"_s, {used});
}

std::unique_ptr<QDialog> openScreen(const QString &screen)
{
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
    if (!entry)
        return {};
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(entry->create(nullptr, 0)));
    if (dialog)
        dialog->show();
    return dialog;
}

QLineEdit *edit(QWidget *screen, const QString &name)
{
    return child<QLineEdit>(screen, name);
}

QVariant currentValue(QWidget *screen, const QString &field)
{
    const QModelIndex at = grid(screen)->currentIndex();
    return at.isValid() ? rowsOf(screen)->value(at.row(), field) : QVariant();
}

// The text the grid shows in the current row under field.
QString currentCell(QWidget *screen, const QString &field)
{
    const int column = rowsOf(screen)->fieldColumn(field);
    return rowsOf(screen)->index(grid(screen)->currentIndex().row(), column).data().toString();
}

void chooseType(QWidget *screen, const QString &name)
{
    auto *types = child<QComboBox>(screen, u"BGLType"_s);
    types->setCurrentIndex(types->findText(name));
}

// Fills the boxes an article cannot be saved without.
void fillGoods(QWidget *screen, const QString &code)
{
    typeText(edit(screen, u"BGLCode"_s), code);
    chooseType(screen, u"画笔"_s);
    typeText(edit(screen, u"BGLPrice"_s), u"3"_s);
    typeText(edit(screen, u"BGLPriceIn"_s), u"2"_s);
    typeText(edit(screen, u"BGLRate"_s), u"1"_s);
}

// An article G100 of the first type at 3 (bought at 2, 1 yuan commission), with one field set.
Outcome saveGoods(TformDbMain &db, QString GoodsOps::Goods::*field, const QString &text)
{
    GoodsOps::Goods g{u"G100"_s, u"画板"_s, db.scalar(u"select min(BGTNO) from BGoodsType"_s).toInt(),
                      u"块"_s,   u"3"_s,    u"2"_s,
                      u"1"_s,    u"元"_s,   u"HB"_s,
                      QString()};
    g.*field = text;
    return GoodsOps::saveGoods(db, {}, g);
}

// The amounts of an article, by column.
const std::pair<QString, QString GoodsOps::Goods::*> AmountBoxes[] = {
    {u"BGLPrice"_s, &GoodsOps::Goods::price},
    {u"BGLPriceIn"_s, &GoodsOps::Goods::priceIn},
    {u"BGLRate"_s, &GoodsOps::Goods::rate}};

// The texts the inventory's catalogues store.
QList<TextLimits::Stored<>> inventoryTexts()
{
    using GoodsOps::Goods, GoodsOps::GoodsType, GoodsOps::Provider;
    QList<TextLimits::Stored<>> out;
    TextLimits::addBoxes<GoodsType>(
        out, u"BGoodsType"_s, u"BGTNO"_s, u"type"_s,
        {{&GoodsType::name, u"类型名称"_s, 50, u"BGTName"_s},
         {&GoodsType::memo, u"说明"_s, 500, u"BGTMemo"_s}},
        [](TformDbMain &db, const std::monostate &, auto field, const QString &text) {
            GoodsType type{u"纸张"_s, {}};
            type.*field = text;
            return GoodsOps::saveGoodsType(db, {}, type).refusal;
        });
    TextLimits::addBoxes<Goods>(out, u"BGoodsList"_s, u"BGLNO"_s, u"goods"_s,
                                {{&Goods::code, u"商品编码"_s, 30, u"BGLCode"_s},
                                 {&Goods::name, u"商品名称"_s, 50, u"BGLName"_s},
                                 {&Goods::specs, u"单位"_s, 50, u"BGLSpecs"_s},
                                 {&Goods::spelling, u"字首拼音"_s, 50, u"BGLSpelling"_s},
                                 {&Goods::memo, u"备注"_s, 500, u"BGLMemo"_s}},
                                [](TformDbMain &db, const std::monostate &, auto field, const QString &text) {
                                    return saveGoods(db, field, text).refusal;
                                });
    TextLimits::addBoxes<Provider>(
        out, u"BProviderList"_s, u"BPLNO"_s, u"supplier"_s,
        {{&Provider::name, u"单位名称"_s, 50, u"BPLName"_s},
         {&Provider::linkman, u"联系人"_s, 50, u"BPLLinkman"_s},
         {&Provider::phoneCode, u"联系电话"_s, 30, u"BPLPhoneCode"_s},
         {&Provider::bank, u"开户行"_s, 50, u"BPLBank"_s},
         {&Provider::accounts, u"帐号"_s, 30, u"BPLAccounts"_s},
         {&Provider::address, u"地址"_s, 200, u"BPLAddress"_s},
         {&Provider::postcode, u"邮编"_s, 30, u"BPLPostcode"_s},
         {&Provider::email, u"电子邮箱"_s, 200, u"BPLEmail"_s},
         {&Provider::spelling, u"字首拼音"_s, 50, u"BPLSpelling"_s},
         {&Provider::memo, u"备注"_s, 500, u"BPLMemo"_s}},
        [](TformDbMain &db, const std::monostate &, auto field, const QString &text) {
            Provider p;
            p.name = u"纸业公司"_s;
            p.*field = text;
            return GoodsOps::saveProvider(db, {}, p).refusal;
        });
    return out;
}

} // namespace

class TestGoodsCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerInventoryScreens(); }
    void cleanup() { noWindowLeft(); }

    void screensOpenModally_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("goods types") << u"TformGoodsType"_s << u"商品类型设置"_s
                                     << QStringList{u"名称"_s, u"说明"_s};
        QTest::newRow("goods") << u"TformGoodsList"_s << u"商品资料设置"_s
                               << QStringList{u"商品编码"_s, u"名称"_s,     u"类型"_s, u"单位"_s,
                                              u"售价(元)"_s, u"进价(元)"_s, u"提成"_s, u"方式"_s};
        QTest::newRow("suppliers") << u"TformProviderList"_s << u"供应商资料设置"_s
                                   << QStringList{u"单位名称"_s, u"联系人"_s, u"联系电话"_s, u"地址"_s,
                                                  u"电子邮箱"_s};
    }
    void screensOpenModally()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, title);
        QFETCH(QStringList, columns);
        TestDb t(backend);
        seed(t.db());
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
        QVERIFY(entry);
        QCOMPARE(entry->opening, ScreenRegistry::Opening::Modal);
        ScriptedPrompts prompts;
        auto dialog = openScreen(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), title);
        QStringList shown;
        for (int c = 0; c < rowsOf(dialog.get())->columnCount(); ++c)
            shown << rowsOf(dialog.get())->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, columns);
        QCOMPARE(counter(dialog.get()), u"记录：1/2"_s);
        QVERIFY(prompts.shown().isEmpty());
    }

    // The code, the type, both prices and the commission are required; the name is not.
    void goodsSaveRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withType");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("priceIn");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("saved");
        QTest::newRow("code without name saved")
            << u"G100"_s << QString() << true << u"3"_s << u"2"_s << u"0"_s << true;
        QTest::newRow("name without code refused")
            << QString() << u"画板"_s << true << u"3"_s << u"2"_s << u"1"_s << false;
        QTest::newRow("no type to choose refused")
            << u"G100"_s << u"画板"_s << false << u"3"_s << u"2"_s << u"1"_s << false;
        QTest::newRow("no price refused")
            << u"G100"_s << u"画板"_s << true << QString() << u"2"_s << u"1"_s << false;
        QTest::newRow("no purchase price refused")
            << u"G100"_s << u"画板"_s << true << u"3"_s << QString() << u"1"_s << false;
        QTest::newRow("no commission refused")
            << u"G100"_s << u"画板"_s << true << u"3"_s << u"2"_s << QString() << false;
    }
    void goodsSaveRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, withType);
        QFETCH(QString, price);
        QFETCH(QString, priceIn);
        QFETCH(QString, rate);
        QFETCH(bool, saved);
        TestDb t(backend);
        if (withType)
            t.db().exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"画笔"_s});
        ScriptedPrompts prompts;
        auto s = openScreen(u"TformGoodsList"_s);
        QCOMPARE(counter(s.get()), u"没有记录"_s);

        press(s.get(), u"btnAdd"_s);
        typeText(edit(s.get(), u"BGLCode"_s), code);
        typeText(edit(s.get(), u"BGLName"_s), name);
        typeText(edit(s.get(), u"BGLPrice"_s), price);
        typeText(edit(s.get(), u"BGLPriceIn"_s), priceIn);
        typeText(edit(s.get(), u"BGLRate"_s), rate);
        press(s.get(), u"btnSave"_s);

        const qint64 stored = t.db().scalar(u"select count(*) from BGoodsList"_s).toLongLong();
        if (saved) {
            QVERIFY(prompts.shown().isEmpty());
            QCOMPARE(stored, 1);
            QCOMPARE(t.db().scalar(u"select BGLCode from BGoodsList"_s).toString(), code);
            QCOMPARE(counter(s.get()), u"记录：1/1"_s);
            QVERIFY(!child<QPushButton>(s.get(), u"btnSave"_s)->isEnabled());
            QVERIFY(edit(s.get(), u"BGLCode"_s)->isReadOnly());
        } else {
            QCOMPARE(prompts.shown().size(), 1);
            QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
            QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
            QCOMPARE(prompts.shown().first().text, u"名称、类型、价格、提成不能为空！  "_s);
            QCOMPARE(stored, 0);
            // Still editing, with what was typed.
            QVERIFY(child<QPushButton>(s.get(), u"btnSave"_s)->isEnabled());
            QCOMPARE(edit(s.get(), u"BGLName"_s)->text(), name);
        }
    }

    void nameRequired_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("otherBox");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("warning");
        QTest::newRow("supplier") << u"TformProviderList"_s << u"BProviderList"_s << u"BPLLinkman"_s
                                  << u"系统提示"_s << u"单位名称不能为空！  "_s;
    }
    void nameRequired()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, otherBox);
        QFETCH(QString, caption);
        QFETCH(QString, warning);
        TestDb t(backend);
        seed(t.db());
        requireIdentifier(table);
        const qint64 before = t.db().scalar(u"select count(*) from "_s + table).toLongLong();
        ScriptedPrompts prompts;
        auto s = openScreen(screen);
        press(s.get(), u"btnAdd"_s);
        typeText(edit(s.get(), otherBox), u"只有备注"_s);
        press(s.get(), u"btnSave"_s);

        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QCOMPARE(prompts.shown().first().text, warning);
        QCOMPARE(t.db().scalar(u"select count(*) from "_s + table).toLongLong(), before);
        QVERIFY(child<QPushButton>(s.get(), u"btnSave"_s)->isEnabled());
        QCOMPARE(prompts.shown().first().caption, caption);
    }

    // One row per table whose rows block a delete, and the unused rows that go after the question.
    void deleteRules_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("target");    // selects the row's key
        QTest::addColumn<QString>("reference"); // inserts a row that refers to the key, or nothing
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("warning"); // the refusal, or empty when the question is asked
        QTest::addColumn<bool>("kept");

        const QString goods = u"select BGLNO from BGoodsList where BGLCode = 'G001'"_s;
        const QString firm = u"select BPLNO from BProviderList where BPLName = '文具批发'"_s;
        const QString goodsInUse = u"不能删除,系统中已经存在此商品的相关记录。 "_s;
        const QString firmInUse = u"不能删除,此供应商有进货记录。 "_s;
        const QString G = u"TformGoodsList"_s, P = u"TformProviderList"_s;
        QTest::newRow("article on a receipt line")
            << G << u"BGLNO"_s << goods << u"insert into GStockDetail (GSDGLNO) values (?)"_s << true
            << goodsInUse << true;
        QTest::newRow("article consumed")
            << G << u"BGLNO"_s << goods << u"insert into GUse (GUSGLNO) values (?)"_s << true << goodsInUse
            << true;
        QTest::newRow("article sold")
            << G << u"BGLNO"_s << goods << u"insert into CCashGoods (CCGGLNO) values (?)"_s << true
            << goodsInUse << true;
        QTest::newRow("supplier on a receipt")
            << P << u"BPLNO"_s << firm << u"insert into GStockMain (GSMPLNO) values (?)"_s << true
            << firmInUse << true;
        QTest::newRow("unused article, yes")
            << G << u"BGLNO"_s << goods << QString() << true << QString() << false;
        QTest::newRow("unused supplier, yes")
            << P << u"BPLNO"_s << firm << QString() << true << QString() << false;
        QTest::newRow("unused article, no")
            << G << u"BGLNO"_s << goods << QString() << false << QString() << true;
        QTest::newRow("unused supplier, no")
            << P << u"BPLNO"_s << firm << QString() << false << QString() << true;
    }
    void deleteRules()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, keyField);
        QFETCH(QString, target);
        QFETCH(QString, reference);
        QFETCH(bool, answer);
        QFETCH(QString, warning);
        QFETCH(bool, kept);
        TestDb t(backend);
        seed(t.db());
        const QVariant key = t.db().scalar(target);
        QVERIFY(!key.isNull());
        if (!reference.isEmpty())
            t.db().exec(reference, {key});

        ScriptedPrompts prompts;
        prompts.answers = {answer};
        auto s = openScreen(screen);
        const int before = rowsOf(s.get())->rowCount();
        QVERIFY(selectRow(s.get(), keyField, key));
        press(s.get(), u"btnDelete"_s);

        QCOMPARE(prompts.shown().size(), 1);
        const Prompt::Shown shown = prompts.shown().first();
        QCOMPARE(shown.caption, u"系统提示"_s);
        if (warning.isEmpty()) {
            QCOMPARE(shown.icon, Prompt::Icon::Question);
            QCOMPARE(shown.text, u"确定要删除吗?"_s);
        } else {
            QCOMPARE(shown.icon, Prompt::Icon::Warning);
            QCOMPARE(shown.text, warning);
        }
        QCOMPARE(t.db().scalar(target).isValid() && !t.db().scalar(target).isNull(), kept);
        QCOMPARE(rowsOf(s.get())->rowCount(), before - (kept ? 0 : 1));
        QCOMPARE(rowsOf(s.get())->findRow(keyField, key) >= 0, kept);
        QVERIFY(counter(s.get()).startsWith(u"记录："_s));
        QVERIFY(counter(s.get()).endsWith(u"/%1"_s.arg(rowsOf(s.get())->rowCount())));
    }

    // The initials follow the name while it is typed; the operator may overwrite them (in upper case), and
    // rows shown while browsing keep what was stored.
    void initialsFollowName_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QString>("spellingBox");
        QTest::addColumn<QString>("shortened"); // a seeded row whose stored initials are not the name's
        QTest::addColumn<QString>("storedInitials");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("goods") << u"TformGoodsList"_s << u"BGLNO"_s << u"BGoodsList"_s << u"BGLName"_s
                               << u"BGLSpelling"_s << u"油画颜料"_s << u"YH"_s << u" 素描铅笔 "_s
                               << u"SMQB"_s;
        QTest::newRow("supplier, latin letters kept")
            << u"TformProviderList"_s << u"BPLNO"_s << u"BProviderList"_s << u"BPLName"_s << u"BPLSpelling"_s
            << u"文具批发"_s << u"WJ"_s << u"O'Brien画材"_s << u"OBRIENHC"_s;
    }
    void initialsFollowName()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, keyField);
        QFETCH(QString, table);
        QFETCH(QString, nameBox);
        QFETCH(QString, spellingBox);
        QFETCH(QString, shortened);
        QFETCH(QString, storedInitials);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        auto s = openScreen(screen);
        const QString nameColumn = nameBox;
        QVERIFY(selectRow(s.get(), nameColumn, shortened));
        QCOMPARE(edit(s.get(), spellingBox)->text(), storedInitials);
        press(s.get(), u"btnEdit"_s);
        QCOMPARE(edit(s.get(), spellingBox)->text(), storedInitials);
        press(s.get(), u"btnCancel"_s);

        press(s.get(), u"btnAdd"_s);
        if (screen == u"TformGoodsList"_s)
            fillGoods(s.get(), u"G200"_s);
        typeText(edit(s.get(), nameBox), name);
        QCOMPARE(edit(s.get(), spellingBox)->text(), initials);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());
        requireIdentifier(table);
        requireIdentifier(nameColumn);
        requireIdentifier(spellingBox);
        const QString stored =
            u"select "_s + spellingBox + u" from "_s + table + u" where "_s + nameColumn + u" = ?"_s;
        QCOMPARE(t.db().scalar(stored, {name}).toString(), initials);

        // The operator's own initials, typed in lower case.
        press(s.get(), u"btnEdit"_s);
        retype(s.get(), spellingBox, u"sm2"_s);
        QCOMPARE(edit(s.get(), spellingBox)->text(), u"SM2"_s);
        press(s.get(), u"btnSave"_s);
        QCOMPARE(t.db().scalar(stored, {name}).toString(), u"SM2"_s);
        QCOMPARE(edit(s.get(), spellingBox)->text(), u"SM2"_s);
        QCOMPARE(currentValue(s.get(), keyField),
                 t.db().scalar(u"select "_s + keyField + u" from "_s + table + u" where "_s + nameColumn +
                                   u" = ?"_s,
                               {name}));
    }

    // The commission kind chosen is stored as its unit; the choice survives an add.
    void commissionKindStored_data()
    {
        QTest::addColumn<QString>("startCode"); // the current row when adding begins
        QTest::addColumn<QString>("keptKind");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("unit");
        QTest::newRow("to share") << u"G001"_s << u"固定金额"_s << u"成交比例"_s << u"%"_s;
        QTest::newRow("to fixed") << u"G002"_s << u"成交比例"_s << u"固定金额"_s << u"元"_s;
        QTest::newRow("kept share") << u"G002"_s << u"成交比例"_s << u"成交比例"_s << u"%"_s;
    }
    void commissionKindStored()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, startCode);
        QFETCH(QString, keptKind);
        QFETCH(QString, choose);
        QFETCH(QString, unit);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        auto s = openScreen(u"TformGoodsList"_s);
        auto *kind = child<QComboBox>(s.get(), u"RateType"_s);
        auto *label = child<QLabel>(s.get(), u"BGLRateType"_s);
        QVERIFY(selectRow(s.get(), u"BGLCode"_s, startCode));

        press(s.get(), u"btnAdd"_s);
        QCOMPARE(kind->currentText(), keptKind);
        QCOMPARE(child<QComboBox>(s.get(), u"BGLType"_s)->currentText(), u"颜料"_s);
        fillGoods(s.get(), u"G300"_s);
        kind->setCurrentIndex(kind->findText(choose));
        QCOMPARE(label->text(), unit);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());
        QCOMPARE(
            t.db().scalar(u"select BGLRateType from BGoodsList where BGLCode = ?"_s, {u"G300"_s}).toString(),
            unit);
        QCOMPARE(currentCell(s.get(), u"BGLRateType"_s), unit);
        QCOMPARE(kind->currentText(), choose);
        QVERIFY(!kind->isEnabled());
    }

    // Only "元" reads as a fixed amount; whatever else is stored shows as a share and is written back as it
    // was when the kind is left alone.
    void commissionKindShown_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("yuan") << QVariant(u"元"_s) << u"固定金额"_s << u"元"_s;
        QTest::newRow("percent") << QVariant(u"%"_s) << u"成交比例"_s << u"%"_s;
        QTest::newRow("other text") << QVariant(u"按件"_s) << u"成交比例"_s << u"按件"_s;
        QTest::newRow("nothing stored") << QVariant() << u"成交比例"_s << QString();
    }
    void commissionKindShown()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QVariant, stored);
        QFETCH(QString, kind);
        QFETCH(QString, label);
        TestDb t(backend);
        seed(t.db());
        t.db().exec(u"update BGoodsList set BGLRateType = ? where BGLCode = ?"_s,
                    {stored.isValid() ? stored : QVariant(QMetaType::fromType<QString>()), u"G002"_s});
        ScriptedPrompts prompts;
        auto s = openScreen(u"TformGoodsList"_s);
        // From a row of the other kind, so that the drop-down has to change.
        QVERIFY(selectRow(s.get(), u"BGLCode"_s, u"G001"_s));
        QVERIFY(selectRow(s.get(), u"BGLCode"_s, u"G002"_s));
        QCOMPARE(child<QComboBox>(s.get(), u"RateType"_s)->currentText(), kind);
        QCOMPARE(child<QLabel>(s.get(), u"BGLRateType"_s)->text(), label);

        press(s.get(), u"btnEdit"_s);
        retype(s.get(), u"BGLMemo"_s, u"改过"_s);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());
        QCOMPARE(t.db().scalar(u"select BGLMemo from BGoodsList where BGLCode = ?"_s, {u"G002"_s}).toString(),
                 u"改过"_s);
        QCOMPARE(
            t.db().scalar(u"select BGLRateType from BGoodsList where BGLCode = ?"_s, {u"G002"_s}).toString(),
            label);
    }

    // After a save the list is read again (the type's name comes from the join) and the saved row is the
    // current one, wherever it lands.
    void savedRowSelectedAgain()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        // An article whose type is gone is not listed.
        t.db().exec(u"insert into BGoodsList (BGLCode, BGLType) values (?, ?)"_s, {u"G099"_s, 999});
        ScriptedPrompts prompts;
        auto s = openScreen(u"TformGoodsList"_s);
        QCOMPARE(rowsOf(s.get())->rowCount(), 2);
        QCOMPARE(rowsOf(s.get())->findRow(u"BGLCode"_s, u"G099"_s), -1);
        QCOMPARE(edit(s.get(), u"BGLCode"_s)->text(), u"G001"_s);

        press(s.get(), u"btnAdd"_s);
        typeText(edit(s.get(), u"BGLCode"_s), u"G003"_s);
        typeText(edit(s.get(), u"BGLName"_s), u"狼毫笔"_s);
        chooseType(s.get(), u"画笔"_s);
        typeText(edit(s.get(), u"BGLSpecs"_s), u"支"_s);
        typeText(edit(s.get(), u"BGLPrice"_s), u"18.125"_s);
        typeText(edit(s.get(), u"BGLPriceIn"_s), u"10.5"_s);
        typeText(edit(s.get(), u"BGLRate"_s), u"0.5"_s);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());

        const QVariant added =
            t.db().scalar(u"select BGLNO from BGoodsList where BGLCode = ?"_s, {u"G003"_s});
        QCOMPARE(currentValue(s.get(), u"BGLNO"_s).toString(), added.toString());
        QCOMPARE(counter(s.get()), u"记录：3/3"_s);
        QCOMPARE(currentCell(s.get(), u"BGTName"_s), u"画笔"_s);
        // A price goes in to the fen: the third decimal typed is dropped.
        QCOMPARE(currentCell(s.get(), u"BGLPrice"_s), u"18.12"_s);
        QCOMPARE(edit(s.get(), u"BGLCode"_s)->text(), u"G003"_s);
        const QSqlRecord row = t.db().rows(u"select * from BGoodsList where BGLNO = ?"_s, {added}).first();
        QCOMPARE(Money::fromVariant(row.value(u"BGLPrice"_s)), *Money::parse(u"18.12"));
        QCOMPARE(Money::fromVariant(row.value(u"BGLPriceIn"_s)), *Money::parse(u"10.5"));
        QCOMPARE(Money::fromVariant(row.value(u"BGLRate"_s)), *Money::parse(u"0.5"));
        QCOMPARE(row.value(u"BGLSpecs"_s).toString(), u"支"_s);
        QCOMPARE(Money::fromVariant(row.value(u"BGLStockpile"_s)), Money());

        // Editing the first row moves it to another type; it stays current and keeps its stock.
        const QVariant first =
            t.db().scalar(u"select BGLNO from BGoodsList where BGLCode = ?"_s, {u"G001"_s});
        QVERIFY(selectRow(s.get(), u"BGLNO"_s, first));
        press(s.get(), u"btnEdit"_s);
        chooseType(s.get(), u"画笔"_s);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());
        QCOMPARE(currentValue(s.get(), u"BGLNO"_s).toString(), first.toString());
        QCOMPARE(counter(s.get()), u"记录：1/3"_s);
        QCOMPARE(currentCell(s.get(), u"BGTName"_s), u"画笔"_s);
        QCOMPARE(Money::fromVariant(
                     t.db().scalar(u"select BGLStockpile from BGoodsList where BGLNO = ?"_s, {first})),
                 *Money::parse(u"5"));
        QCOMPARE(t.db().scalar(u"select count(*) from BGoodsList"_s).toLongLong(), 4);
    }

    // Quotes and statement text in a name are data.
    void namesStoredAsTyped_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("goods") << u"TformGoodsList"_s << u"BGLName"_s << u"BGoodsList"_s << u"BGLName"_s;
        QTest::newRow("supplier") << u"TformProviderList"_s << u"BPLName"_s << u"BProviderList"_s
                                  << u"BPLName"_s;
    }
    void namesStoredAsTyped()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, nameBox);
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDb t(backend);
        seed(t.db());
        const QString name = u"O'Brien \"画材\"'); drop table "_s + table + u"; --"_s;
        ScriptedPrompts prompts;
        auto s = openScreen(screen);
        press(s.get(), u"btnAdd"_s);
        if (screen == u"TformGoodsList"_s)
            fillGoods(s.get(), u"G'04"_s);
        typeText(edit(s.get(), nameBox), name);
        QCOMPARE(edit(s.get(), nameBox)->text(), name);
        press(s.get(), u"btnSave"_s);
        QVERIFY(prompts.shown().isEmpty());
        requireIdentifier(table);
        requireIdentifier(column);
        QCOMPARE(t.db()
                     .scalar(u"select count(*) from "_s + table + u" where "_s + column + u" = ?"_s, {name})
                     .toLongLong(),
                 1);
        QCOMPARE(currentValue(s.get(), column).toString(), name);
        QCOMPARE(edit(s.get(), nameBox)->text(), name);
    }

    // A row another workstation deleted while it was being edited is not reported as saved, and no
    // row takes its place.
    void editOfDeletedRowFails_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nameBox");
        QTest::newRow("goods type") << u"TformGoodsType"_s << u"BGoodsType"_s << u"BGTNO"_s << u"edtName"_s;
        QTest::newRow("goods") << u"TformGoodsList"_s << u"BGoodsList"_s << u"BGLNO"_s << u"BGLName"_s;
        QTest::newRow("supplier") << u"TformProviderList"_s << u"BProviderList"_s << u"BPLNO"_s
                                  << u"BPLName"_s;
    }
    void editOfDeletedRowFails()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, nameBox);
        TestDb t(backend);
        seed(t.db());
        requireIdentifier(table);
        requireIdentifier(key);
        const qint64 before = t.db().scalar(u"select count(*) from "_s + table).toLongLong();
        ScriptedPrompts prompts;
        auto s = openScreen(screen);
        const QVariant shown = currentValue(s.get(), key);
        QVERIFY(shown.isValid());
        press(s.get(), u"btnEdit"_s);
        retype(s.get(), nameBox, u"改名"_s);
        t.db().exec(u"delete from "_s + table + u" where "_s + key + u" = ?"_s, {shown});
        press(s.get(), u"btnSave"_s);

        QCOMPARE(prompts.texts(), QStringList{u"此记录已被其他用户删除。"_s});
        QCOMPARE(t.db().scalar(u"select count(*) from "_s + table).toLongLong(), before - 1);
        // Still editing: what was typed is not lost.
        QVERIFY(child<QPushButton>(s.get(), u"btnSave"_s)->isEnabled());
        QCOMPARE(edit(s.get(), nameBox)->text(), u"改名"_s);
    }

    // Prices and the commission take only plain decimals.
    void amountBoxesFiltered_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("retail price") << u"BGLPrice"_s;
        QTest::newRow("purchase price") << u"BGLPriceIn"_s;
        QTest::newRow("commission") << u"BGLRate"_s;
    }
    void amountBoxesFiltered()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, box);
        TestDb t(backend);
        ScriptedPrompts prompts;
        auto s = openScreen(u"TformGoodsList"_s);
        press(s.get(), u"btnAdd"_s);
        typeText(edit(s.get(), box), u"a.5.x"_s);
        QCOMPARE(edit(s.get(), box)->text(), u"0.5"_s);
        retype(s.get(), box, u"05"_s);
        QCOMPARE(edit(s.get(), box)->text(), u"5"_s);
        // The name and code boxes are plain.
        typeText(edit(s.get(), u"BGLCode"_s), u"a.5."_s);
        QCOMPARE(edit(s.get(), u"BGLCode"_s)->text(), u"a.5."_s);
    }

    // Every text the catalogues store: at its limit stored, one character more refused with nothing
    // written.
    void textLimits_data() { TextLimits::addRows(inventoryTexts()); }
    void textLimits()
    {
        const TextLimits::Row r = TextLimits::row();
        TestDb t(r.backend);
        seed(t.db());
        TextLimits::verify(t.db(), r, inventoryTexts().at(r.at));
    }

    // An article's prices and commission: at the money limit stored, one fen beyond refused.
    void amountLimits_data()
    {
        QTest::addColumn<int>("at"); // in AmountBoxes
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("stored");
        for (int at = 0; at < int(std::size(AmountBoxes)); ++at) {
            const QString column = AmountBoxes[at].first;
            QTest::newRow(qPrintable(column + u" at the bound"_s)) << at << u"99999999.99"_s << true;
            QTest::newRow(qPrintable(column + u" a fen beyond"_s)) << at << u"100000000"_s << false;
        }
    }
    void amountLimits()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, at);
        QFETCH(QString, amount);
        QFETCH(bool, stored);
        TestDb t(backend);
        seed(t.db());
        const auto &[column, field] = AmountBoxes[at];
        const Outcome out = saveGoods(t.db(), field, amount);
        requireIdentifier(column);
        const QVariant read =
            t.db().scalar(u"select "_s + column + u" from BGoodsList where BGLCode = 'G100'"_s);
        if (stored) {
            QVERIFY2(out.done, qPrintable(out.refusal));
            QCOMPARE(Money::fromVariant(read), *Money::parse(amount));
        } else {
            QCOMPARE(out.refusal, Money::outOfLimit());
            QVERIFY(!read.isValid());
        }
    }
};

QTEST_MAIN(TestGoodsCatalogue)
#include "tst_goodscatalogue.moc"
