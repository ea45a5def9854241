/*
 * Checks PaymentCalc, the arithmetic behind a payment dialog, without any widgets. Each test
 * builds a calculator from the amount due, a card balance, a flag and a rounding-off limit. It
 * then drives the calculator through tick, untick and edit calls and compares the shown texts,
 * warnings, confirm refusals and receipt text with expected values. The data-driven tests write
 * the operator's actions as short step strings that play() turns into calls. kindNamed() maps the
 * kind names in those steps and in expected "Kind=text" pairs to PaymentCalc::Kind. The password
 * checks read their switches and words from a TIniRecord that the test fills in.
 */
#include "data/tformdbmain.h"
#include "frontdesk/paymentcalc.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = PaymentCalc::Kind;

// Turns a test amount such as "123.45" into Money; the parse result is dereferenced directly, so
// every row must give amounts that parse.
Money money(const QString &text)
{
    return *Money::parse(text);
}

Kind kindNamed(const QString &name)
{
    // A name's position in this list is taken as its Kind value, so the order has to follow
    // PaymentCalc::Kind: "Cash" gives Kind(2) and "Arrear" gives Kind(6).
    static const QStringList names{u"Dibs"_s,  u"Card"_s, u"Cash"_s,  u"Bank"_s,
                                   u"Token"_s, u"Free"_s, u"Arrear"_s};
    const int i = int(names.indexOf(name));
    // An unknown name ends the whole run through qFatal rather than failing one row; a step with
    // no kind word arrives here as an empty name and ends the run the same way.
    if (i < 0)
        qFatal("no payment kind %s", qPrintable(name));
    return Kind(i);
}

// Runs the operator's steps ("tick Card", "edit Cash 150", "untick Dibs", "edit Dibs" for an emptied
// edit) and returns the warnings shown, in order.
QStringList play(PaymentCalc &calc, const QStringList &steps)
{
    QStringList warnings;
    for (const QString &step : steps) {
        // A step splits on single spaces into a verb, a kind and an optional text; "edit Dibs"
        // leaves parts.value(2) empty, which stands for an edit the operator cleared.
        const QStringList parts = step.split(u' ');
        const Kind kind = kindNamed(parts.value(1));
        QString warning;
        // tick and edit return a warning text, which is empty when there is none, while untick
        // returns nothing; any verb other than tick or untick is treated as edit.
        if (parts.at(0) == u"tick"_s)
            warning = calc.tick(kind);
        else if (parts.at(0) == u"untick"_s)
            calc.untick(kind);
        else
            warning = calc.edit(kind, parts.value(2));
        // Only non-empty warnings are kept, so the result lists the warnings in the order the
        // steps raised them.
        if (!warning.isEmpty())
            warnings << warning;
    }
    return warnings;
}

} // namespace

class TestPaymentCalc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What the dialog shows after the operator's steps: amount due, paid, change, the edits' texts and
    // the warnings.
    void liveAmounts_data()
    {
        // due, balance and dibsMax are the constructor's amounts; shownDue is the due after
        // rounding-off, shownPaid is the sum of the ticked payments, and shownChange is paid minus
        // due, negative when short (card 30 against 100 gives -70.00).
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("dibsMax");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shownDue");
        QTest::addColumn<QString>("shownPaid");
        QTest::addColumn<QString>("shownChange");
        QTest::addColumn<QStringList>("texts"); // "Kind=text" for the edits that matter
        QTest::addColumn<QStringList>("warnings");

        const QString tooLarge = PaymentCalc::DibsTooLarge;
        // With 123.45 due and a limit of 1, the fraction 0.45 is rounded off and 123.00 is left;
        // in the next row a limit of 0.4 refuses the 0.45 and keeps 123.45 due.
        QTest::newRow("rounding-off within DibsMax drops the fraction")
            << u"123.45"_s << u"0"_s << u"1"_s << QStringList{u"tick Dibs"_s} << u"123.00"_s << u"0.00"_s
            << u"0.00"_s << QStringList{u"Dibs=0.45"_s} << QStringList{};
        QTest::newRow("automatic fraction above DibsMax is refused")
            << u"123.45"_s << u"0"_s << u"0.4"_s << QStringList{u"tick Dibs"_s} << u"123.45"_s << u"0.00"_s
            << u"0.00"_s << QStringList{u"Dibs=0.00"_s} << QStringList{tooLarge};
        // A typed 6 is over the limit of 5 and is refused with a warning, while 3.45 is taken, so
        // 123.45 - 3.45 = 120.00 is due; the 0.8 row shows that an amount equal to the limit is
        // allowed.
        QTest::newRow("typed rounding-off above DibsMax is refused, a smaller one taken")
            << u"123.45"_s << u"0"_s << u"5"_s
            << QStringList{u"tick Dibs"_s, u"edit Dibs 6"_s, u"edit Dibs 3.45"_s} << u"120.00"_s << u"0.00"_s
            << u"0.00"_s << QStringList{u"Dibs=3.45"_s} << QStringList{tooLarge};
        QTest::newRow("rounding-off exactly DibsMax is allowed")
            << u"100.8"_s << u"0"_s << u"0.8"_s << QStringList{u"tick Dibs"_s} << u"100.00"_s << u"0.00"_s
            << u"0.00"_s << QStringList{u"Dibs=0.80"_s} << QStringList{};
        QTest::newRow("whole-yuan amount due rounds off nothing")
            << u"120"_s << u"0"_s << u"0"_s << QStringList{u"tick Dibs"_s} << u"120.00"_s << u"0.00"_s
            << u"0.00"_s << QStringList{u"Dibs=0.00"_s} << QStringList{};
        QTest::newRow("emptied rounding-off edit restores the full amount")
            << u"123.45"_s << u"0"_s << u"1"_s << QStringList{u"tick Dibs"_s, u"edit Dibs"_s} << u"123.45"_s
            << u"0.00"_s << u"0.00"_s << QStringList{u"Dibs="_s} << QStringList{};
        QTest::newRow("unticking rounding-off restores the full amount")
            << u"123.45"_s << u"0"_s << u"1"_s << QStringList{u"tick Dibs"_s, u"untick Dibs"_s} << u"123.45"_s
            << u"0.00"_s << u"0.00"_s << QStringList{u"Dibs="_s} << QStringList{};
        // Ticked kinds are prefilled with what is still due, in two decimals, while edited texts
        // stay exactly as typed, as "Bank=60" beside the prefilled "Cash=40.00" in the next row
        // shows.
        QTest::newRow("cash is prefilled with the amount due after rounding-off")
            << u"80.5"_s << u"0"_s << u"1"_s << QStringList{u"tick Dibs"_s, u"tick Cash"_s} << u"80.00"_s
            << u"80.00"_s << u"0.00"_s << QStringList{u"Cash=80.00"_s} << QStringList{};
        QTest::newRow("a second kind gets what is still due")
            << u"100"_s << u"0"_s << u"0"_s << QStringList{u"tick Bank"_s, u"edit Bank 60"_s, u"tick Cash"_s}
            << u"100.00"_s << u"100.00"_s << u"0.00"_s << QStringList{u"Bank=60"_s, u"Cash=40.00"_s}
            << QStringList{};
        // When nothing is left to pay, the prefill is the bare "0", not "0.00".
        QTest::newRow("nothing left to pay prefills 0")
            << u"100"_s << u"0"_s << u"0"_s << QStringList{u"tick Bank"_s, u"tick Token"_s} << u"100.00"_s
            << u"100.00"_s << u"0.00"_s << QStringList{u"Bank=100.00"_s, u"Token=0"_s} << QStringList{};
        // The card prefill is the smaller of the balance and the remaining due: 30 of 100 with a
        // balance of 30, 100 with a balance of 500, and 0.00 once cash of 150 already overpays.
        QTest::newRow("card with a small balance gives all of it, cash the rest")
            << u"100"_s << u"30"_s << u"0"_s << QStringList{u"tick Card"_s, u"tick Cash"_s} << u"100.00"_s
            << u"100.00"_s << u"0.00"_s << QStringList{u"Card=30.00"_s, u"Cash=70.00"_s} << QStringList{};
        QTest::newRow("card covering the amount gives the amount")
            << u"100"_s << u"500"_s << u"0"_s << QStringList{u"tick Card"_s} << u"100.00"_s << u"100.00"_s
            << u"0.00"_s << QStringList{u"Card=100.00"_s} << QStringList{};
        QTest::newRow("card after an overpayment gives 0.00")
            << u"100"_s << u"500"_s << u"0"_s
            << QStringList{u"tick Cash"_s, u"edit Cash 150"_s, u"tick Card"_s} << u"100.00"_s << u"150.00"_s
            << u"50.00"_s << QStringList{u"Card=0.00"_s} << QStringList{};
        // A card amount above the balance is set back to the balance with CardShort; a negative
        // balance sets it back to 0 rather than to the debt, so the change is -100.00.
        QTest::newRow("card typed above the balance is set back to it")
            << u"100"_s << u"30"_s << u"0"_s << QStringList{u"tick Card"_s, u"edit Card 50"_s} << u"100.00"_s
            << u"30.00"_s << u"-70.00"_s << QStringList{u"Card=30.00"_s}
            << QStringList{PaymentCalc::CardShort};
        QTest::newRow("card in debt offers nothing")
            << u"100"_s << u"-10"_s << u"0"_s << QStringList{u"tick Card"_s} << u"100.00"_s << u"0.00"_s
            << u"-100.00"_s << QStringList{u"Card=0.00"_s} << QStringList{};
        QTest::newRow("card in debt typed is set back to 0, not to the debt")
            << u"100"_s << u"-10"_s << u"0"_s << QStringList{u"tick Card"_s, u"edit Card 5"_s} << u"100.00"_s
            << u"0.00"_s << u"-100.00"_s << QStringList{u"Card=0.00"_s}
            << QStringList{PaymentCalc::CardShort};
        QTest::newRow("change of cash tendered")
            << u"30"_s << u"0"_s << u"0"_s << QStringList{u"tick Cash"_s, u"edit Cash 100"_s} << u"30.00"_s
            << u"100.00"_s << u"70.00"_s << QStringList{u"Cash=100"_s} << QStringList{};
        // 99999999.99 is accepted; one fen more gives Money::outOfLimit(), and the edit keeps the
        // earlier "100".
        QTest::newRow("cash at the money limit is taken")
            << u"30"_s << u"0"_s << u"0"_s << QStringList{u"tick Cash"_s, u"edit Cash 99999999.99"_s}
            << u"30.00"_s << u"99999999.99"_s << u"99999969.99"_s << QStringList{u"Cash=99999999.99"_s}
            << QStringList{};
        QTest::newRow("cash a fen beyond the money limit keeps what was typed before")
            << u"30"_s << u"0"_s << u"0"_s
            << QStringList{u"tick Cash"_s, u"edit Cash 100"_s, u"edit Cash 100000000"_s} << u"30.00"_s
            << u"100.00"_s << u"70.00"_s << QStringList{u"Cash=100"_s} << QStringList{Money::outOfLimit()};
        // With nothing ticked, change shows 0.00 rather than -30.00, and the unticked kind's text
        // is emptied.
        QTest::newRow("no payment ticked shows no change")
            << u"30"_s << u"0"_s << u"0"_s << QStringList{u"tick Cash"_s, u"untick Cash"_s} << u"30.00"_s
            << u"0.00"_s << u"0.00"_s << QStringList{u"Cash="_s} << QStringList{};
    }
    void liveAmounts()
    {
        QFETCH(QString, due);
        QFETCH(QString, balance);
        QFETCH(QString, dibsMax);
        QFETCH(QStringList, steps);
        QFETCH(QString, shownDue);
        QFETCH(QString, shownPaid);
        QFETCH(QString, shownChange);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, warnings);

        // The third constructor argument is false here, so every kind can be ticked;
        // walkInCustomerHasNoCard covers the true case.
        PaymentCalc calc(money(due), money(balance), false, money(dibsMax));
        QCOMPARE(play(calc, steps), warnings);
        QCOMPARE(calc.dueText(), shownDue);
        QCOMPARE(calc.paidText(), shownPaid);
        QCOMPARE(calc.changeText(), shownChange);
        // "Dibs=" splits into the name and an empty string, so that entry checks that the edit is
        // empty.
        for (const QString &t : texts) {
            const QStringList kv = t.split(u'=');
            QCOMPARE(calc.text(kindNamed(kv.at(0))), kv.at(1));
        }
    }

    // The checks of confirming, and what is written as cash kept.
    void confirm_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("cashKept");

        // cashKept is compared only when confirming is allowed, so the value in refused rows is
        // never checked.
        QTest::newRow("paid less than due")
            << u"100"_s << u"0"_s << QStringList{u"tick Cash"_s, u"edit Cash 99.99"_s}
            << PaymentCalc::PaidTooLittle << u"99.99"_s;
        QTest::newRow("exact bank card")
            << u"100"_s << u"0"_s << QStringList{u"tick Bank"_s} << QString() << u"0"_s;
        QTest::newRow("change without cash")
            << u"100"_s << u"0"_s << QStringList{u"tick Bank"_s, u"edit Bank 120"_s}
            << PaymentCalc::ChangeOverCash << u"0"_s;
        // Bank 110 plus cash 10 pays 120 against 100 due, and the 20 change is more than the 10
        // cash, so ChangeOverCash refuses it. In the next row bank is prefilled with 100 and the
        // cash of 20 equals the change, so confirming passes and no cash is kept.
        QTest::newRow("change the cash does not cover")
            << u"100"_s << u"0"_s
            << QStringList{u"tick Bank"_s, u"edit Bank 110"_s, u"tick Cash"_s, u"edit Cash 10"_s}
            << PaymentCalc::ChangeOverCash << u"-10"_s;
        QTest::newRow("change equal to the cash")
            << u"100"_s << u"0"_s << QStringList{u"tick Bank"_s, u"tick Cash"_s, u"edit Cash 20"_s}
            << QString() << u"0"_s;
        // The cash kept is the 100 tendered less the 70 change.
        QTest::newRow("100 cash for 30 due")
            << u"30"_s << u"0"_s << QStringList{u"tick Cash"_s, u"edit Cash 100"_s} << QString() << u"30"_s;
        // With 50 on the card and only 20 used, ticking Arrear raises no warning during play; the
        // CardFirst refusal comes from confirmRefusal.
        QTest::newRow("on account before the card is used up")
            << u"100"_s << u"50"_s << QStringList{u"tick Card"_s, u"edit Card 20"_s, u"tick Arrear"_s}
            << PaymentCalc::CardFirst << u"0"_s;
        QTest::newRow("on account after the card is used up")
            << u"100"_s << u"50"_s << QStringList{u"tick Card"_s, u"tick Arrear"_s} << QString() << u"0"_s;
        QTest::newRow("on account on an empty card")
            << u"100"_s << u"0"_s << QStringList{u"tick Arrear"_s} << QString() << u"0"_s;
        // A due of 100.5 with the limit of 1 rounds off 0.5, cash is prefilled with 100 and all of
        // it is kept; in the next row a due of 0.5 rounds off entirely and confirms with nothing
        // paid.
        QTest::newRow("rounded off and paid in cash")
            << u"100.5"_s << u"0"_s << QStringList{u"tick Dibs"_s, u"tick Cash"_s} << QString() << u"100"_s;
        QTest::newRow("everything rounded off")
            << u"0.5"_s << u"0"_s << QStringList{u"tick Dibs"_s} << QString() << u"0"_s;
    }
    void confirm()
    {
        QFETCH(QString, due);
        QFETCH(QString, balance);
        QFETCH(QStringList, steps);
        QFETCH(QString, refusal);
        QFETCH(QString, cashKept);
        // The rounding-off limit is fixed at 1 for every confirm row.
        PaymentCalc calc(money(due), money(balance), false, money(u"1"_s));
        // The steps must raise no warnings, so any refusal seen comes from confirmRefusal alone.
        QCOMPARE(play(calc, steps), QStringList());
        QCOMPARE(calc.confirmRefusal(), refusal);
        if (refusal.isEmpty())
            QCOMPARE(calc.cashKept(), money(cashKept));
    }

    void walkInCustomerHasNoCard()
    {
        // With the third argument true, Card and Arrear are neither usable nor offered on the
        // keyboard, and tick() leaves them unticked.
        PaymentCalc calc(money(u"50"_s), money(u"0"_s), true, money(u"0"_s));
        for (Kind k : {Kind::Card, Kind::Arrear}) {
            QVERIFY(!calc.isUsable(k));
            QVERIFY(!calc.isKeyUsable(k));
            calc.tick(k);
            QVERIFY(!calc.isTicked(k));
        }
        // A signed bill stays possible, though not from the keyboard.
        QVERIFY(calc.isUsable(Kind::Free));
        QVERIFY(!calc.isKeyUsable(Kind::Free));
        QVERIFY(calc.isKeyUsable(Kind::Cash));
        calc.tick(Kind::Free);
        QCOMPARE(calc.text(Kind::Free), u"50.00"_s);
        QCOMPARE(calc.confirmRefusal(), QString());
        // The receipt has one line for each ticked kind, and each line ends with \r.
        QCOMPARE(calc.paymentText(), u"签单　　：50.00\r"_s);

        // With the flag false, every one of the KindCount kinds is usable both by mouse and by
        // key.
        PaymentCalc student(money(u"50"_s), money(u"0"_s), false, money(u"0"_s));
        for (int k = 0; k < PaymentCalc::KindCount; ++k)
            QVERIFY(student.isUsable(Kind(k)) && student.isKeyUsable(Kind(k)));
    }

    void receiptText()
    {
        // A due of 100.4 with a limit of 1 rounds off 0.40 and leaves 100.00. The card gives its
        // whole 30, cash of 100 brings paid to 130, and the change is 30.00.
        PaymentCalc calc(money(u"100.4"_s), money(u"30"_s), false, money(u"1"_s));
        QCOMPARE(play(calc, {u"tick Dibs"_s, u"tick Card"_s, u"tick Cash"_s, u"edit Cash 100"_s}),
                 QStringList());
        // The lines come in the order rounding-off, card, cash, with the change line last.
        QCOMPARE(calc.paymentText(),
                 u"抹零　　：0.40\r学员卡　：30.00\r现金　　：100.00\r找零　　：30.00\r"_s);
        // The card's 30 is used up entirely, so the balance is 0.
        QCOMPARE(calc.balanceAfter(), money(u"0"_s));

        // With 80 due and 50 on the card, the card gives 50 and Arrear is prefilled with the
        // remaining 30.00. The balance afterwards goes to -30.
        PaymentCalc arrear(money(u"80"_s), money(u"50"_s), false, money(u"0"_s));
        play(arrear, {u"tick Card"_s, u"tick Arrear"_s});
        QCOMPARE(arrear.text(Kind::Arrear), u"30.00"_s);
        QCOMPARE(arrear.balanceAfter(), money(u"-30"_s));
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("switchedOn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accepted");

        // An empty label means no password is asked for, and in that case passwordAccepted is not
        // called.
        QTest::newRow("card password off") << u"Card"_s << 0 << QString() << QString() << true;
        QTest::newRow("card password right") << u"Card"_s << 1 << u"123"_s << u"请输入学员卡密码:"_s << true;
        QTest::newRow("card password wrong") << u"Card"_s << 1 << u"12"_s << u"请输入学员卡密码:"_s << false;
        // The comparison is exact, so a trailing blank or a different letter case is refused.
        QTest::newRow("card password with a blank")
            << u"Card"_s << 1 << u"123 "_s << u"请输入学员卡密码:"_s << false;
        QTest::newRow("signed bill right") << u"Free"_s << 1 << u"qm"_s << u"请输入签单密码:"_s << true;
        QTest::newRow("signed bill wrong case") << u"Free"_s << 1 << u"QM"_s << u"请输入签单密码:"_s << false;
        QTest::newRow("signed bill off") << u"Free"_s << 0 << QString() << QString() << true;
        QTest::newRow("on account right") << u"Arrear"_s << 1 << u"jz"_s << u"请输入记帐密码:"_s << true;
        QTest::newRow("on account wrong") << u"Arrear"_s << 1 << u"qm"_s << u"请输入记帐密码:"_s << false;
        // Cash never asks for a password, even with the switch on.
        QTest::newRow("cash never asks") << u"Cash"_s << 1 << QString() << QString() << true;
    }
    void passwords()
    {
        QFETCH(QString, kind);
        QFETCH(int, switchedOn);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(bool, accepted);
        TIniRecord ini;
        // One switch value goes to the flags of all three kinds. The card password comes as the
        // last argument of passwordAccepted, while the signed-bill and on-account words come from
        // the record.
        ini.CardPayPass = ini.FreePayPass = ini.ArrearPayPass = switchedOn;
        ini.FreePayPassWord = u"qm"_s;
        ini.ArrearPayPassWord = u"jz"_s;
        const Kind k = kindNamed(kind);
        QCOMPARE(PaymentCalc::passwordLabel(k, ini), label);
        if (!label.isEmpty())
            QCOMPARE(PaymentCalc::passwordAccepted(k, typed, ini, u"123"_s), accepted);
    }
};

// Runs the tests under a QCoreApplication with no GUI; the moc include supplies the Q_OBJECT code
// for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPaymentCalc)
#include "tst_paymentcalc.moc"
