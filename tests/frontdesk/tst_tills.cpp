#include "frontdesk/cashops.h"
#include "frontdesk/paymentcalc.h"
#include "frontdesk/settlementops.h"
#include "tests/frontdesk/cashfixture.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace CashFixture;

// Several tills selling at once on one database, each on its own connection as a workstation has.
namespace {

const QString SharedLogin = u"前台"_s;

struct Till
{
    std::unique_ptr<TformDbMain> db;
    explicit Till(TestDb &t) : db(t.connectAgain())
    {
        db->setClock([] { return Now; });
    }
};

// Sells the goods (in the order given) and optionally the public class P01 to card 1001, paid in cash.
// Returns the refusal or database message, empty when the bill was settled.
QString sell(TformDbMain &db, const QList<QString> &goodsCodes, bool withCourse, QString *billNo = nullptr)
{
    try {
        const CashOps::Bill bill = openFor(db, u"1001"_s, SharedLogin);
        if (billNo)
            *billNo = bill.no;
        for (const QString &code : goodsCodes) {
            const Outcome out = CashOps::addGoodsLine(db, bill, goods(db, code));
            if (!out.done)
                return out.refusal;
        }
        if (withCourse) {
            const Outcome out = CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s));
            if (!out.done)
                return out.refusal;
        }
        const Money due = CashOps::readTotals(db, bill.no).rounded().discounted;
        PaymentCalc calc(due, Money(), false, Money::fromInt(1));
        calc.tick(PaymentCalc::Cash);
        const SettlementOps::Settled out =
            SettlementOps::settle(db, {bill.no, bill.member, {}, SharedLogin}, calc);
        return out.done ? QString() : out.refusal;
    } catch (const DbError &e) {
        return e.message();
    }
}

// Lines and bookings whose bill is gone.
qint64 orphans(TformDbMain &db)
{
    return count(
        db, u"select (select count(*) from CCashGoods where CCGCMNO not in (select CCMNO from CCashMain))"
            u" + (select count(*) from CCashService where CCSCMNO not in (select CCMNO from CCashMain))"
            u" + (select count(*) from CCashServiceTime where CCTCMNO not in"
            u" (select CCMNO from CCashMain))"_s);
}

} // namespace

class TestTills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // Another workstation keeps a transaction open on the buyer's card (its recharge, say): a sale waits
    // no longer than the write wait, then is refused with the message SQLite gives, and leaves no settled
    // bill and no charge behind; once the other is done the sale goes through.
    void saleWaitsBoundedForAnOpenTransaction_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("the buyer's card") << u"card"_s;
        QTest::newRow("the article's stock") << u"stock"_s;
    }
    void saleWaitsBoundedForAnOpenTransaction()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, held);
        TestDb t(backend);
        seed(t.db());
        Till seller(t), other(t);
        seller.db->setWriteWait(1000);
        const auto settled = [&t] {
            return count(t.db(), u"select count(*) from CCashMain where CCMEnd = 1"_s);
        };
        const QVariant balance = t.db().scalar(u"select BMLCash from BMemberList where BMLCardNO = '1001'"_s);
        {
            Transaction tx(*other.db);
            if (held == u"card")
                other.db->exec(u"update BMemberList set BMLCash = BMLCash where BMLCardNO = '1001'"_s);
            else
                other.db->exec(u"update BGoodsList set BGLStockpile = BGLStockpile where BGLCode = 'G01'"_s);
            QCOMPARE(sell(*seller.db, {u"G01"_s}, false), u"另一个工作站正在写入数据，请稍后重试。"_s);
            tx.commit();
        }
        QCOMPARE(settled(), 0);
        QCOMPARE(t.db().scalar(u"select BMLCash from BMemberList where BMLCardNO = '1001'"_s), balance);
        QCOMPARE(sell(*seller.db, {u"G01"_s}, false), QString());
        QCOMPARE(settled(), 1);
    }

    // A till of the shared login keeps selling while another opens the cashier again and again, which
    // clears the bills that login left open: every settled bill stays whole.
    void sharedLoginKeepsSalesWhole()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        Till seller(t), opener(t);
        constexpr int Sales = 20;
        std::atomic<bool> selling{true};
        QStringList failures;
        std::thread clearing([&] {
            try {
                while (selling)
                    CashOps::removeAbandonedBills(*opener.db, SharedLogin);
            } catch (const DbError &e) {
                failures << e.message();
            }
        });
        for (int i = 0; i < Sales; ++i) {
            const QString failure = sell(*seller.db, {u"G01"_s}, true);
            if (!failure.isEmpty())
                failures << failure;
        }
        selling = false;
        clearing.join();
        QCOMPARE(failures, QStringList());

        TformDbMain &db = t.db();
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMEnd = 1"_s), qint64(Sales));
        // Each: one goods line, one course line and its three live sessions booked.
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMEnd = 1 and"
                           u" (select count(*) from CCashGoods where CCGCMNO = CCMNO) = 1 and"
                           u" (select count(*) from CCashService where CCSCMNO = CCMNO) = 1 and"
                           u" (select count(*) from CCashServiceTime where CCTCMNO = CCMNO) = 3"_s),
                 qint64(Sales));
        QCOMPARE(orphans(db), qint64(0));
    }

    // A bill stays while its till works on it, whoever opens the cashier; when the till's program ends
    // the bill is abandoned and the next clean-up removes it. Its number is never given out again.
    void billHeldUntilItsTillEnds()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        auto till = std::make_unique<Till>(t);
        const CashOps::Bill held = openFor(*till->db, u"1001"_s, SharedLogin);
        must(CashOps::addGoodsLine(*till->db, held, goods(*till->db, u"G01"_s)));
        must(CashOps::addPublicCourseLine(*till->db, held, course(*till->db, u"P01"_s)));

        QCOMPARE(CashOps::removeAbandonedBills(db, SharedLogin), 0);
        // The till's own work goes on.
        must(CashOps::addGoodsLine(*till->db, held, goods(*till->db, u"G02"_s)));

        till.reset();
        QCOMPARE(CashOps::removeAbandonedBills(db, SharedLogin), 1);
        QCOMPARE(count(db, u"select count(*) from CCashMain"_s), qint64(0));
        QCOMPARE(orphans(db), qint64(0));

        const CashOps::Bill next = openFor(db, u"1001"_s, SharedLogin);
        QVERIFY2(next.no > held.no, qPrintable(next.no + u" after "_s + held.no));
        must(CashOps::cancelBill(db, next));
        const CashOps::Bill third = openFor(db, u"1001"_s, SharedLogin);
        QVERIFY2(third.no > next.no, qPrintable(third.no + u" after "_s + next.no));
    }

    // A line for a bill that does not exist is refused by the database itself, and a bill with lines
    // cannot be deleted alone.
    void linesNeedTheirBill()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(u"insert into CCashGoods (CCGCMNO, CCGGLNO, CCGAmount)"
                                                  u" values ('20240305999', 1, 1)"_s));
        const CashOps::Bill bill = openFor(db, u"1001"_s);
        must(CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s)));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(u"delete from CCashMain where CCMNO = ?"_s, {bill.no}));
        QCOMPARE(orphans(db), qint64(0));
    }

    // Four tills sell the same two goods, half of them in the opposite line order: no sale fails and
    // the stock falls by exactly what was sold.
    void oppositeOrderSalesAllSettle()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        constexpr int Tills = 4, SalesEach = 12;
        std::vector<std::unique_ptr<Till>> tills;
        for (int i = 0; i < Tills; ++i)
            tills.push_back(std::make_unique<Till>(t));
        std::vector<QStringList> failures(Tills);
        std::vector<std::thread> threads;
        for (int i = 0; i < Tills; ++i)
            threads.emplace_back([&, i] {
                const QList<QString> order =
                    i % 2 ? QList<QString>{u"G02"_s, u"G01"_s} : QList<QString>{u"G01"_s, u"G02"_s};
                for (int s = 0; s < SalesEach; ++s) {
                    const QString failure = sell(*tills[i]->db, order, false);
                    if (!failure.isEmpty())
                        failures[i] << failure;
                }
            });
        for (std::thread &th : threads)
            th.join();
        for (const QStringList &f : failures)
            QCOMPARE(f, QStringList());
        TformDbMain &db = t.db();
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMEnd = 1"_s), qint64(Tills * SalesEach));
        for (const QString &code : {u"G01"_s, u"G02"_s})
            QCOMPARE(moneyOf(db.scalar(u"select BGLStockpile from BGoodsList where BGLCode = ?"_s, {code})),
                     Money::fromInt(10 - Tills * SalesEach));
    }
};

QTEST_GUILESS_MAIN(TestTills)
#include "tst_tills.moc"
