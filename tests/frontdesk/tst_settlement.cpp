#include "frontdesk/bookingops.h"
#include "frontdesk/cashops.h"
#include "frontdesk/courseops.h"
#include "frontdesk/paymentcalc.h"
#include "frontdesk/settlementops.h"
#include "frontdesk/timetableops.h"
#include "inventory/stockops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/textlimits.h"
#include "tests/frontdesk/cashfixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CashFixture;

namespace {

using Kind = PaymentCalc::Kind;

// A payment of the bill's amount due by the kinds given as {kind, amount typed}.
PaymentCalc pay(TformDbMain &db, const CashOps::Bill &bill, const QList<std::pair<Kind, QString>> &amounts,
                const char *dibsMax = "1")
{
    const Money due = CashOps::readTotals(db, bill.no).rounded().discounted;
    const Money balance =
        moneyOf(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {bill.member}));
    PaymentCalc calc(due, balance, bill.member == CashOps::WalkInCustomer, money(dibsMax));
    for (const auto &[kind, text] : amounts) {
        const QString warning = calc.tick(kind);
        if (!warning.isEmpty())
            qFatal("warning: %s", qPrintable(warning));
        if (!text.isNull())
            calc.edit(kind, text);
    }
    return calc;
}

SettlementOps::Request request(const CashOps::Bill &bill, const QString &memo = {})
{
    return {bill.no, bill.member, memo, u"收银员甲"_s};
}

struct Snapshot
{
    QString bill;
    QStringList stock;
    QString member;
    QString enrolled;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(TformDbMain &db, const CashOps::Bill &bill)
{
    Snapshot s;
    const QSqlRecord m =
        db.rows(u"select CCMEnd, CCMCardPay, CCMCashTime from CCashMain where CCMNO = ?"_s, {bill.no})
            .first();
    s.bill = m.value(0).toString() + u'|' + moneyOf(m.value(1)).toString() + u'|' + m.value(2).toString();
    for (const QSqlRecord &r : db.rows(u"select BGLStockpile from BGoodsList order by BGLNO"_s))
        s.stock << moneyOf(r.value(0)).toString();
    const QSqlRecord b =
        db.rows(u"select BMLCash, BMLTimes, BMLEndDate from BMemberList where BMLNO = ?"_s, {bill.member})
            .first();
    s.member = moneyOf(b.value(0)).toString() + u'|' + b.value(1).toString() + u'|' +
               readDate(b.value(2)).toString();
    s.enrolled = db.scalar(u"select BSLSElCount from BServiceList where BSLCode = 'P01'"_s).toString();
    s.enrolled += u'|' + QString::number(count(db, u"select count(*) from CCashGoods where CCGEnd = 1"_s));
    return s;
}

// A course of the fixture's type taught by E02, 10 planned lessons at 60.
CourseOps::CourseForm courseForm(TformDbMain &db)
{
    return {u"K01"_s,
            u"油画"_s,
            key(db, u"select BSTNO from BServiceType"_s),
            u"60"_s,
            u"90"_s,
            u"10"_s,
            staff(db, u"E02"_s),
            0,
            u"5"_s,
            u"YH"_s,
            QString()};
}

// 1001's bill with a pencil and a small-class line, to book into and to settle.
struct OpenBill
{
    CashOps::Bill bill;
    qint64 smallClass = 0;
};

OpenBill openBill(TformDbMain &db)
{
    OpenBill open{openFor(db, u"1001"_s)};
    must(CashOps::addGoodsLine(db, open.bill, goods(db, u"G01"_s)));
    open.smallClass = must(CashOps::addSmallCourseLine(db, open.bill, course(db, u"S01"_s)));
    return open;
}

// The texts the front desk's operations store; each is read back from the newest row.
QList<TextLimits::Stored<OpenBill>> frontDeskTexts()
{
    using CourseOps::CourseForm, TextLimits::newest;
    QList<TextLimits::Stored<OpenBill>> out;
    TextLimits::addBoxes<CourseForm>(out, u"BServiceList"_s, u"BSLNO"_s, u"course"_s,
                                     {{&CourseForm::code, u"课程编码"_s, 30, u"BSLCode"_s},
                                      {&CourseForm::name, u"课程名称"_s, 50, u"BSLName"_s},
                                      {&CourseForm::spelling, u"字首拼音"_s, 50, u"BSLSpelling"_s},
                                      {&CourseForm::memo, u"备注"_s, 500, u"BSLMemo"_s}},
                                     [](TformDbMain &db, const OpenBill &, auto box, const QString &text) {
                                         CourseForm form = courseForm(db);
                                         form.*box = text;
                                         return CourseOps::saveSmallCourse(db, 0, form).refusal;
                                     });
    out.append({{u"教室"_s, 50, u"public-class lesson"_s},
                u"BServiceCompose"_s,
                newest(u"BSCRoom"_s, u"BServiceCompose"_s, u"BSCNO"_s),
                [](TformDbMain &db, const OpenBill &, const QString &text) {
                    return CourseOps::savePublicCourse(db, 0, courseForm(db),
                                                       {{QDate(2024, 4, 1), QTime(9, 0), text, QString()}})
                        .refusal;
                }});
    for (const bool name : {true, false})
        out.append({{name ? u"类型名称"_s : u"专业介绍"_s, name ? 50 : 500},
                    u"BServiceType"_s,
                    newest(name ? u"BSTName"_s : u"BSTMemo"_s, u"BServiceType"_s, u"BSTNO"_s),
                    [name](TformDbMain &db, const OpenBill &, const QString &text) {
                        return CourseOps::saveServiceType(db, 0, name ? text : u"雕塑"_s,
                                                          name ? QString() : text)
                            .refusal;
                    }});
    out.append({{u"上课教室"_s, 50},
                u"BEmployeeTime"_s,
                newest(u"BETRoom"_s, u"BEmployeeTime"_s, u"BETNO"_s),
                [](TformDbMain &db, const OpenBill &, const QString &text) {
                    return TimetableOps::saveSlot(db, 0,
                                                  {key(db, u"select BSTNO from BServiceType"_s),
                                                   staff(db, u"E02"_s), 3, QTime(18, 0), text})
                        .refusal;
                }});
    out.append({{u"教室"_s, 50, u"booked lesson"_s},
                u"BServiceCompose"_s,
                newest(u"BSCRoom"_s, u"BServiceCompose"_s, u"BSCNO"_s),
                [](TformDbMain &db, const OpenBill &open, const QString &text) {
                    return BookingOps::bookLesson(db, open.bill.no, open.smallClass, QDate(2024, 3, 12),
                                                  QTime(10, 0), text)
                        .refusal;
                }});
    out.append({{u"帐单备注"_s, 500},
                u"CCashMain"_s,
                u"select CCMMemo from CCashMain"_s,
                [](TformDbMain &db, const OpenBill &open, const QString &text) {
                    return SettlementOps::settle(db, request(open.bill, text),
                                                 pay(db, open.bill, {{Kind::Cash, {}}}))
                        .refusal;
                }});
    return out;
}

} // namespace

class TestSettlement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void settlementEffects()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);

        // An earlier sale of the same course, settled yesterday.
        db.setClock([] { return Now.addDays(-1); });
        CashOps::Bill earlier = openFor(db, u"1002"_s);
        must(CashOps::addPublicCourseLine(db, earlier, course(db, u"P01"_s)));
        QVERIFY(SettlementOps::settle(db, request(earlier), pay(db, earlier, {{Kind::Bank, {}}})).done);
        db.setClock([] { return Now; });

        CashOps::Bill bill = openFor(db, u"1001"_s);
        const qint64 pencils = must(CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s)));
        must(CashOps::changeGoodsQuantity(db, bill, pencils, u"2"_s));
        must(CashOps::addGoodsLine(db, bill, goods(db, u"G02"_s)));
        must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        must(CashOps::addSmallCourseLine(db, bill, course(db, u"S01"_s)));
        // 2 × 2.25 + 108 + 96 = 208.5, rounded off to 208: 200 from the card, 10 in cash, 2 change.
        const PaymentCalc calc =
            pay(db, bill, {{Kind::Dibs, {}}, {Kind::Card, u"200"_s}, {Kind::Cash, u"10"_s}});
        QCOMPARE(calc.confirmRefusal(), QString());
        const QString memo = u"O'Brien'; drop table CCashMain; --"_s;
        const SettlementOps::Settled out = SettlementOps::settle(db, request(bill, memo), calc);
        QVERIFY2(out.done, qPrintable(out.refusal));
        QCOMPARE(out.settledAt, Now);

        const QSqlRecord m = db.rows(u"select * from CCashMain where CCMNO = ?"_s, {bill.no}).first();
        const QStringList amounts{u"CCMGoods"_s,   u"CCMService"_s, u"CCMDiscount"_s, u"CCMDibs"_s,
                                  u"CCMCardPay"_s, u"CCMCashPay"_s, u"CCMBankPay"_s,  u"CCMTokenPay"_s,
                                  u"CCMFree"_s,    u"CCMArrear"_s};
        QStringList written;
        for (const QString &a : amounts)
            written << moneyOf(m.value(a)).toString();
        QCOMPARE(written, (QStringList{u"125"_s, u"120"_s, u"36.5"_s, u"0.5"_s, u"200"_s, u"8"_s, u"0"_s,
                                       u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(m.value(u"CCMEnd"_s).toInt(), 1);
        QCOMPARE(readDateTime(m.value(u"CCMCashTime"_s)), Now);
        QCOMPARE(m.value(u"CCMOPName"_s).toString(), u"收银员甲"_s);
        QCOMPARE(m.value(u"CCMMemo"_s).toString(), memo);

        // Bill and lines settled at one moment.
        for (const QSqlRecord &r :
             db.rows(u"select CCGEnd, CCGDate from CCashGoods where CCGCMNO = ?"_s, {bill.no})) {
            QCOMPARE(r.value(0).toInt(), 1);
            QCOMPARE(readDateTime(r.value(1)), Now);
        }
        for (const QSqlRecord &r :
             db.rows(u"select CCSEnd, CCSDate from CCashService where CCSCMNO = ?"_s, {bill.no})) {
            QCOMPARE(r.value(0).toInt(), 1);
            QCOMPARE(readDateTime(r.value(1)), Now);
        }
        QCOMPARE(count(db, u"select count(*) from CCashService where CCSCMNO = ?"_s, {bill.no}), 2);
        // Stock lowered by the quantities sold.
        QCOMPARE(moneyOf(db.scalar(u"select BGLStockpile from BGoodsList where BGLCode = 'G01'"_s)),
                 money("8"));
        QCOMPARE(moneyOf(db.scalar(u"select BGLStockpile from BGoodsList where BGLCode = 'G02'"_s)),
                 money("9"));
        // Enrolment counts the settled lines of every bill.
        QCOMPARE(db.scalar(u"select BSLSElCount from BServiceList where BSLCode = 'P01'"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select BSLSElCount from BServiceList where BSLCode = 'S01'"_s).toInt(), 1);
        QVERIFY(db.scalar(u"select BSLSElCount from BServiceList where BSLCode = 'P02'"_s).isNull());
        // The card pays; one more purchase, today.
        const QSqlRecord s =
            db.rows(u"select BMLCash, BMLTimes, BMLEndDate from BMemberList where BMLNO = ?"_s, {bill.member})
                .first();
        QCOMPARE(moneyOf(s.value(0)), money("300"));
        QCOMPARE(s.value(1).toInt(), 1);
        QCOMPARE(readDate(s.value(2)), Now.date());

        // The receipt: goods first, then courses with quantity 1 and the fee per lesson.
        QStringList items;
        for (const QSqlRecord &r : SettlementOps::receiptItems(db, bill.no))
            items << QStringList{r.value(u"XM"_s).toString(), moneyOf(r.value(u"SL"_s)).toString(),
                                 moneyOf(r.value(u"DJ"_s)).toString(), moneyOf(r.value(u"ZK"_s)).toString(),
                                 moneyOf(r.value(u"XJ"_s)).toString()}
                         .join(u'|');
        QCOMPARE(items, (QStringList{u"铅笔|2|2.5|90|4.5"_s, u"画板|1|120|90|108"_s, u"素描|1|40|80|96"_s,
                                     u"色彩|1|60|80|0"_s}));
    }

    // On-account payments come off the card balance too, which may then go below zero.
    void onAccountLowersBalance()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1002"_s); // balance 30
        must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        const PaymentCalc calc = pay(db, bill, {{Kind::Card, {}}, {Kind::Arrear, {}}});
        QCOMPARE(calc.amount(Kind::Card), money("30"));
        QCOMPARE(calc.amount(Kind::Arrear), money("66"));
        QVERIFY(SettlementOps::settle(db, request(bill), calc).done);
        QCOMPARE(moneyOf(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {bill.member})),
                 money("-66"));
        const QSqlRecord m =
            db.rows(u"select CCMCardPay, CCMArrear from CCashMain where CCMNO = ?"_s, {bill.no}).first();
        QCOMPARE(moneyOf(m.value(0)), money("30"));
        QCOMPARE(moneyOf(m.value(1)), money("66"));

        // The next bill: the card in debt pays nothing, whatever is typed into its edit, and the
        // debt stays.
        CashOps::Bill next = openFor(db, u"1002"_s);
        must(CashOps::addGoodsLine(db, next, goods(db, u"G01"_s)));
        PaymentCalc again = pay(db, next, {{Kind::Card, u"1"_s}, {Kind::Cash, u"5"_s}});
        QCOMPARE(again.amount(Kind::Card), Money());
        QCOMPARE(again.confirmRefusal(), QString());
        QVERIFY(SettlementOps::settle(db, request(next), again).done);
        QCOMPARE(moneyOf(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {next.member})),
                 money("-66"));
        const QSqlRecord n =
            db.rows(u"select CCMCardPay, CCMCashPay from CCashMain where CCMNO = ?"_s, {next.no}).first();
        QCOMPARE(moneyOf(n.value(0)), Money());
        QCOMPARE(moneyOf(n.value(1)), money("2.25"));
    }

    // A line discount that leaves fractions of a fen: the bill is paid and booked at the amount shown.
    void subFenAmountDue()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        const qint64 line = must(CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s)));
        must(CashOps::changeGoodsQuantity(db, bill, line, u"3"_s));
        must(CashOps::changeGoodsDiscount(db, bill, line, u"33.33"_s));
        QCOMPARE(CashOps::readTotals(db, bill.no).discounted, money("2.4998"));
        // Paid in full by the card and by bank card: no change, nothing short.
        for (Kind kind : {Kind::Card, Kind::Bank}) {
            const PaymentCalc calc = pay(db, bill, {{kind, {}}});
            QCOMPARE(calc.dueText(), u"2.50"_s);
            QCOMPARE(calc.text(kind), u"2.50"_s);
            QCOMPARE(calc.changeText(), u"0.00"_s);
            QCOMPARE(calc.confirmRefusal(), QString());
        }
        const SettlementOps::Settled out =
            SettlementOps::settle(db, request(bill), pay(db, bill, {{Kind::Card, {}}}));
        QVERIFY2(out.done, qPrintable(out.refusal));
        const QSqlRecord m =
            db.rows(u"select CCMGoods, CCMDiscount, CCMCardPay from CCashMain where CCMNO = ?"_s, {bill.no})
                .first();
        QCOMPARE(moneyOf(m.value(0)), money("7.5"));
        QCOMPARE(moneyOf(m.value(1)), money("5"));
        QCOMPARE(moneyOf(m.value(2)), money("2.5"));
        QCOMPARE(moneyOf(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {bill.member})),
                 money("497.5"));
    }

    // What settlement refuses, inside its transaction: nothing of the bill is settled then.
    void refusalsSettleNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("card spent on another workstation") << u"spent"_s << PaymentCalc::CardShort;
        QTest::newRow("a line added after the payment was made") << u"line"_s << SettlementOps::BillChanged;
        QTest::newRow("bill settled elsewhere") << u"settled"_s << CashOps::BillGone;
        QTest::newRow("change without cash") << u"overpaid"_s << PaymentCalc::ChangeOverCash;
        QTest::newRow("article deleted on another workstation") << u"goods gone"_s << StockOps::GoodsGone;
    }
    void refusalsSettleNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        must(CashOps::addGoodsLine(db, bill, goods(db, u"G02"_s)));
        must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        const PaymentCalc calc =
            pay(db, bill, {{Kind::Card, {}}, {Kind::Bank, meanwhile == u"overpaid"_s ? u"5"_s : QString()}});
        QCOMPARE(calc.amount(Kind::Card), money("204"));

        std::unique_ptr<TformDbMain> other = t.connectAgain();
        other->open();
        if (meanwhile == u"spent"_s)
            other->exec(u"update BMemberList set BMLCash = 200 where BMLNO = ?"_s, {bill.member});
        else if (meanwhile == u"line"_s)
            must(CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s)));
        else if (meanwhile == u"settled"_s)
            other->exec(u"update CCashMain set CCMEnd = 1 where CCMNO = ?"_s, {bill.no});
        else if (meanwhile == u"goods gone"_s)
            other->exec(u"delete from BGoodsList where BGLCode = 'G02'"_s);
        const Snapshot before = snapshot(db, bill);

        const SettlementOps::Settled out = SettlementOps::settle(db, request(bill), calc);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, refusal);
        QVERIFY(snapshot(db, bill) == before);
        QCOMPARE(count(db, u"select count(*) from CCashService where CCSEnd = 1"_s), 0);
    }

    void failureSettlesNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        must(CashOps::addGoodsLine(db, bill, goods(db, u"G02"_s)));
        must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        const PaymentCalc calc = pay(db, bill, {{Kind::Card, {}}});
        const Snapshot before = snapshot(db, bill);
        // The last step, recounting the enrolment, fails.
        ScreenKit::refuse(t, u"update"_s, u"BServiceList"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, SettlementOps::settle(db, request(bill), calc));
        QVERIFY(snapshot(db, bill) == before);
        QVERIFY(!db.inTransaction());
    }

    // Every text the front desk's operations store: at its limit stored, one character more refused with
    // nothing written.
    void textLimits_data() { TextLimits::addRows(frontDeskTexts()); }
    void textLimits()
    {
        const TextLimits::Row r = TextLimits::row();
        TestDb t(r.backend);
        seed(t.db());
        TextLimits::verify(t.db(), r, frontDeskTexts().at(r.at), openBill(t.db()));
    }

    // A bill's total and the balance an on-account payment leaves stay within the money limit: at the
    // bound it is settled, one fen beyond refused with nothing settled.
    void moneyLimit_data()
    {
        QTest::addColumn<QString>("card");  // empty: the walk-in customer pays cash
        QTest::addColumn<QString>("price"); // of G02, bought twice
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("settled");
        QTest::newRow("bill of the bound") << QString() << u"49999999.995"_s << u"0"_s << true;
        QTest::newRow("bill a fen beyond") << QString() << u"50000000"_s << u"0"_s << false;
        // 1001 pays 90 % of goods, on account: 2 × 50 × 90 % = 90.
        QTest::newRow("on account down to the bound") << u"1001"_s << u"50"_s << u"-99999909.99"_s << true;
        QTest::newRow("on account a fen beyond") << u"1001"_s << u"50"_s << u"-99999910"_s << false;
    }
    void moneyLimit()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(QString, price);
        QFETCH(QString, balance);
        QFETCH(bool, settled);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        db.exec(u"update BGoodsList set BGLPrice = ? where BGLCode = 'G02'"_s, {*Money::parse(price)});
        db.exec(u"update BMemberList set BMLCash = ? where BMLCardNO = '1001'"_s, {*Money::parse(balance)});
        const CashOps::Bill bill = openFor(db, card);
        const qint64 line = must(CashOps::addGoodsLine(db, bill, goods(db, u"G02"_s)));
        const Outcome changed = CashOps::changeGoodsQuantity(db, bill, line, u"2"_s);
        if (!changed.done) {
            // The cashier refuses the line already; a bill stored so by an older program is still
            // refused at settlement.
            QVERIFY(!settled);
            QCOMPARE(changed.refusal, Money::outOfLimit());
            const Money amount = *Money::parse(price) * 2;
            db.exec(u"update CCashGoods set CCGAmount = 2, CCGSubtotal = ? where CCGNO = ?"_s,
                    {amount, line});
        }
        const Snapshot before = snapshot(db, bill);
        const PaymentCalc calc = pay(db, bill, {{card.isEmpty() ? Kind::Cash : Kind::Arrear, {}}});
        const SettlementOps::Settled out = SettlementOps::settle(db, request(bill), calc);
        if (settled) {
            QVERIFY2(out.done, qPrintable(out.refusal));
            return;
        }
        QCOMPARE(out.refusal, Money::outOfLimit());
        QVERIFY(snapshot(db, bill) == before);
    }

    void walkInCustomer()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, QString());
        must(CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s)));
        const PaymentCalc calc = pay(db, bill, {{Kind::Cash, u"3"_s}});
        QVERIFY(SettlementOps::settle(db, request(bill), calc).done);
        const QSqlRecord m =
            db.rows(u"select CCMCashPay, CCMCardPay, CCMMLNO from CCashMain where CCMNO = ?"_s, {bill.no})
                .first();
        QCOMPARE(moneyOf(m.value(0)), money("2.5"));
        QCOMPARE(moneyOf(m.value(1)), Money());
        QCOMPARE(m.value(2).toInt(), 1);
        const QSqlRecord w = db.rows(u"select BMLCash, BMLTimes from BMemberList where BMLNO = 1"_s).first();
        QCOMPARE(moneyOf(w.value(0)), Money());
        QCOMPARE(w.value(1).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSettlement)
#include "tst_settlement.moc"
