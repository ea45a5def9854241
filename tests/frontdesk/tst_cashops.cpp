#include "frontdesk/cashops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/frontdesk/cashfixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CashFixture;

namespace {

// Plays steps on a fresh bill of buyer (a card number, or empty for the walk-in customer):
// "goods G01", "public P01", "small S01" add a line; "qty 3", "disc 50" change the last goods line,
// "cdisc 50" the last course line; "consultant E01" / "no consultant" set the last goods line's.
void play(TformDbMain &db, CashOps::Bill &bill, const QStringList &steps)
{
    qint64 goodsLine = 0;
    qint64 courseLine = 0;
    for (const QString &step : steps) {
        const QString what = step.section(u' ', 0, 0);
        const QString arg = step.section(u' ', 1);
        if (what == u"goods"_s)
            goodsLine = must(CashOps::addGoodsLine(db, bill, goods(db, arg)));
        else if (what == u"public"_s)
            courseLine = must(CashOps::addPublicCourseLine(db, bill, course(db, arg)));
        else if (what == u"small"_s)
            courseLine = must(CashOps::addSmallCourseLine(db, bill, course(db, arg)));
        else if (what == u"qty"_s)
            must(CashOps::changeGoodsQuantity(db, bill, goodsLine, arg));
        else if (what == u"disc"_s)
            must(CashOps::changeGoodsDiscount(db, bill, goodsLine, arg));
        else if (what == u"cdisc"_s)
            must(CashOps::changeCourseDiscount(db, bill, courseLine, arg));
        else if (what == u"consultant"_s)
            must(CashOps::setGoodsConsultant(db, bill, goodsLine, staff(db, arg)));
        else if (what == u"no"_s)
            must(CashOps::setGoodsConsultant(db, bill, goodsLine, CashOps::NoConsultant));
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

QStringList bookingPrices(TformDbMain &db, qint64 line)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(u"select CCTPrice from CCashServiceTime where CCTCSNO = ? order by CCTSCNO"_s, {line}))
        out << moneyOf(r.value(0)).toString();
    return out;
}

} // namespace

class TestCashOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void totals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("goodsTotal");
        QTest::addColumn<QString>("serviceTotal");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("discounted");
        struct Row
        {
            const char *name;
            QString card;
            QStringList steps;
            const char *goods, *service, *discount, *discounted;
        };
        const Row rows[] = {
            {"grade rates on new lines",
             u"1001"_s,
             {u"goods G01"_s, u"public P01"_s},
             "2.5",
             "120",
             "24.25",
             "98.25"},
            {"walk-in customer pays full price",
             {},
             {u"goods G02"_s, u"small S01"_s},
             "120",
             "0",
             "0",
             "120"},
            {"quantity then discount",
             u"1001"_s,
             {u"goods G01"_s, u"qty 3"_s, u"disc 50"_s},
             "7.5",
             "0",
             "3.75",
             "3.75"},
            {"discount above full price",
             u"1001"_s,
             {u"goods G02"_s, u"disc 120"_s},
             "120",
             "0",
             "-24",
             "144"},
            {"same item twice is two lines",
             u"1001"_s,
             {u"goods G01"_s, u"goods G01"_s},
             "5",
             "0",
             "0.5",
             "4.5"},
            {"small class without lessons counts nothing", u"1001"_s, {u"small S01"_s}, "0", "0", "0", "0"},
            {"course discount changed", u"1001"_s, {u"public P01"_s, u"cdisc 50"_s}, "0", "120", "60", "60"},
            {"exact to four places",
             u"1001"_s,
             {u"goods G01"_s, u"qty 3"_s, u"disc 33.33"_s},
             "7.5",
             "0",
             "5.0002",
             "2.4998"},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.card << r.steps << QString::fromLatin1(r.goods)
                                  << QString::fromLatin1(r.service) << QString::fromLatin1(r.discount)
                                  << QString::fromLatin1(r.discounted);
    }
    void totals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(QStringList, steps);
        TestDb t(backend);
        seed(t.db());
        CashOps::Bill bill = openFor(t.db(), card);
        play(t.db(), bill, steps);
        const CashOps::Totals totals = CashOps::readTotals(t.db(), bill.no);
        QTEST(totals.goods.toString(), "goodsTotal");
        QTEST(totals.service.toString(), "serviceTotal");
        QTEST(totals.discount().toString(), "discount");
        QTEST(totals.discounted.toString(), "discounted");
    }

    // The consultant's commission by the goods item's kind, after each change of the line.
    void goodsCommission_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<bool>("hasConsultant");
        struct Row
        {
            const char *name;
            QStringList steps;
            const char *commission;
            bool consultant;
        };
        const Row rows[] = {
            {"percent of the line amount", {u"goods G01"_s, u"consultant E01"_s, u"qty 4"_s}, "0.9", true},
            {"percent rounded to the fen", {u"goods G01"_s, u"consultant E01"_s}, "0.22", true},
            {"percent with discount 0",
             {u"goods G01"_s, u"consultant E01"_s, u"qty 4"_s, u"disc 0"_s},
             "0",
             true},
            {"yuan per item times quantity", {u"goods G02"_s, u"consultant E01"_s, u"qty 3"_s}, "15", true},
            {"yuan with discount 0 stays",
             {u"goods G02"_s, u"qty 3"_s, u"consultant E01"_s, u"disc 0"_s},
             "15",
             true},
            {"no consultant earns nothing", {u"goods G02"_s, u"qty 3"_s, u"disc 50"_s}, "0", false},
            {"consultant taken off",
             {u"goods G02"_s, u"consultant E01"_s, u"no consultant"_s, u"qty 2"_s},
             "0",
             false},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.steps << QString::fromLatin1(r.commission) << r.consultant;
    }
    void goodsCommission()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, steps);
        QFETCH(bool, hasConsultant);
        TestDb t(backend);
        seed(t.db());
        CashOps::Bill bill = openFor(t.db(), u"1001"_s);
        play(t.db(), bill, steps);
        const QSqlRecord line =
            t.db().rows(u"select CCGRate, CCGELNO from CCashGoods where CCGCMNO = ?"_s, {bill.no}).first();
        QTEST(moneyOf(line.value(0)).toString(), "commission");
        QCOMPARE(line.value(1).toLongLong(), hasConsultant ? staff(t.db(), u"E01"_s) : CashOps::NoConsultant);
    }

    void publicCourseBooksLiveSessions()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        const qint64 line = must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        const QSqlRecord r = db.rows(u"select CCSAmount, CCSPrice, CCSDiscount, CCSSubtotal from CCashService"
                                     u" where CCSNO = ?"_s,
                                     {line})
                                 .first();
        QCOMPARE(r.value(0).toInt(), 3);
        QCOMPARE(moneyOf(r.value(3)), money("96"));
        // One booking per live session at 40 × 80 %; the void record gets none.
        QCOMPARE(bookingPrices(db, line), (QStringList{u"32"_s, u"32"_s, u"32"_s}));
        QCOMPARE(count(db,
                       u"select count(*) from CCashServiceTime, BServiceCompose where CCTSCNO = BSCNO"
                       u" and CCTCSNO = ? and BSCUnuseful = 0 and CCTMLNO = ? and CCTCMNO = ?"_s,
                       {line, bill.member, bill.no}),
                 3);

        // The discount re-prices every booking of the line.
        QCOMPARE(CashOps::changeCourseDiscount(db, bill, line, u"62.5"_s).done, true);
        QCOMPARE(bookingPrices(db, line), (QStringList{u"25"_s, u"25"_s, u"25"_s}));
        QCOMPARE(moneyOf(db.scalar(u"select CCSSubtotal from CCashService where CCSNO = ?"_s, {line})),
                 money("75"));

        // A course without sessions is sold without bookings.
        const qint64 bare = must(CashOps::addPublicCourseLine(db, bill, course(db, u"P02"_s)));
        QCOMPARE(bookingPrices(db, bare), QStringList());
        QCOMPARE(moneyOf(db.scalar(u"select CCSSubtotal from CCashService where CCSNO = ?"_s, {bare})),
                 money("80"));

        // Deleting the line takes its bookings with it; the public class keeps its sessions.
        QVERIFY(CashOps::deleteCourseLine(db, bill, line).done);
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime"_s), 0);
        QCOMPARE(count(db, u"select count(*) from CCashService where CCSNO = ?"_s, {line}), 0);
        QCOMPARE(
            count(db, u"select count(*) from BServiceCompose where BSCSLNO = ?"_s, {course(db, u"P01"_s)}),
            4);

        // A class that began (or ended) since the catalogue was read is no longer sold.
        for (const char *column : {"BSLStart", "BSLEnd"}) {
            db.exec(u"update BServiceList set BSLStart = 0, BSLEnd = 0 where BSLNO = ?"_s,
                    {course(db, u"P01"_s)});
            db.exec(u"update BServiceList set "_s + QLatin1StringView(column) + u" = 1 where BSLNO = ?"_s,
                    {course(db, u"P01"_s)});
            const Outcome late = CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s));
            QVERIFY(!late.done);
            QCOMPARE(late.refusal, CashOps::CourseBegun);
            QCOMPARE(
                count(db, u"select count(*) from CCashService where CCSSLNO = ?"_s, {course(db, u"P01"_s)}),
                0);
        }
    }

    // Small-class lessons live as long as a booking uses them; attendance history stays.
    void smallClassLessonsFollowBookings()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        const qint64 s01 = course(db, u"S01"_s);
        CashOps::Bill mine = openFor(db, u"1001"_s);
        CashOps::Bill other = openFor(db, u"1002"_s, u"收银员乙"_s);
        const qint64 myLine = must(CashOps::addSmallCourseLine(db, mine, s01));
        const qint64 otherLine = must(CashOps::addSmallCourseLine(db, other, s01));
        QCOMPARE(db.scalar(u"select CCSAmount from CCashService where CCSNO = ?"_s, {myLine}).toInt(), 0);
        QCOMPARE(moneyOf(db.scalar(u"select CCSSubtotal from CCashService where CCSNO = ?"_s, {myLine})),
                 Money());

        // Lessons as the booking dialog leaves them.
        const qint64 onlyMine = addSession(db, s01, QDateTime(QDate(2024, 3, 11), QTime(10, 0)));
        const qint64 shared = addSession(db, s01, QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        const qint64 voidRecord = addSession(db, s01, QDateTime(QDate(2024, 3, 13), QTime(10, 0)), 1);
        const qint64 taught = addSession(db, s01, QDateTime(QDate(2024, 3, 14), QTime(10, 0)), 0, u"正常"_s);
        // Signed in to, not yet assessed: attendance history as well.
        const qint64 signedIn = addSession(db, s01, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        db.exec(u"update BServiceCompose set BSCDutyTime = ? where BSCNO = ?"_s,
                {QDateTime(QDate(2024, 3, 15), QTime(9, 55)), signedIn});
        auto book = [&](const CashOps::Bill &b, qint64 line, qint64 session) {
            db.exec(
                u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) values (?, ?, ?, ?, 48)"_s,
                {b.no, line, b.member, session});
        };
        book(mine, myLine, onlyMine);
        book(mine, myLine, shared);
        book(other, otherLine, shared);
        auto sessions = [&] {
            QList<qint64> out;
            for (const QSqlRecord &r :
                 db.rows(u"select BSCNO from BServiceCompose where BSCSLNO = ? order by BSCNO"_s, {s01}))
                out << r.value(0).toLongLong();
            return out;
        };

        QVERIFY(CashOps::deleteCourseLine(db, mine, myLine).done);
        QCOMPARE(sessions(), (QList<qint64>{shared, voidRecord, taught, signedIn}));
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime where CCTCMNO = ?"_s, {mine.no}), 0);

        // Cancelling the other bill removes its last booking and with it the shared lesson.
        QVERIFY(CashOps::cancelBill(db, other).done);
        QCOMPARE(sessions(), (QList<qint64>{voidRecord, taught, signedIn}));
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMNO = ?"_s, {other.no}), 0);
        QCOMPARE(count(db, u"select count(*) from CCashService where CCSCMNO = ?"_s, {other.no}), 0);
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime"_s), 0);
        // The public class's sessions are not small-class lessons.
        QCOMPARE(
            count(db, u"select count(*) from BServiceCompose where BSCSLNO = ?"_s, {course(db, u"P01"_s)}),
            4);
    }

    // Opening the cashier removes only the bills nobody will finish.
    void abandonedBills()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        const QDateTime yesterday = Now.addDays(-1);
        db.setClock([&] { return yesterday; });
        CashOps::Bill oldOther = openFor(db, u"1002"_s, u"收银员乙"_s);
        CashOps::Bill settledOld = openFor(db, u"1001"_s, u"收银员甲"_s);
        db.setClock([] { return Now; });
        CashOps::Bill mine = openFor(db, u"1001"_s, u"收银员甲"_s);
        // Another workstation's sale in progress, through its own connection.
        std::unique_ptr<TformDbMain> second = t.connectAgain();
        second->open();
        second->setClock([] { return Now; });
        CashOps::Bill theirs = openFor(*second, u"1002"_s, u"收银员乙"_s);
        for (CashOps::Bill *b : {&oldOther, &settledOld, &mine, &theirs}) {
            must(CashOps::addGoodsLine(db, *b, goods(db, u"G01"_s)));
            must(CashOps::addPublicCourseLine(db, *b, course(db, u"P01"_s)));
        }
        db.exec(u"update CCashMain set CCMEnd = 1 where CCMNO = ?"_s, {settledOld.no});
        db.exec(u"update CCashGoods set CCGEnd = 1 where CCGCMNO = ?"_s, {settledOld.no});
        db.exec(u"update CCashService set CCSEnd = 1 where CCSCMNO = ?"_s, {settledOld.no});

        // This workstation's tills were closed without settling; the other one is still selling.
        for (const CashOps::Bill *b : {&oldOther, &settledOld, &mine})
            CashOps::leaveBill(db, *b);
        QCOMPARE(CashOps::removeAbandonedBills(db, u"收银员甲"_s), 2);
        auto bills = [&](const QString &table, const QString &column) {
            QStringList out;
            for (const QSqlRecord &r :
                 db.rows(u"select distinct "_s + column + u" from "_s + table + u" order by 1"_s))
                out << r.value(0).toString();
            return out;
        };
        const QStringList kept{settledOld.no, theirs.no};
        QCOMPARE(bills(u"CCashMain"_s, u"CCMNO"_s), kept);
        QCOMPARE(bills(u"CCashGoods"_s, u"CCGCMNO"_s), kept);
        QCOMPARE(bills(u"CCashService"_s, u"CCSCMNO"_s), kept);
        QCOMPARE(bills(u"CCashServiceTime"_s, u"CCTCMNO"_s), kept);
        // The other workstation carries on with its bill.
        QVERIFY(CashOps::addGoodsLine(*second, theirs, goods(db, u"G02"_s)).done);
    }

    void billNumbersAcrossWorkstations()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        seed(t.db());
        std::unique_ptr<TformDbMain> second = t.connectAgain();
        second->open();
        second->setClock([] { return Now; });
        QStringList numbers;
        for (int i = 0; i < 3; ++i) {
            numbers << openFor(t.db(), u"1001"_s).no;
            numbers << openFor(*second, u"1002"_s, u"收银员乙"_s).no;
        }
        QCOMPARE(numbers, (QStringList{u"20240305001"_s, u"20240305002"_s, u"20240305003"_s, u"20240305004"_s,
                                       u"20240305005"_s, u"20240305006"_s}));
        QCOMPARE(t.db().scalar(u"select CCMOPName from CCashMain where CCMNO = '20240305002'"_s).toString(),
                 u"收银员乙"_s);
    }

    // A discount or quantity that is no number, or gives an amount beyond the bound, is refused and
    // changes nothing.
    void badEntriesChangeNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        for (const QString &text : {QString(), u"  "_s, u"abc"_s, u"8,5"_s, u"-5"_s, u"1e2"_s}) {
            QTest::newRow(qPrintable(u"goods discount '"_s + text + u"'"_s))
                << u"disc"_s << text << CashOps::BadDiscount;
            QTest::newRow(qPrintable(u"course discount '"_s + text + u"'"_s))
                << u"cdisc"_s << text << CashOps::BadDiscount;
        }
        for (const QString &text : {QString(), u"0"_s, u"1001"_s, u"2.5"_s, u"x"_s})
            QTest::newRow(qPrintable(u"quantity '"_s + text + u"'"_s))
                << u"qty"_s << text << CashOps::BadQuantity;
        // A rate that would carry the line beyond the bound on amounts, or beyond what an amount
        // can hold at all.
        for (const QString &text : {u"100000000"_s, u"99999999999999"_s}) {
            QTest::newRow(qPrintable(u"goods discount "_s + text))
                << u"disc"_s << text << Money::outOfLimit();
            QTest::newRow(qPrintable(u"course discount "_s + text))
                << u"cdisc"_s << text << Money::outOfLimit();
        }
    }
    void badEntriesChangeNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        const qint64 goodsLine = must(CashOps::addGoodsLine(db, bill, goods(db, u"G02"_s)));
        const qint64 courseLine = must(CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        auto snapshot = [&] {
            QStringList out;
            for (const QSqlRecord &r :
                 db.rows(u"select CCGAmount, CCGDiscount, CCGSubtotal from CCashGoods"_s))
                out << fieldsOf(r);
            for (const QSqlRecord &r : db.rows(u"select CCSDiscount, CCSSubtotal from CCashService"_s))
                out << fieldsOf(r);
            for (const QSqlRecord &r : db.rows(u"select CCTPrice from CCashServiceTime order by CCTNO"_s))
                out << fieldsOf(r);
            return out;
        };
        const QStringList before = snapshot();
        Outcome out;
        if (what == u"disc"_s)
            out = CashOps::changeGoodsDiscount(db, bill, goodsLine, text);
        else if (what == u"cdisc"_s)
            out = CashOps::changeCourseDiscount(db, bill, courseLine, text);
        else
            out = CashOps::changeGoodsQuantity(db, bill, goodsLine, text);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, refusal);
        QCOMPARE(snapshot(), before);
    }

    // Every change of a bill is all or nothing, and a bill settled or removed elsewhere takes no more.
    void failuresLeaveNothingHalfDone()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        CashOps::Bill bill = openFor(db, u"1001"_s);
        const qint64 line = must(CashOps::addPublicCourseLine(db, bill, course(db, u"P02"_s)));

        ScreenKit::refuse(t, u"insert"_s, u"CCashServiceTime"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, CashOps::addPublicCourseLine(db, bill, course(db, u"P01"_s)));
        QCOMPARE(count(db, u"select count(*) from CCashService"_s), 1);
        QVERIFY(!db.inTransaction());

        ScreenKit::refuse(t, u"delete"_s, u"CCashMain"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, CashOps::cancelBill(db, bill));
        QCOMPARE(count(db, u"select count(*) from CCashService where CCSNO = ?"_s, {line}), 1);
        QCOMPARE(count(db, u"select count(*) from CCashMain where CCMNO = ?"_s, {bill.no}), 1);

        // Settled elsewhere: refused, nothing added.
        db.exec(u"update CCashMain set CCMEnd = 1 where CCMNO = ?"_s, {bill.no});
        const Outcome late = CashOps::addGoodsLine(db, bill, goods(db, u"G01"_s));
        QVERIFY(!late.done);
        QCOMPARE(late.refusal, CashOps::BillGone);
        QCOMPARE(count(db, u"select count(*) from CCashGoods"_s), 0);
        QCOMPARE(CashOps::changeCourseDiscount(db, bill, line, u"50"_s).refusal, CashOps::BillGone);
        QCOMPARE(moneyOf(db.scalar(u"select CCSDiscount from CCashService where CCSNO = ?"_s, {line})),
                 money("80"));
    }

    void buyers()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        seed(db);
        const std::optional<CardOps::Card> b = CardOps::find(db, u" 1001 "_s);
        QVERIFY(b);
        QCOMPARE(b->name, u"张三"_s);
        QCOMPARE(b->grade, u"银卡"_s);
        QCOMPARE(b->balance, money("500"));
        QCOMPARE(b->goodsRate, money("90"));
        QCOMPARE(b->serviceRate, money("80"));
        for (const QString &card : {u"1003"_s, u"1004"_s, u"0"_s, u"9999"_s, u"' or 1=1 --"_s, QString()})
            QVERIFY2(!CardOps::find(db, card), qPrintable(card));
        QVERIFY(!CardOps::byStudent(db, CashOps::WalkInCustomer));
        QCOMPARE(CardOps::byStudent(db, member(db, u"1002"_s))->name, u"李四"_s);

        const CardOps::Card walkIn = CardOps::walkIn(db);
        QVERIFY(walkIn.isWalkIn());
        QCOMPARE(walkIn.name, u"散客"_s);
        const CashOps::Bill bill = CashOps::openBill(db, walkIn, u"收银员甲"_s);
        QCOMPARE(bill.goodsRate, money("100"));
        QCOMPARE(db.scalar(u"select CCMMLNO from CCashMain where CCMNO = ?"_s, {bill.no}).toLongLong(), 1);
    }

private:
    static QString fieldsOf(const QSqlRecord &r)
    {
        QStringList out;
        for (int i = 0; i < r.count(); ++i)
            out << moneyOf(r.value(i)).toString();
        return out.join(u'|');
    }
};

QTEST_GUILESS_MAIN(TestCashOps)
#include "tst_cashops.moc"
