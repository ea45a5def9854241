#include "cards/cardops.h"
#include "core/changenotifier.h"
#include "students/cardfundops.h"
#include "students/cardscreens.h"
#include "students/tformmebchongzhi.h"
#include "students/tformmebqukuan.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/students/cardfixture.h"
#include "ui/report.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CardFixture;
using namespace CardFundOps;
using namespace ScreenKit;

namespace {

const QDate Today(2024, 3, 5);

void fixClock(TformDbMain &db)
{
    db.setClock([] { return QDateTime(Today, QTime(9, 15)); });
}

Money balanceOf(TformDbMain &db, qint64 student)
{
    return money(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {student}));
}

Movement movement(Direction d, qint64 student, const QString &amount, const QString &kind = u"现金"_s)
{
    return {d, student, u"C100"_s, amount, kind, u"备注'一"_s, u"张会计"_s};
}

} // namespace

class TestCardFund : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void initTestCase()
    {
        Report::setTemplateDir(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
        CurOperator.Name = u"张会计"_s;
    }

    // Only enabled, listed cards other than the walk-in customer move money.
    void findCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("found");
        QTest::newRow("enabled") << u"C100"_s << true;
        QTest::newRow("blanks around the number") << u" C100 "_s << true;
        QTest::newRow("disabled (lost)") << u"C200"_s << false;
        QTest::newRow("deleted") << u"C300"_s << false;
        QTest::newRow("walk-in customer") << u"0"_s << false;
        QTest::newRow("unknown") << u"C999"_s << false;
    }
    void findCard()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(bool, found);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        addStudent(t.db(), u"C200"_s, u"挂失"_s, u"10"_s, u"2"_s, u"1"_s, 0, 1);
        addStudent(t.db(), u"C300"_s, u"删除"_s, u"10"_s, u"3"_s, u"1"_s, 1, 0);
        const std::optional<CardOps::Card> c = CardOps::find(t.db(), card);
        QCOMPARE(c.has_value(), found);
        if (found) {
            QCOMPARE(c->no, s.student);
            QCOMPARE(c->name, u"王小明"_s);
            QCOMPARE(c->balance, *Money::parse(u"120.5"));
        }
    }

    void liveBalance_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("recharge") << int(Direction::Recharge) << u"500"_s << u"620.5"_s;
        QTest::newRow("recharge, empty amount") << int(Direction::Recharge) << u""_s << u"120.5"_s;
        QTest::newRow("withdraw") << int(Direction::Withdraw) << u"0.5"_s << u"120"_s;
        QTest::newRow("withdraw beyond the balance shows it negative")
            << int(Direction::Withdraw) << u"200.25"_s << u"-79.75"_s;
        QTest::newRow("four decimals") << int(Direction::Recharge) << u"0.0001"_s << u"120.5001"_s;
    }
    void liveBalance()
    {
        NOT_PER_BACKEND();
        QFETCH(int, direction);
        QFETCH(QString, amount);
        const std::optional<Money> shown = newBalance(Direction(direction), *Money::parse(u"120.5"), amount);
        QVERIFY(shown);
        QTEST(shown->toString(), "shown");
    }

    // An amount that takes the shown balance out of range shows no new balance (it used to end the
    // program from the amount box's change signal).
    void liveBalanceOutOfRange()
    {
        NOT_PER_BACKEND();
        const Money balance = *Money::parse(u"120.5");
        QVERIFY(!newBalance(Direction::Recharge, balance, u"922337203685477"_s));
        QVERIFY(!newBalance(Direction::Withdraw, -balance, u"922337203685477.5"_s));
        QCOMPARE(newBalance(Direction::Recharge, balance, u"922337203685000"_s)->toString(),
                 u"922337203685120.5"_s);
    }

    // One journal row and the balance changed relative to what is stored, together.
    void movements_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("sort");
        QTest::newRow("recharge 500 in cash")
            << int(Direction::Recharge) << u"500"_s << u"现金"_s << u"620.5"_s << 0;
        QTest::newRow("recharge typed with a trailing point")
            << int(Direction::Recharge) << u"500."_s << u"现金"_s << u"620.5"_s << 0;
        QTest::newRow("recharge a tenth by bank card")
            << int(Direction::Recharge) << u"0.1"_s << u"银行卡"_s << u"120.6"_s << 0;
        QTest::newRow("withdraw part")
            << int(Direction::Withdraw) << u"20.25"_s << u"现金"_s << u"100.25"_s << 1;
        QTest::newRow("withdraw all") << int(Direction::Withdraw) << u"120.5"_s << u"银行卡"_s << u"0"_s << 1;
    }
    void movements()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, direction);
        QFETCH(QString, amount);
        QFETCH(QString, kind);
        QFETCH(QString, after);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        const Moved out = apply(t.db(), movement(Direction(direction), s.student, amount, kind));
        QVERIFY2(out.done, qPrintable(out.refusal));
        QCOMPARE(out.before, *Money::parse(u"120.5"));
        QCOMPARE(out.amount, *Money::parse(amount));
        QCOMPARE(out.after.toString(), after);
        QCOMPARE(balanceOf(t.db(), s.student).toString(), after);

        const QList<QSqlRecord> journal = t.db().rows(u"select * from CMemberFund"_s);
        QCOMPARE(journal.size(), 1);
        const QSqlRecord &j = journal.first();
        QCOMPARE(j.value(u"CMFMLNO"_s).toLongLong(), s.student);
        QCOMPARE(money(j.value(u"CMFCash"_s)), *Money::parse(amount));
        QCOMPARE(j.value(u"CMFType"_s).toString(), kind);
        QTEST(j.value(u"CMFSort"_s).toInt(), "sort");
        QCOMPARE(readDate(j.value(u"CMFDate"_s)), Today);
        QCOMPARE(j.value(u"CMFOPName"_s).toString(), u"张会计"_s);
        QCOMPARE(j.value(u"CMFMemo"_s).toString(), u"备注'一"_s);
        QCOMPARE(j.value(u"CMFCTNO"_s).toInt(), 0);
    }

    // Nothing is written for a refused movement.
    void refusals_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("refusal");
        const QString recharge = texts(Direction::Recharge).refusal;
        const QString withdraw = texts(Direction::Withdraw).refusal;
        for (const QString &zero : {u"0"_s, u"0.00"_s, u"0."_s, u""_s})
            QTest::newRow(qPrintable(u"amount '"_s + zero + u"'"_s))
                << int(Direction::Recharge) << zero << u"C100"_s << recharge;
        QTest::newRow("withdraw zero") << int(Direction::Withdraw) << u"0.0"_s << u"C100"_s << withdraw;
        QTest::newRow("no card") << int(Direction::Recharge) << u"10"_s << u""_s << recharge;
        QTest::newRow("withdraw beyond the balance")
            << int(Direction::Withdraw) << u"120.51"_s << u"C100"_s << TextShortOfMoney;
        // Beyond the range of an amount the movement is undone instead of ending the program.
        QTest::newRow("recharge carrying the balance out of range")
            << int(Direction::Recharge) << u"922337203685477"_s << u"C100"_s << Money::outOfLimit();
        QTest::newRow("card disabled since it was verified")
            << int(Direction::Recharge) << u"10"_s << u"lost"_s << TextNoCard;
        // The operator is told what is wrong with the amount, not that it is empty or zero.
        QTest::newRow("negative amount")
            << int(Direction::Recharge) << u"-1"_s << u"C100"_s << u"充值失败,金额不能为负数！  "_s;
        QTest::newRow("amount that is no number")
            << int(Direction::Recharge) << u"abc"_s << u"C100"_s << u"充值失败,金额不是有效的数字！  "_s;
        QTest::newRow("recharge finer than a fen") << int(Direction::Recharge) << u"0.0001"_s << u"C100"_s
                                                   << u"充值失败,金额最多只能有两位小数（精确到分）！  "_s;
        QTest::newRow("withdrawal finer than a fen") << int(Direction::Withdraw) << u"10.005"_s << u"C100"_s
                                                     << u"取款失败,金额最多只能有两位小数（精确到分）！  "_s;
        // A remark no database can store is a refusal like any other, not a database failure.
        QTest::newRow("remark with a NUL") << int(Direction::Recharge) << u"10"_s << u"nul memo"_s
                                           << u"备注中含有无法保存的控制字符或残缺字符，请删除后重新输入。"_s;
        QTest::newRow("remark with a lone surrogate")
            << int(Direction::Recharge) << u"10"_s << u"surrogate memo"_s
            << u"备注中含有无法保存的控制字符或残缺字符，请删除后重新输入。"_s;
    }
    void refusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, direction);
        QFETCH(QString, amount);
        QFETCH(QString, card);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        Movement m = movement(Direction(direction), s.student, amount);
        if (card == u"lost")
            t.db().exec(u"update BMemberList set BMLUse = 0 where BMLNO = ?"_s, {s.student});
        else if (card == u"nul memo")
            m.memo = u"现金\0充值"_s;
        else if (card == u"surrogate memo")
            m.memo = u"现金"_s + QChar(0xD83D);
        else
            m.cardNo = card;
        const Moved out = apply(t.db(), m);
        QVERIFY(!out.done);
        QTEST(out.refusal, "refusal");
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 0);
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(u"120.5"));
        QVERIFY(!t.db().inTransaction());
    }

    // Amounts and the balances they leave stay within Money::Limit, where both databases keep every fen:
    // a recharge of 1234567890123.4567 once moved the balance and the journal by different amounts.
    void limit_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after"); // empty: refused beyond the limit
        const int in = int(Direction::Recharge), out = int(Direction::Withdraw);
        QTest::newRow("recharge of the bound") << in << u"0"_s << u"99999999.99"_s << u"99999999.99"_s;
        QTest::newRow("recharge of a fen beyond") << in << u"0"_s << u"100000000"_s << QString();
        QTest::newRow("recharge of thirteen digits") << in << u"0"_s << u"1234567890123.4567"_s << QString();
        QTest::newRow("recharge up to the bound") << in << u"120.5"_s << u"99999879.49"_s << u"99999999.99"_s;
        QTest::newRow("recharge a fen past the bound") << in << u"120.5"_s << u"99999879.5"_s << QString();
        QTest::newRow("withdrawal of the bound") << out << u"99999999.99"_s << u"99999999.99"_s << u"0"_s;
        QTest::newRow("withdrawal of a fen beyond") << out << u"99999999.99"_s << u"100000000"_s << QString();
    }
    void limit()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, direction);
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        t.db().exec(u"update BMemberList set BMLCash = ? where BMLNO = ?"_s,
                    {*Money::parse(balance), s.student});
        const Moved result = apply(t.db(), movement(Direction(direction), s.student, amount));
        if (after.isEmpty()) {
            QVERIFY(!result.done);
            QCOMPARE(result.refusal, Money::outOfLimit());
            QCOMPARE(count(t.db(), u"CMemberFund"_s), 0);
            QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(balance));
            return;
        }
        QVERIFY2(result.done, qPrintable(result.refusal));
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(after));
        QCOMPARE(money(t.db().scalar(u"select CMFCash from CMemberFund"_s)), *Money::parse(amount));
    }

    // A card whose balance was never set holds 0: a recharge reaches it (adding to NULL kept NULL, and
    // the journalled money was lost) and a withdrawal is measured against 0.
    void unsetBalance()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        t.db().exec(u"update BMemberList set BMLCash = null where BMLNO = ?"_s, {s.student});
        QCOMPARE(CardOps::find(t.db(), u"C100"_s)->balance, Money());
        QCOMPARE(apply(t.db(), movement(Direction::Withdraw, s.student, u"1"_s)).refusal, TextShortOfMoney);
        const Moved out = apply(t.db(), movement(Direction::Recharge, s.student, u"500"_s));
        QVERIFY2(out.done, qPrintable(out.refusal));
        QCOMPARE(out.before, Money());
        QCOMPARE(out.after, Money::fromInt(500));
        QCOMPARE(balanceOf(t.db(), s.student), Money::fromInt(500));
        QVERIFY(!t.db().scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {s.student}).isNull());
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 1);
    }

    // A card's change is announced once its transaction has committed: not while it is open, not when
    // it rolls back, not for a refusal.
    void announcesCommittedChanges()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        QSignalSpy changed(&ChangeNotifier::instance(), &ChangeNotifier::cardChanged);
        QVERIFY(apply(t.db(), movement(Direction::Recharge, s.student, u"10"_s)).done);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.takeFirst().at(0).toLongLong(), s.student);

        QVERIFY(!apply(t.db(), movement(Direction::Withdraw, s.student, u"1000"_s)).done);
        QCOMPARE(changed.size(), 0);

        const CardOps::Movement inner{s.student, Money::fromInt(5), u"现金"_s, {}, u"张会计"_s};
        {
            Transaction tx(t.db());
            QVERIFY(CardOps::recharge(t.db(), inner).done);
            QCOMPARE(changed.size(), 0);
        } // rolled back
        QCOMPARE(changed.size(), 0);
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(u"130.5"));

        {
            Transaction tx(t.db());
            QVERIFY(CardOps::recharge(t.db(), inner).done);
            QCOMPARE(changed.size(), 0);
            tx.commit();
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(u"135.5"));
    }

    // Movements from two workstations add up, and the slip reports the balances stored around this one.
    void otherWorkstation()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        QCOMPARE(CardOps::find(t.db(), u"C100"_s)->balance, *Money::parse(u"120.5"));
        {
            std::unique_ptr<TformDbMain> other = t.connectAgain();
            QVERIFY(apply(*other, movement(Direction::Recharge, s.student, u"50"_s)).done);
        }
        const Moved out = apply(t.db(), movement(Direction::Withdraw, s.student, u"170"_s));
        QVERIFY2(out.done, qPrintable(out.refusal));
        QCOMPARE(out.before, *Money::parse(u"170.5"));
        QCOMPARE(out.after, *Money::parse(u"0.5"));
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(u"0.5"));
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 2);
    }

    // Both screens through their menu registration: verify by card reader (number and Enter), watch the
    // new balance, save, print the slip, and take the next card at once.
    void throughTheScreen_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("newBalance");
        QTest::addColumn<QString>("shownBalance"); // to the fen, as the screen shows it
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("slip");
        QTest::newRow("recharge") << u"TformMebChongZhi"_s << u"500"_s << u"620.5"_s << u"620.50"_s
                                  << QStringList{u"学员充值"_s, u"充值"_s, u"存入金额:"_s, u"存入方式:"_s,
                                                 u"充值备注:"_s}
                                  << QStringList{u"学员卡充值"_s, u"卡号：C100"_s, u"操作员：张会计"_s,
                                                 u"120.50"_s,     u"500.00"_s,     u"银行卡"_s,
                                                 u"620.50"_s};
        QTest::newRow("withdrawal") << u"TformMebQuKuan"_s << u"20"_s << u"100.5"_s << u"100.50"_s
                                    << QStringList{u"学员卡取款"_s, u"取款"_s, u"取出金额:"_s, u"取款方式:"_s,
                                                   u"取款备注:"_s}
                                    << QStringList{u"学员卡取款"_s, u"卡号：C100"_s, u"操作员：张会计"_s,
                                                   u"120.50"_s,     u"20.00"_s,      u"银行卡"_s,
                                                   u"100.50"_s};
    }
    void throughTheScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screenName);
        QFETCH(QString, amount);
        QFETCH(QString, newBalance);
        QFETCH(QString, shownBalance);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, slip);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        addStudent(t.db(), u"C200"_s, u"李雷"_s, u"8"_s, u"2"_s);
        ScriptedPrompts prompts;
        QList<Report::Document> previews;
        Report::setPreviewHandler([&](const Report::Document &doc) { previews << doc; });
        auto restore = qScopeGuard([] { Report::setPreviewHandler({}); });

        registerStudentCardScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(screenName);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Modal);
        std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
        QVERIFY(qobject_cast<TformMebCardFund *>(screen.get()));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCOMPARE(screen->windowTitle(), labels.at(0));
        auto *tabs = child<QTabWidget>(screen.get(), u"PageControl1"_s);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), labels.at(1));
        QStringList shownLabels;
        for (QLabel *l : screen->findChildren<QLabel *>())
            shownLabels << l->text();
        for (int i = 2; i < labels.size(); ++i)
            QVERIFY2(shownLabels.contains(labels.at(i)), qPrintable(labels.at(i)));

        auto *card = child<QLineEdit>(screen.get(), u"edtKH"_s);
        auto *save = child<QPushButton>(screen.get(), u"btnSave"_s);
        auto *name = child<QLabel>(screen.get(), u"BMLName"_s);
        auto *cash = child<QLineEdit>(screen.get(), u"CMFCash"_s);
        QVERIFY(card->hasFocus());
        QVERIFY(!save->isEnabled());
        QCOMPARE(name->text(), u"无"_s);

        // An unknown card: the warning, the box emptied, saving impossible.
        typeText(card, u"C999"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{TextNoCard});
        QVERIFY(card->text().isEmpty());
        QVERIFY(!save->isEnabled());
        prompts.clear();

        typeText(card, u"C100"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(name->text(), u"王小明"_s);
        QCOMPARE(child<QLabel>(screen.get(), u"labCash"_s)->text(), u"120.50"_s);
        QVERIFY(save->isEnabled());
        QVERIFY(cash->hasFocus());
        typeText(cash, amount);
        QCOMPARE(cash->text(), amount);
        QCOMPARE(child<QLabel>(screen.get(), u"labCashNew"_s)->text(), shownBalance);
        auto *kind = child<QComboBox>(screen.get(), u"CMFType"_s);
        kind->setCurrentIndex(kind->findText(u"银行卡"_s));
        typeText(child<QLineEdit>(screen.get(), u"CMFMemo"_s), u"学期费"_s);

        prompts.answers = {true};
        save->click();
        QCOMPARE(prompts.texts(),
                 QStringList{texts(qobject_cast<TformMebCardFund *>(screen.get())->direction()).question});
        QCOMPARE(balanceOf(t.db(), s.student).toString(), newBalance);
        const QSqlRecord j = t.db().rows(u"select * from CMemberFund"_s).value(0);
        QCOMPARE(money(j.value(u"CMFCash"_s)).toString(), amount);
        QCOMPARE(j.value(u"CMFType"_s).toString(), u"银行卡"_s);
        QCOMPARE(j.value(u"CMFMemo"_s).toString(), u"学期费"_s);

        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.first().name, u"CongZhi.rmf"_s);
        const QString printed = previews.first().plainText();
        for (const QString &expected : slip)
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" missing in:\n"_s + printed));

        // Ready for the next card: nothing of the previous one remains.
        QVERIFY(screen->isVisible());
        QVERIFY(!save->isEnabled());
        QVERIFY(card->text().isEmpty());
        QCOMPARE(name->text(), u"无"_s);
        QCOMPARE(child<QLabel>(screen.get(), u"labCash"_s)->text(), u"0.00"_s);
        QCOMPARE(child<QLabel>(screen.get(), u"labCashNew"_s)->text(), u"0.00"_s);
        QCOMPARE(cash->text(), u"0"_s);
        QVERIFY(child<QLineEdit>(screen.get(), u"CMFMemo"_s)->text().isEmpty());
        QVERIFY(child<QLineEdit>(screen.get(), u"CMFMLNO"_s)->text().isEmpty());

        typeText(card, u"C200"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(name->text(), u"李雷"_s);
        QCOMPARE(child<QLabel>(screen.get(), u"labCash"_s)->text(), u"8.00"_s);

        // A zero amount is refused on the screen too; No to the slip prints nothing.
        prompts.clear();
        save->click();
        QCOMPARE(prompts.texts(),
                 QStringList{texts(qobject_cast<TformMebCardFund *>(screen.get())->direction()).refusal});
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 1);
        cash->setText(u"8"_s);
        prompts.clear();
        prompts.answers = {false};
        save->click();
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 2);
        QCOMPARE(previews.size(), 1);
    }

    // An amount that would carry the balance out of range: no new balance shown, the save refused, the
    // screen still there (both used to end the program).
    void amountOutOfRangeOnScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        ScriptedPrompts prompts;
        TformMebChongZhi screen(nullptr, &t.db());
        screen.show();
        typeText(child<QLineEdit>(&screen, u"edtKH"_s), u"C100"_s);
        child<QPushButton>(&screen, u"btnYZ"_s)->click();
        auto *cash = child<QLineEdit>(&screen, u"CMFCash"_s);
        cash->selectAll();
        typeText(cash, u"922337203685477"_s);
        QCOMPARE(cash->text(), u"922337203685477"_s);
        QVERIFY(child<QLabel>(&screen, u"labCashNew"_s)->text().isEmpty());
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.texts(), QStringList{Money::outOfLimit()});
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 0);
        QCOMPARE(balanceOf(t.db(), s.student), *Money::parse(u"120.5"));
        QVERIFY(screen.isVisible());
    }

    // A number typed over a verified card must be verified again before anything is saved.
    void retypedCardNeedsVerifying()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        ScriptedPrompts prompts;
        TformMebQuKuan screen(nullptr, &t.db());
        screen.show();
        auto *card = child<QLineEdit>(&screen, u"edtKH"_s);
        typeText(card, u"C100"_s);
        child<QPushButton>(&screen, u"btnYZ"_s)->click();
        QVERIFY(child<QPushButton>(&screen, u"btnSave"_s)->isEnabled());
        card->setFocus();
        typeText(card, u"9"_s);
        QCOMPARE(card->text(), u"C1009"_s);
        QVERIFY(!child<QPushButton>(&screen, u"btnSave"_s)->isEnabled());
        QCOMPARE(child<QLabel>(&screen, u"BMLName"_s)->text(), u"无"_s);
        Q_UNUSED(s);
    }
};

QTEST_MAIN(TestCardFund)
#include "tst_cardfund.moc"
