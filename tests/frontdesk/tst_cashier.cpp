#include "data/textlimit.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/cashierscreens.h"
#include "frontdesk/tformcash.h"
#include "frontdesk/tformpayment.h"
#include "frontdesk/tformpaypass.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/frontdesk/cashfixture.h"
#include "ui/elidedlabel.h"
#include "ui/report.h"
#include "ui/screenregistry.h"
#include "ui/tformcommlist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CashFixture;
using namespace ScreenKit;

namespace {

const QString Caption = u"系统提示"_s;

QString text(QWidget *screen, const QString &label)
{
    return child<QLabel>(screen, label)->text();
}

// A grid column as shown (through the column's own delegate where it has one).
QStringList column(QWidget *screen, const QString &grid, int col)
{
    auto *view = child<QTableView>(screen, grid);
    const QAbstractItemModel *m = view->model();
    auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForColumn(col));
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant v = m->index(r, col).data();
        out << (delegate ? delegate->displayText(v, QLocale()) : v.toString());
    }
    return out;
}

// Printed text without the line breaks that wrapping puts in.
QString unwrapped(QString text)
{
    static const QRegularExpression breaks(u"\\s+"_s);
    return text.remove(breaks);
}

void swipe(QWidget *cash, const QString &card)
{
    auto *edit = child<QLineEdit>(cash, u"edtCardNo"_s);
    typeText(edit, card);
    QTest::keyClick(edit, Qt::Key_Return);
}

void typePassword(const QString &password, bool ok = true)
{
    whenModal<TformPayPass>([password, ok](TformPayPass *pass) {
        typeText(child<QLineEdit>(pass, u"edtPass"_s), password);
        press(pass, ok ? u"btnOk"_s : u"btnCancel"_s);
    });
}

// Presses key in the payment dialog (in front, see inFront) as the operator does: into whatever holds
// the focus there.
void payKey(QWidget *pay, Qt::Key key)
{
    QTest::keyClick(pay->focusWidget() ? pay->focusWidget() : pay, key);
}

// Waits until the dialog is the window in front, which the keys reach. Before any other dialog is
// arranged: the wait turns the event loop.
bool inFront(QWidget *dialog)
{
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog);
}

} // namespace

class TestCashier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init()
    {
        CurOperator = TOperator();
        CurOperator.Name = u"收银员甲"_s;
        for (QString &r : CurOperator.Rights)
            r = QString(20, u'1');
        IniRecord = TIniRecord();
        IniRecord.DibsMax = money("1");
        IniRecord.UnitName = u"岚溪艺术学校"_s;
        Report::setTemplateDir(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
    }
    void cleanup()
    {
        Report::setPreviewHandler({});
        Report::setTemplateDir({});
        noWindowLeft();
    }

    void registered()
    {
        NOT_PER_BACKEND();
        registerCashierScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformCash"_s);
        QVERIFY(entry);
        QCOMPARE(entry->opening, ScreenRegistry::Opening::Modal);
    }

    // Card, goods and a public class, paid by card (with its password) and cash, receipt printed.
    void completeSale()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        IniRecord.CardPayPass = 1;
        ScriptedPrompts prompts;
        std::optional<Report::Document> receipt;
        Report::setPreviewHandler([&](const Report::Document &doc) { receipt = doc; });

        TformCash cash(nullptr, &db);
        cash.show();
        QCOMPARE(cash.windowTitle(), u"前台收银"_s);
        QCOMPARE(text(&cash, u"stbToday"_s), u"今天是：2024-03-05"_s);
        QCOMPARE(text(&cash, u"stbOperator"_s), u"当前操作员：收银员甲"_s);

        swipe(&cash, u"1001"_s);
        QCOMPARE(text(&cash, u"lblMebName"_s), u"张三"_s);
        QCOMPARE(text(&cash, u"lblCardName"_s), u"银卡"_s);
        QCOMPARE(text(&cash, u"lblCardCash"_s), u"500.00"_s);
        QCOMPARE(text(&cash, u"lblGoodsRate"_s), u"90"_s);
        QCOMPARE(text(&cash, u"lblCashMainNO"_s), u"20240305001"_s);
        QCOMPARE(child<QLineEdit>(&cash, u"edtCardNo"_s)->text(), QString());
        QVERIFY(!child<QPushButton>(&cash, u"btnMemberIn"_s)->isEnabled());
        QVERIFY(!child<QPushButton>(&cash, u"btnNOMeb"_s)->isEnabled());

        trigger(&cash, u"tbGoods"_s);
        typeText(child<QLineEdit>(&cash, u"edtGoodsName"_s), u"qb"_s);
        QCOMPARE(column(&cash, u"dbgGoodsList"_s, 0), QStringList{u"G01"_s});
        press(&cash, u"btnGoodsAdd"_s);
        QCOMPARE(column(&cash, u"dgdGoods"_s, 1), QStringList{u"铅笔"_s});
        QCOMPARE(column(&cash, u"dgdGoods"_s, 5), QStringList{u"90%"_s});

        trigger(&cash, u"tbService"_s);
        QCOMPARE(child<QTabWidget>(&cash, u"pctMain"_s)->currentIndex(), 1);
        // Only public classes not begun are offered; P02 is, so is P01.
        QCOMPARE(column(&cash, u"dbgServiceList"_s, 0), (QStringList{u"P01"_s, u"P02"_s}));
        QVERIFY(chooseRow(&cash, u"dbgServiceList"_s, u"P01"_s));
        press(&cash, u"btnServiceAdd"_s);
        QCOMPARE(column(&cash, u"dbgService"_s, 3), QStringList{u"3"_s});
        QCOMPARE(text(&cash, u"lblCashGoods"_s), u"2.50"_s);
        QCOMPARE(text(&cash, u"lblCashService"_s), u"120.00"_s);
        QCOMPARE(text(&cash, u"lblDiscoun"_s), u"24.25"_s);
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"98.25"_s);
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime"_s), 3);

        bool paid = false;
        whenModal<TformPayment>([&](TformPayment *pay) {
            QVERIFY(inFront(pay));
            QCOMPARE(text(pay, u"lblName"_s), u"张三"_s);
            QCOMPARE(text(pay, u"lblSum"_s), u"122.50"_s);
            QCOMPARE(text(pay, u"lblYFJE"_s), u"98.25"_s);
            typePassword(u"123"_s);
            payKey(pay, Qt::Key_F2);
            QVERIFY(child<QCheckBox>(pay, u"chkCardPay"_s)->isChecked());
            auto *card = child<QLineEdit>(pay, u"CCMCardPay"_s);
            QCOMPARE(card->text(), u"98.25"_s);
            retype(card, u"90"_s);
            // F3 from inside the card amount box, as the operator goes on after typing (the dialog in front
            // again once the password was given).
            QVERIFY(inFront(pay));
            QVERIFY(pay->focusWidget() == card);
            payKey(pay, Qt::Key_F3);
            auto *cashEdit = child<QLineEdit>(pay, u"CCMCashPay"_s);
            QCOMPARE(cashEdit->text(), u"8.25"_s);
            retype(cashEdit, u"10"_s);
            QCOMPARE(text(pay, u"lblSFJE"_s), u"100.00"_s);
            QCOMPARE(text(pay, u"lblZLJE"_s), u"1.75"_s);
            typeText(child<QPlainTextEdit>(pay, u"CCMMemo"_s), u"下周再来"_s);
            paid = true;
            press(pay, u"btnSave"_s);
        });
        press(&cash, u"btnGathering"_s);
        QVERIFY(paid);
        QCOMPARE(prompts.texts(), QStringList{u"收银完毕,是否需要打印小票?   "_s});
        QVERIFY(prompts.shown().first().question);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));

        const QSqlRecord m = db.rows(u"select * from CCashMain where CCMNO = '20240305001'"_s).first();
        QCOMPARE(m.value(u"CCMEnd"_s).toInt(), 1);
        QCOMPARE(moneyOf(m.value(u"CCMCardPay"_s)), money("90"));
        QCOMPARE(moneyOf(m.value(u"CCMCashPay"_s)), money("8.25"));
        QCOMPARE(moneyOf(m.value(u"CCMDiscount"_s)), money("24.25"));
        QCOMPARE(m.value(u"CCMMemo"_s).toString(), u"下周再来"_s);
        QCOMPARE(moneyOf(db.scalar(u"select BMLCash from BMemberList where BMLCardNO = '1001'"_s)),
                 money("410"));
        QCOMPARE(moneyOf(db.scalar(u"select BGLStockpile from BGoodsList where BGLCode = 'G01'"_s)),
                 money("9"));

        QVERIFY(receipt);
        QCOMPARE(receipt->name, u"Payment.rmf"_s);
        const QString printed = unwrapped(receipt->plainText());
        for (const QString &expected :
             {u"岚溪艺术学校"_s, u"张三(卡内余额:410.00元)"_s, u"收银员甲"_s, u"铅笔"_s, u"素描"_s,
              u"￥98.25"_s, u"学员卡　：90.00"_s, u"现金　　：10.00"_s, u"找零　　：1.75"_s})
            QVERIFY2(printed.contains(expected),
                     qPrintable(expected + u" not in:\n"_s + receipt->plainText()));

        // The cashier starts afresh, with the new enrolment figure.
        QCOMPARE(text(&cash, u"lblCashMainNO"_s), u"---"_s);
        QCOMPARE(text(&cash, u"lblMebName"_s), u"---"_s);
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"0.00"_s);
        QVERIFY(child<QPushButton>(&cash, u"btnMemberIn"_s)->isEnabled());
        QCOMPARE(column(&cash, u"dbgService"_s, 0), QStringList());
        QCOMPARE(column(&cash, u"dbgServiceList"_s, 7).first(), u"1"_s);
        QVERIFY(cash.close());
    }

    // A discount that leaves fractions of a fen: the amount shown is the amount paid, without change.
    void subFenBillPaidAsShown()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        ScriptedPrompts prompts;
        prompts.answers = {false}; // no receipt
        TformCash cash(nullptr, &db);
        cash.show();
        swipe(&cash, u"1001"_s);
        trigger(&cash, u"tbGoods"_s);
        QVERIFY(chooseRow(&cash, u"dbgGoodsList"_s, u"G01"_s));
        press(&cash, u"btnGoodsAdd"_s);
        child<QSpinBox>(&cash, u"fedtGoods"_s)->setValue(3);
        press(&cash, u"btnGoodsAmount"_s);
        auto *rate = child<QLineEdit>(&cash, u"edtGoodsDiscount"_s);
        rate->clear();
        typeText(rate, u"33.33"_s);
        press(&cash, u"btnGoodsDiscount"_s);
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"2.50"_s);
        QCOMPARE(text(&cash, u"lblDiscoun"_s), u"5.00"_s);

        bool paid = false;
        whenModal<TformPayment>([&](TformPayment *pay) {
            QVERIFY(inFront(pay));
            QCOMPARE(text(pay, u"lblYFJE"_s), u"2.50"_s);
            payKey(pay, Qt::Key_F4);
            QCOMPARE(child<QLineEdit>(pay, u"CCMBankPay"_s)->text(), u"2.50"_s);
            QCOMPARE(text(pay, u"lblZLJE"_s), u"0.00"_s);
            paid = true;
            press(pay, u"btnSave"_s);
            if (pay->isVisible())
                press(pay, u"btnBack"_s);
        });
        press(&cash, u"btnGathering"_s);
        QVERIFY(paid);
        QCOMPARE(prompts.texts(), QStringList{u"收银完毕,是否需要打印小票?   "_s});
        const QSqlRecord m =
            db.rows(u"select CCMEnd, CCMBankPay, CCMDiscount from CCashMain where CCMNO = ?"_s,
                    {u"20240305001"_s})
                .first();
        QCOMPARE(m.value(0).toInt(), 1);
        QCOMPARE(moneyOf(m.value(1)), money("2.5"));
        QCOMPARE(moneyOf(m.value(2)), money("5"));
        QCOMPARE(text(&cash, u"lblCashMainNO"_s), u"---"_s);
    }

    void buyerRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &t.db());
        cash.show();
        swipe(&cash, QString());
        swipe(&cash, u"1003"_s);
        QCOMPARE(child<QLineEdit>(&cash, u"edtCardNo"_s)->text(), QString());
        press(&cash, u"btnGoodsAdd"_s);
        press(&cash, u"btnGathering"_s);
        QCOMPARE(prompts.texts(), (QStringList{CashOps::SwipeCard, CashOps::CardNotFound,
                                               CashOps::ChooseBuyerFirst, CashOps::ChooseBuyerFirst}));
        QCOMPARE(count(t.db(), u"select count(*) from CCashMain"_s), 0);
        QVERIFY(cash.close());
    }

    void searchBuyer()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &t.db());
        cash.show();
        whenModal<TformCommList>([](TformCommList *picker) {
            typeText(child<QLineEdit>(picker, u"edtPY"_s), u"LS"_s);
            press(picker, u"btnSelect"_s);
        });
        press(&cash, u"btnMebSearch"_s);
        QCOMPARE(text(&cash, u"lblMebName"_s), u"李四"_s);
        QCOMPARE(t.db().scalar(u"select CCMMLNO from CCashMain"_s).toLongLong(), member(t.db(), u"1002"_s));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The walk-in customer: full price, no public classes, no card; the bill must be settled or
    // cancelled before the screen closes.
    void walkInAndClosing()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &db);
        cash.show();
        auto *tabs = child<QTabWidget>(&cash, u"pctMain"_s);
        trigger(&cash, u"tbGoods"_s);
        press(&cash, u"btnNOMeb"_s);
        QCOMPARE(text(&cash, u"lblMebName"_s), u"散客"_s);
        QCOMPARE(text(&cash, u"lblServiceRate"_s), u"100"_s);
        QVERIFY(!tabs->isTabVisible(1));
        trigger(&cash, u"tbService"_s);
        QCOMPARE(tabs->currentIndex(), 0);

        // Nothing bought yet: no payment.
        press(&cash, u"btnGathering"_s);
        QCOMPARE(prompts.texts(), QStringList{CashOps::NothingBought});
        prompts.clear();

        QVERIFY(chooseRow(&cash, u"dbgGoodsList"_s, u"G02"_s));
        press(&cash, u"btnGoodsAdd"_s);
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"120.00"_s);
        whenModal<TformPayment>([](TformPayment *pay) {
            QVERIFY(inFront(pay));
            QVERIFY(!child<QCheckBox>(pay, u"chkCardPay"_s)->isEnabled());
            QVERIFY(!child<QCheckBox>(pay, u"chkArrear"_s)->isEnabled());
            for (Qt::Key key : {Qt::Key_F2, Qt::Key_F6, Qt::Key_F7})
                payKey(pay, key);
            for (const QString &box : {u"chkCardPay"_s, u"chkFree"_s, u"chkArrear"_s})
                QVERIFY2(!child<QCheckBox>(pay, box)->isChecked(), qPrintable(box));
            // The signed bill by mouse.
            child<QCheckBox>(pay, u"chkFree"_s)->click();
            QCOMPARE(child<QLineEdit>(pay, u"CCMFree"_s)->text(), u"120.00"_s);
            press(pay, u"btnBack"_s);
        });
        press(&cash, u"btnGathering"_s);
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMEnd = 1"_s), 0);

        // Refuses to close while the bill is open.
        QVERIFY(!cash.close());
        QVERIFY(cash.isVisible());
        QTest::keyClick(&cash, Qt::Key_Escape);
        QVERIFY(cash.isVisible());
        QCOMPARE(prompts.texts(), (QStringList{CashOps::BillNotSettled, CashOps::BillNotSettled}));
        prompts.clear();

        // Cancelling asks first; No keeps the bill.
        prompts.answers = {false, true};
        press(&cash, u"btnCashCancle"_s);
        QCOMPARE(count(db, u"select count(*) from CCashMain"_s), 1);
        press(&cash, u"btnCashCancle"_s);
        QCOMPARE(prompts.texts(), (QStringList{CashOps::ConfirmCancel, CashOps::ConfirmCancel}));
        QCOMPARE(count(db, u"select count(*) from CCashMain"_s), 0);
        QCOMPARE(count(db, u"select count(*) from CCashGoods"_s), 0);
        QVERIFY(tabs->isTabVisible(1));
        QCOMPARE(text(&cash, u"lblMebName"_s), u"---"_s);
        QVERIFY(cash.close());
    }

    // Two workstations: opening the cashier on the second leaves the first one's sale alone.
    void secondWorkstation()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        TformCash first(nullptr, &t.db());
        first.show();
        swipe(&first, u"1001"_s);

        std::unique_ptr<TformDbMain> otherDb = t.connectAgain();
        otherDb->open();
        otherDb->setClock([] { return Now; });
        CurOperator.Name = u"收银员乙"_s;
        {
            TformCash second(nullptr, otherDb.get());
            second.show();
            swipe(&second, u"1002"_s);
            QCOMPARE(text(&second, u"lblCashMainNO"_s), u"20240305002"_s);
            press(&second, u"btnCashCancle"_s);
        }
        QCOMPARE(count(t.db(), u"select count(*) from CCashMain where CCMNO = '20240305001'"_s), 1);
        trigger(&first, u"tbGoods"_s);
        QVERIFY(chooseRow(&first, u"dbgGoodsList"_s, u"G01"_s));
        press(&first, u"btnGoodsAdd"_s);
        QCOMPARE(column(&first, u"dgdGoods"_s, 0), QStringList{u"G01"_s});

        // The same login opening the cashier on another workstation leaves the sale in progress alone.
        CurOperator.Name = u"收银员甲"_s;
        {
            TformCash again(nullptr, otherDb.get());
            QCOMPARE(count(t.db(), u"select count(*) from CCashMain"_s), 1);
            press(&first, u"btnGoodsAdd"_s);
            QCOMPARE(count(t.db(), u"select count(*) from CCashGoods"_s), 2);
        }
        // Once the first cashier is closed its open bill is left, and the next opening removes it.
        first.close();
        CashOps::leaveBill(t.db(), first.bill());
        TformCash afterwards(nullptr, otherDb.get());
        QCOMPARE(count(t.db(), u"select count(*) from CCashMain"_s), 0);
        QCOMPARE(count(t.db(), u"select count(*) from CCashGoods"_s), 0);
        // The first screen learns it at its next change and starts afresh.
        press(&first, u"btnGoodsAdd"_s);
        QCOMPARE(prompts.texts().last(), CashOps::BillGone);
        QCOMPARE(text(&first, u"lblCashMainNO"_s), u"---"_s);
    }

    // Quantity, discount and consultant through the screen, with the refusal of a bad entry.
    void changingLines()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &db);
        cash.show();
        swipe(&cash, u"1001"_s);
        trigger(&cash, u"tbGoods"_s);
        QVERIFY(chooseRow(&cash, u"dbgGoodsList"_s, u"G02"_s));
        press(&cash, u"btnGoodsAdd"_s);
        QVERIFY(chooseRow(&cash, u"dbgGoodsList"_s, u"G01"_s));
        press(&cash, u"btnGoodsAdd"_s);
        // The new line is current: the changes go to the pencils.
        child<QSpinBox>(&cash, u"fedtGoods"_s)->setValue(4);
        press(&cash, u"btnGoodsAmount"_s);
        auto *rate = child<QLineEdit>(&cash, u"edtGoodsDiscount"_s);
        rate->clear();
        typeText(rate, u"50"_s);
        press(&cash, u"btnGoodsDiscount"_s);
        whenModal<TformCommList>([](TformCommList *picker) { press(picker, u"btnSelect"_s); });
        press(&cash, u"btnConsultant"_s);
        QCOMPARE(column(&cash, u"dgdGoods"_s, 4), (QStringList{u"1"_s, u"4"_s}));
        QCOMPARE(column(&cash, u"dgdGoods"_s, 5), (QStringList{u"90%"_s, u"50%"_s}));
        QCOMPARE(column(&cash, u"dgdGoods"_s, 6), (QStringList{u"108.00"_s, u"5.00"_s}));
        QCOMPARE(column(&cash, u"dgdGoods"_s, 7), (QStringList{u"无"_s, u"王顾问"_s}));
        QCOMPARE(moneyOf(db.scalar(u"select CCGRate from CCashGoods where CCGELNO <> 1"_s)), money("0.5"));
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"113.00"_s);

        rate->clear();
        press(&cash, u"btnGoodsDiscount"_s);
        QCOMPARE(prompts.texts(), QStringList{CashOps::BadDiscount});
        QCOMPARE(column(&cash, u"dgdGoods"_s, 5), (QStringList{u"90%"_s, u"50%"_s}));

        press(&cash, u"btnConsultantClear"_s);
        press(&cash, u"btnGoodsDel"_s);
        QCOMPARE(column(&cash, u"dgdGoods"_s, 0), QStringList{u"G02"_s});
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"108.00"_s);
        prompts.answers = {true};
        press(&cash, u"btnCashCancle"_s);
    }

    // The quantity box starts from 1 for each bill: after a cancelled bill, for a new buyer, after
    // settlement.
    void quantityStartsAtOne()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &db);
        cash.show();
        auto *quantity = child<QSpinBox>(&cash, u"fedtGoods"_s);
        QCOMPARE(quantity->value(), 1);
        trigger(&cash, u"tbGoods"_s);

        swipe(&cash, u"1001"_s);
        quantity->setValue(4);
        prompts.answers = {true};
        press(&cash, u"btnCashCancle"_s);
        QCOMPARE(text(&cash, u"lblCashMainNO"_s), u"---"_s);
        QCOMPARE(quantity->value(), 1);

        // Set before the buyer is known: the new bill starts from 1 all the same.
        quantity->setValue(5);
        press(&cash, u"btnNOMeb"_s);
        QCOMPARE(quantity->value(), 1);

        QVERIFY(chooseRow(&cash, u"dbgGoodsList"_s, u"G01"_s));
        press(&cash, u"btnGoodsAdd"_s);
        quantity->setValue(3);
        press(&cash, u"btnGoodsAmount"_s);
        QCOMPARE(column(&cash, u"dgdGoods"_s, 4), QStringList{u"3"_s});
        prompts.answers = {false}; // no receipt
        bool paid = false;
        whenModal<TformPayment>([&](TformPayment *pay) {
            QVERIFY(inFront(pay));
            payKey(pay, Qt::Key_F4);
            paid = true;
            press(pay, u"btnSave"_s);
            if (pay->isVisible())
                press(pay, u"btnBack"_s);
        });
        press(&cash, u"btnGathering"_s);
        QVERIFY(paid);
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMEnd = 0"_s), 0);
        QCOMPARE(text(&cash, u"lblCashMainNO"_s), u"---"_s);
        QCOMPARE(quantity->value(), 1);
    }

    // A name as long as registration takes shows shortened in the panel, the figures under it in place.
    void longNameElides()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        TformDbMain &db = t.db();
        seed(db);
        const QString name(TextLimit::Name, QChar(u'名'));
        db.exec(u"update BMemberList set BMLName = ? where BMLCardNO = '1001'"_s, {name});
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &db);
        cash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cash));
        auto *label = child<ElidedLabel>(&cash, u"lblMebName"_s);
        const int cashLeft = child<QLabel>(&cash, u"lblCardCash"_s)->geometry().left();
        swipe(&cash, u"1001"_s);
        QCOMPARE(label->text(), name);
        QCoreApplication::processEvents();
        QVERIFY(label->shownText().endsWith(u"…"_s));
        label->repaint();
        QCOMPARE(label->toolTip(), name);
        QVERIFY(label->geometry().right() <= label->parentWidget()->contentsRect().right());
        QCOMPARE(child<QLabel>(&cash, u"lblCardCash"_s)->geometry().left(), cashLeft);
        prompts.answers = {true};
        press(&cash, u"btnCashCancle"_s);

        // So in the payment dialog: the bill number beside the name stays where it was.
        PaymentBill bill;
        bill.billNo = u"20241211001"_s;
        bill.member = 2;
        bill.memberName = u"张三"_s;
        TformPayment pay(bill, nullptr, &db);
        pay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pay));
        const int billLeft = child<QLabel>(&pay, u"lblBillNo"_s)->geometry().left();
        const int width = pay.width();
        auto *payName = child<ElidedLabel>(&pay, u"lblName"_s);
        payName->setText(name);
        QCoreApplication::processEvents();
        QVERIFY(payName->shownText().endsWith(u"…"_s));
        QCOMPARE(child<QLabel>(&pay, u"lblBillNo"_s)->geometry().left(), billLeft);
        QCOMPARE(pay.width(), width);
    }

    // What the booking dialog is handed, and the cashier catching up after it.
    void timetableSignals()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        ScriptedPrompts prompts;
        TformCash cash(nullptr, &db);
        cash.show();
        QSignalSpy design(&cash, &TformCash::designTimetableRequested);
        QSignalSpy print(&cash, &TformCash::printTimetableRequested);
        swipe(&cash, u"1001"_s);
        press(&cash, u"btnPrintTime"_s);
        QCOMPARE(prompts.texts(), QStringList{CashOps::NoCourseToPrint});
        QCOMPARE(print.count(), 0);

        child<QTabWidget>(&cash, u"pctMain"_s)->setCurrentIndex(2);
        QVERIFY(chooseRow(&cash, u"dbgServiceList2"_s, u"S01"_s));
        press(&cash, u"btnServiceAdd2"_s);
        const qint64 line = db.scalar(u"select CCSNO from CCashService"_s).toLongLong();
        // The booking dialog as the lead connects it: two lessons booked, then the cashier re-reads.
        connect(&cash, &TformCash::designTimetableRequested, &cash, [&](const QString &bill, int lineNo) {
            const std::optional<BookingOps::Line> c = BookingOps::loadLine(db, bill, lineNo);
            QVERIFY(c);
            QVERIFY(c->bookable());
            QCOMPARE(c->studentName, u"张三"_s);
            QCOMPARE(c->teacherName, u"李老师"_s);
            QCOMPARE(c->lessonPrice(), money("48"));
            for (int i = 0; i < 2; ++i) {
                const qint64 s = addSession(db, c->course, QDateTime(QDate(2024, 3, 11 + i), QTime(10, 0)));
                db.exec(
                    u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) values (?, ?, ?, ?, ?)"_s,
                    {bill, lineNo, c->student, s, c->lessonPrice()});
                db.exec(u"update CCashService set CCSAmount = CCSAmount + 1,"
                        u" CCSSubtotal = CCSPrice * (CCSAmount + 1) * CCSDiscount / 100 where CCSNO = ?"_s,
                        {lineNo});
            }
            cash.refreshLines();
        });
        press(&cash, u"btnDesignTime"_s);
        QCOMPARE(design.count(), 1);
        QCOMPARE(design.first().at(0).toString(), cash.bill().no);
        QCOMPARE(design.first().at(1).toLongLong(), line);
        QCOMPARE(text(&cash, u"lblCashService"_s), u"120.00"_s);
        QCOMPARE(text(&cash, u"lblSubtotal"_s), u"96.00"_s);
        QCOMPARE(column(&cash, u"dbgService2"_s, 3), QStringList{u"2"_s});

        press(&cash, u"btnPrintTime2"_s);
        QCOMPARE(print.count(), 1);
        QCOMPARE(print.first(), (QList<QVariant>{cash.bill().no, int(line), true}));

        // Deleting the line takes its lessons away again.
        press(&cash, u"btnServiceDel2"_s);
        QCOMPARE(
            count(db, u"select count(*) from BServiceCompose where BSCSLNO = ?"_s, {course(db, u"S01"_s)}),
            0);
        prompts.answers = {true};
        press(&cash, u"btnCashCancle"_s);
    }

    void paymentPasswords()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        IniRecord.CardPayPass = 1;
        IniRecord.ArrearPayPass = 1;
        IniRecord.ArrearPayPassWord = u"jz"_s;
        ScriptedPrompts prompts;
        PaymentBill bill;
        bill.billNo = u"20240305001"_s;
        bill.member = member(db, u"1002"_s);
        bill.memberName = u"李四"_s;
        bill.cardBalance = money("30");
        bill.totals.goods = money("100");
        bill.totals.discounted = money("100");
        TformPayment pay(bill, nullptr, &db);
        pay.show();
        QVERIFY(inFront(&pay));
        auto *card = child<QCheckBox>(&pay, u"chkCardPay"_s);
        auto *arrear = child<QCheckBox>(&pay, u"chkArrear"_s);

        typePassword(u"1234"_s);
        card->click();
        QVERIFY(!card->isChecked());
        QCOMPARE(prompts.texts(), QStringList{PaymentCalc::WrongPassword});
        // A password dialog closed: the payment dialog is the one in front again.
        QVERIFY(inFront(&pay));
        typePassword(u"123"_s, false);
        payKey(&pay, Qt::Key_F2);
        QVERIFY(!card->isChecked());
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(inFront(&pay));
        typePassword(u"123"_s);
        payKey(&pay, Qt::Key_F2);
        QVERIFY(card->isChecked());
        QCOMPARE(child<QLineEdit>(&pay, u"CCMCardPay"_s)->text(), u"30.00"_s);

        typePassword(u"jz"_s);
        arrear->click();
        QVERIFY(arrear->isChecked());
        QCOMPARE(child<QLineEdit>(&pay, u"CCMArrear"_s)->text(), u"70.00"_s);

        // Typing more than the balance is set back to it.
        retype(child<QLineEdit>(&pay, u"CCMCardPay"_s), u"40"_s);
        QCOMPARE(child<QLineEdit>(&pay, u"CCMCardPay"_s)->text(), u"30.00"_s);
        QCOMPARE(prompts.texts().last(), PaymentCalc::CardShort);

        // Rounding-off above DibsMax through F1, pressed in an amount box.
        QVERIFY(inFront(&pay));
        QVERIFY(qobject_cast<QLineEdit *>(pay.focusWidget()));
        payKey(&pay, Qt::Key_F1);
        QCOMPARE(child<QLineEdit>(&pay, u"CCMDibs"_s)->text(), u"0.00"_s);
        retype(child<QLineEdit>(&pay, u"CCMDibs"_s), u"2"_s);
        QCOMPARE(prompts.texts().last(), PaymentCalc::DibsTooLarge);
        QCOMPARE(child<QLineEdit>(&pay, u"CCMDibs"_s)->text(), u"0.00"_s);
        QCOMPARE(text(&pay, u"lblYFJE"_s), u"100.00"_s);

        // A refusal of 确定 leaves the dialog open with its amounts.
        retype(child<QLineEdit>(&pay, u"CCMArrear"_s), u"60"_s);
        press(&pay, u"btnSave"_s);
        QCOMPARE(prompts.texts().last(), PaymentCalc::PaidTooLittle);
        QVERIFY(pay.isVisible());
        QCOMPARE(text(&pay, u"lblSFJE"_s), u"90.00"_s);
        QCOMPARE(text(&pay, u"lblZLJE"_s), u"-10.00"_s);
    }

    void toolbarShortcuts()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        ScriptedPrompts prompts;
        int opened = 0;
        ScreenRegistry::add(u"TformMebChongZhi"_s, {ScreenRegistry::Opening::Modal,
                                                    {'D', 2},
                                                    [&](QWidget *parent, int) -> QWidget * {
                                                        ++opened;
                                                        auto *d = new QDialog(parent);
                                                        QTimer::singleShot(0, d, &QDialog::accept);
                                                        return d;
                                                    },
                                                    {}});
        TformCash cash(nullptr, &t.db());
        cash.show();
        swipe(&cash, u"1001"_s);
        // The recharge on the way raises the balance shown.
        t.db().exec(u"update BMemberList set BMLCash = 650 where BMLCardNO = '1001'"_s);
        trigger(&cash, u"tbChongZhi"_s);
        QCOMPARE(opened, 1);
        QCOMPARE(text(&cash, u"lblCardCash"_s), u"650.00"_s);

        CurOperator.Rights[3] = u"1011"_s; // 学员卡充值 withheld
        trigger(&cash, u"tbChongZhi"_s);
        QCOMPARE(opened, 1);
        QCOMPARE(prompts.texts(), QStringList{u"对不起，您没有此权限。  "_s});
        // Not registered yet: nothing opens, nothing is said.
        trigger(&cash, u"tbQuKuan"_s);
        QCOMPARE(prompts.texts().size(), 1);
        ScreenRegistry::remove(u"TformMebChongZhi"_s);
        prompts.answers = {true};
        press(&cash, u"btnCashCancle"_s);
    }
};

QTEST_MAIN(TestCashier)
#include "tst_cashier.moc"
