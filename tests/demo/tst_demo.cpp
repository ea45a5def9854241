#include "app/login.h"
#include "attendance/dutystatops.h"
#include "data/reserved.h"
#include "data/schemaupgrade.h"
#include "demo/schoolsim.h"
#include "tests/fixtures/admintool.h"
#include "tests/fixtures/perbackend.h"
#include "tests/fixtures/testdb.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Nine weeks of a small school: two month ends (salaries), the spring term's public classes on sale from
// 7 February and taught from 7 March. The last day is a Wednesday, with lessons.
const QDate First(2026, 1, 19);
const QDate Last(2026, 3, 18);

struct School
{
    explicit School(const QString &backend, SchoolSim::Ending ending = SchoolSim::Ending::Closed)
        : t(backend), stats(SchoolSim::run(t.db(), DataSize::scaled(1, 60), First, Last, {}, ending))
    {}
    TestDb t;
    DataStats stats;
};

// The same school with its last day left open.
struct OpenSchool : School
{
    explicit OpenSchool(const QString &backend) : School(backend, SchoolSim::Ending::Open) {}
};

// The data of a test run on both schools: column "open", one row per ending.
void endingRows()
{
    QTest::addColumn<bool>("open");
    for (const bool open : {false, true})
        QTest::newRow(open ? "last day open" : "last day closed") << open;
}

// Rows of a statement as text, to compare two schools.
QStringList texts(TformDbMain &db, const QString &sql)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(sql)) {
        QStringList fields;
        for (int i = 0; i < r.count(); ++i)
            fields << r.value(i).toString();
        out << fields.join(u'|');
    }
    return out;
}

// What one figure per key comes to on both sides of a ledger, read by one statement of key, stored
// figure and the parts it is made of (added or, when their column name starts with "less", subtracted).
struct Ledger
{
    int keys = 0;
    QStringList differing;
};
Ledger compare(TformDbMain &db, const QString &sql)
{
    Ledger l;
    for (const QSqlRecord &r : db.rows(sql)) {
        Money made;
        for (int i = 2; i < r.count(); ++i) {
            const Money part = Money::fromVariant(r.value(i));
            made += r.fieldName(i).startsWith(u"less"_s, Qt::CaseInsensitive) ? -part : part;
        }
        const Money stored = Money::fromVariant(r.value(1));
        if (stored != made)
            l.differing << u"%1: %2 stored, %3 from its movements"_s.arg(r.value(0).toString(),
                                                                         stored.format(4), made.format(4));
        ++l.keys;
    }
    return l;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    // Simulated once per backend and ending; the checks only read.
    PerBackend<School> closedSchool;
    PerBackend<OpenSchool> openSchool;
    School &school(const QString &backend, bool open = false)
    {
        return open ? openSchool(backend) : closedSchool(backend);
    }

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // Each ledger adds up, figure by figure. Card payments and on-account amounts of settled bills are
    // taken off a card without a journal row of their own.
    void ledgersAddUp_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("ledger"); // key, stored figure, its parts (subtracted: "less...")
        QTest::addColumn<int>("keys");
        const QList<std::tuple<const char *, QString, int>> ledgers{
            {"card balance = its journal less its payments",
             u"select BMLCardNO, BMLCash,"
             u" (select coalesce(sum(CMFCash), 0) from CMemberFund where CMFMLNO = BMLNO and CMFSort = 0)"
             u" as deposits,"
             u" (select coalesce(sum(CMFCash), 0) from CMemberFund where CMFMLNO = BMLNO and CMFSort = 1)"
             u" as lessWithdrawals,"
             u" (select coalesce(sum(CCMCardPay + CCMArrear), 0) from CCashMain"
             u" where CCMMLNO = BMLNO and CCMEnd = 1) as lessPaid"
             u" from BMemberList where BMLNO <> 1 order by BMLNO"_s,
             60},
            {"stock = receipts less consumption less sales",
             u"select BGLCode, BGLStockpile,"
             u" (select coalesce(sum(GSDAmount), 0) from GStockDetail where GSDGLNO = BGLNO) as received,"
             u" (select coalesce(sum(GUSAmount), 0) from GUse where GUSGLNO = BGLNO) as lessUsed,"
             u" (select coalesce(sum(CCGAmount), 0) from CCashGoods where CCGGLNO = BGLNO and CCGEnd = 1)"
             u" as lessSold"
             u" from BGoodsList order by BGLNO"_s,
             40},
            {"course line = its lessons",
             u"select CCSNO, CCSSubtotal,"
             u" (select coalesce(sum(CCTPrice), 0) from CCashServiceTime where CCTCSNO = CCSNO) as booked"
             u" from CCashService order by CCSNO"_s,
             -1},
            {"enrolled = settled lines",
             u"select BSLCode, coalesce(BSLSElCount, 0),"
             u" (select count(*) from CCashService where CCSSLNO = BSLNO and CCSEnd = 1) as settled"
             u" from BServiceList order by BSLNO"_s,
             -1},
        };
        for (const bool open : {false, true})
            for (const auto &[what, ledger, keys] : ledgers)
                QTest::newRow(qPrintable((open ? u"last day open: "_s : QString()) + QLatin1StringView(what)))
                    << open << ledger << keys;
    }
    void ledgersAddUp()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, open);
        QFETCH(QString, ledger);
        QFETCH(int, keys);
        const Ledger l = compare(school(backend, open).t.db(), ledger);
        QVERIFY2(l.differing.isEmpty(), qPrintable(l.differing.mid(0, 5).join(u"; "_s)));
        if (keys >= 0)
            QCOMPARE(l.keys, keys);
        else
            QVERIFY(l.keys > 0);
    }

    // Every kind of row the school's work writes is there.
    void everyKindOfRow_data()
    {
        QTest::addColumn<QString>("rows");
        const QList<std::pair<const char *, QString>> kinds{
            {"student grades", u"BCardType"_s},
            {"teacher grades", u"BWorkType"_s},
            {"course types", u"BServiceType"_s},
            {"office staff", u"BEmployeeList where BELOffice = 1"_s},
            {"teachers with their types", u"BEmployeeServiceType"_s},
            {"weekly slots", u"BEmployeeTime"_s},
            {"public classes", u"BServiceList where BSLForm = 0"_s},
            {"small classes", u"BServiceList where BSLForm = 1"_s},
            {"sessions taught with commission", u"BServiceCompose where BSCEnd = 1 and BSCRate > 0"_s},
            {"a teacher late with a fine", u"BServiceCompose where BSCAssess = '迟到' and BSCAmerce > 0"_s},
            {"sessions still to come", u"BServiceCompose where BSCAssess is null"_s},
            {"sessions moved",
             u"BServiceCompose v join BServiceCompose s on s.BSCNO = v.BSCFromNO"
             u" where v.BSCUnuseful = 1 and s.BSCTime <> v.BSCTime and s.BSCELNO = v.BSCELNO"_s},
            {"sessions given by a substitute",
             u"BServiceCompose v join BServiceCompose s on s.BSCNO = v.BSCFromNO"
             u" where v.BSCUnuseful = 1 and s.BSCTime = v.BSCTime and s.BSCELNO <> v.BSCELNO and s.BSCEnd = 1"_s},
            {"sessions cancelled", u"BServiceCompose where BSCUnuseful = 1 and BSCFromNO = 0"_s},
            {"lessons of a cancelled session given back",
             u"CCashServiceTime join BServiceCompose on BSCNO = CCTSCNO"
             u" where BSCUnuseful = 1 and CCTDutyAssess = '退课'"_s},
            {"a teacher absent with a fine", u"BServiceCompose where BSCAssess = '旷工' and BSCAmerce > 0"_s},
            {"a teacher on leave", u"BServiceCompose where BSCAssess = '请假'"_s},
            {"cards", u"BMemberList where BMLNO <> 1"_s},
            {"bills of the walk-in customer", u"CCashMain where CCMMLNO = 1 and CCMEnd = 1"_s},
            {"bills paid by card", u"CCashMain where CCMCardPay > 0"_s},
            {"bills paid by bank card", u"CCashMain where CCMBankPay > 0"_s},
            {"bills rounded off", u"CCashMain where CCMDibs > 0"_s},
            {"bills on account", u"CCashMain where CCMArrear > 0 and CCMMLNO <> 1"_s},
            {"enrolments at registration", u"CCashMain where CCMGoods = 0 and CCMService > 0"_s},
            {"goods sold by a consultant", u"CCashGoods where CCGELNO <> 1 and CCGRate > 0"_s},
            {"goods sold several at once", u"CCashGoods where CCGAmount > 1"_s},
            {"public-class lines", u"CCashService join BServiceList on BSLNO = CCSSLNO where BSLForm = 0"_s},
            {"small-class lines", u"CCashService join BServiceList on BSLNO = CCSSLNO where BSLForm = 1"_s},
            {"lessons signed in", u"CCashServiceTime where CCTDutyAssess = '正常'"_s},
            {"lessons signed in late", u"CCashServiceTime where CCTDutyAssess = '迟到'"_s},
            {"lessons missed", u"CCashServiceTime where CCTDutyAssess = '旷课'"_s},
            {"lessons on leave, refunded",
             u"CCashServiceTime where CCTDutyAssess = '请假' and CCTRefundment > 0"_s},
            {"lessons given up", u"CCashServiceTime where CCTDutyAssess = '退课'"_s},
            {"lessons still to come", u"CCashServiceTime where CCTDutyAssess is null"_s},
            {"recharges", u"CMemberFund where CMFSort = 0 and CMFType = '现金'"_s},
            {"recharges by bank card", u"CMemberFund where CMFSort = 0 and CMFType = '银行卡'"_s},
            {"money taken off cards", u"CMemberFund where CMFSort = 1"_s},
            {"refunds of lessons missed", u"CMemberFund where CMFType = '课程退款' and CMFCTNO > 0"_s},
            {"refunds of lessons given up", u"CMemberFund where CMFType = '课程退款' and CMFCTNO = 0"_s},
            {"receipts", u"GStockMain"_s},
            {"receipts without supplier", u"GStockMain where GSMPLNO is null"_s},
            {"receipt lines", u"GStockDetail"_s},
            {"goods used", u"GUse"_s},
            {"expenses", u"CRunningExpenses"_s},
            {"office days", u"DDutyRegister where DDROffAssess = '正常'"_s},
            {"office staff late", u"DDutyRegister where DDROnAssess = '迟到'"_s},
            {"office staff on leave", u"DDutyRegister where DDROnAssess = '请假'"_s},
            {"salary entries", u"CSalaryList"_s},
            {"deductions", u"CSalaryList where CSLCash < 0"_s},
            {"monthly salaries", u"CSalarySave"_s},
            {"suppliers", u"BProviderList"_s},
        };
        for (const auto &[what, rows] : kinds)
            QTest::newRow(what) << rows;
    }
    void everyKindOfRow()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, rows);
        QVERIFY(school(backend).t.db().scalar(u"select count(*) from "_s + rows).toInt() > 0);
    }

    // The counts the simulation reports are what the database holds.
    void statsAsWritten_data() { endingRows(); }
    void statsAsWritten()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, open);
        School &s = school(backend, open);
        TformDbMain &db = s.t.db();
        const auto count = [&](const QString &rows) {
            return db.scalar(u"select count(*) from "_s + rows).toInt();
        };
        QCOMPARE(s.stats.students, 60);
        QCOMPARE(count(u"BMemberList where BMLNO <> 1"_s), s.stats.students);
        QCOMPARE(count(u"CCashMain where CCMEnd = 1"_s), s.stats.bills);
        QCOMPARE(count(u"CCashMain where CCMEnd = 0"_s), 0);
        QCOMPARE(count(u"CCashMain where CCMGoods = 0"_s), s.stats.enrolments);
        QCOMPARE(count(u"CCashGoods"_s), s.stats.goodsLines);
        QCOMPARE(count(u"CCashServiceTime where CCTDutyAssess is not null and CCTDutyAssess <> '退课'"_s),
                 s.stats.registeredBookings);
        QCOMPARE(count(u"CCashServiceTime where CCTDutyAssess = '退课'"_s), s.stats.withdrawnLessons);
        QCOMPARE(count(u"CMemberFund where CMFType = '课程退款' and CMFCTNO = 0"_s),
                 s.stats.courseWithdrawals);
        QCOMPARE(count(u"CMemberFund where CMFType = '课程退款' and CMFCTNO > 0"_s), s.stats.refunds);
        QCOMPARE(count(u"CMemberFund where CMFSort = 1"_s), s.stats.cardWithdrawals);
        QCOMPARE(count(u"CMemberFund where CMFType <> '课程退款' and CMFSort = 0"_s), s.stats.recharges);
        QCOMPARE(count(u"BServiceCompose where BSCEnd = 1"_s), s.stats.taughtSessions);
        QCOMPARE(count(u"BServiceCompose where BSCUnuseful = 1"_s), s.stats.voidSessions);
        // The cancelled-lessons statistics count every void session of the period.
        int cancelled = 0;
        const SqlStatement st = DutyStatOps::cancelledLessons({QString(), First, Last.addDays(1)});
        for (const QSqlRecord &r : db.rows(st.sql, st.params))
            cancelled += r.value(u"SL"_s).toInt();
        QCOMPARE(cancelled, s.stats.voidSessions);
        QCOMPARE(count(u"BEmployeeTime"_s), s.stats.slots);
        QCOMPARE(count(u"DDutyRegister"_s), s.stats.dutyDays);
        QCOMPARE(count(u"CSalaryList"_s), s.stats.salaryEntries);
        QCOMPARE(s.stats.salaryMonths, 2);
        QCOMPARE(count(u"GStockMain"_s), s.stats.receipts);
        QCOMPARE(count(u"BGoodsList where BGLStockpile < 0"_s), 0);
        QCOMPARE(count(u"GUse"_s), s.stats.uses);
        QCOMPARE(count(u"CRunningExpenses"_s), s.stats.expenses);
        // The clock is the program's own again.
        QVERIFY(db.now().date() > Last);
    }

    // Before the last day everything is registered. The last day's bills are made and settled either
    // way; closed, its sessions, bookings and office days are registered too; open, nobody has signed
    // in to its sessions yet and the office staff who came have not left.
    void lastDay_data() { endingRows(); }
    void lastDay()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, open);
        TformDbMain &db = school(backend, open).t.db();
        const auto count = [&](const QString &rows, const QDate &day) {
            return db.scalar(u"select count(*) from "_s + rows, {day}).toInt();
        };
        const QString openSessions = u"BServiceCompose where BSCAssess is null and BSCDate < ?"_s;
        const QString leftOpen = u"DDutyRegister where DDROffAssess is null and DDRDate < ?"_s;
        QCOMPARE(count(openSessions, Last), 0);
        QCOMPARE(count(leftOpen, Last), 0);
        QVERIFY(count(u"CCashMain where CCMEnd = 1 and CCMCashTime >= ?"_s, Last) > 0);
        const int openBookings = count(u"CCashServiceTime join BServiceCompose on BSCNO = CCTSCNO"
                                       u" where BSCDate = ? and CCTDutyAssess is null"_s,
                                       Last);
        const int staying = count(u"DDutyRegister where DDRDate = ? and DDROnTime is not null and"
                                  u" DDROffTime is null"_s,
                                  Last);
        const int office = count(u"BEmployeeList where BELOffice = 1 and BELInDate <= ?"_s, Last);
        if (open) {
            QVERIFY(openBookings > 0);
            QVERIFY(count(openSessions, Last.addDays(1)) > 0);
            QVERIFY(staying > 0);
            // Everyone else is on leave, registered in the morning.
            QCOMPARE(count(u"DDutyRegister where DDRDate = ? and DDROnAssess = '请假'"_s, Last) + staying,
                     office);
        } else {
            QCOMPARE(openBookings, 0);
            QCOMPARE(count(openSessions, Last.addDays(1)), 0);
            QCOMPARE(staying, 0);
            QCOMPARE(count(leftOpen, Last.addDays(1)), 0);
        }
    }

    // The same size and period give the same school, row for row; the days before the last are the same
    // whether it is left open or not.
    void deterministic()
    {
        ONLY_ON_BACKEND("sqlite");
        School &first = school(u"sqlite"_s);
        School again(u"sqlite"_s);
        for (
            const QString &sql :
            {u"select CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFMemo from CMemberFund order by CMFNO"_s,
             u"select CCMNO, CCMMLNO, CCMGoods, CCMService, CCMCardPay, CCMCashPay, CCMCashTime from "
             u"CCashMain"
             u" order by CCMNO"_s,
             u"select CCTNO, CCTSCNO, CCTDutyAssess, CCTDutyTime from CCashServiceTime order by CCTNO"_s})
            QCOMPARE(texts(again.t.db(), sql), texts(first.t.db(), sql));
        School &open = school(u"sqlite"_s, true);
        for (const QString &sql :
             {u"select CMFMLNO, CMFCash, CMFType, CMFDate from CMemberFund where CMFDate < '2026-03-18'"
              u" order by CMFNO"_s,
              u"select CCTNO, CCTDutyAssess, CCTDutyTime from CCashServiceTime join BServiceCompose"
              u" on BSCNO = CCTSCNO where BSCDate < '2026-03-18' order by CCTNO"_s,
              u"select DDRELNO, DDRDate, DDROnTime, DDROffTime from DDutyRegister where DDRDate < "
              u"'2026-03-18'"
              u" order by DDRNO"_s})
            QCOMPARE(texts(open.t.db(), sql), texts(first.t.db(), sql));
    }

    // orvane-admin makes a demo school into a new SQLite file with its conon.udl, logged into as admin
    // with the password 1, and refuses to make one again into the file that now holds it. A last day
    // neither closed nor open is no command.
    void adminCommand()
    {
        NOT_PER_BACKEND();
        QTemporaryDir dir;
        const QString file = dir.filePath(u"demo.db"_s);
        const QStringList args{u"demo"_s,       u"--sqlite"_s, u"demo.db"_s, u"--years"_s,  u"1"_s,
                               u"--students"_s, u"12"_s,       u"--udl"_s,   u"conon.udl"_s};
        std::unique_ptr<QProcess> p =
            runAdmin(dir.path(), args + QStringList{u"--last-day"_s, u"half"_s}, {}, 60000);
        QCOMPARE(p->exitCode(), 2);
        QVERIFY(!QFile::exists(file));
        p = runAdmin(dir.path(), args, {}, 600000);
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        QVERIFY(
            QString::fromUtf8(p->readAllStandardOutput()).contains(u"demo school written: 12 students"_s));
        QCOMPARE(readUdl(dir.filePath(u"conon.udl"_s)).file, file);

        const auto holding = [&] {
            TformDbMain db(readUdl(dir.filePath(u"conon.udl"_s)));
            db.open();
            QStringList out{QString::number(db.schemaVersion())};
            out << texts(db, u"select count(*), max(CMFNO) from CMemberFund"_s)
                << texts(db, u"select count(*), max(CCMNO), min(CCMCashTime) from CCashMain"_s)
                << texts(db, u"select count(*) from BMemberList"_s);
            out << (Login::check(db, u"admin"_s, u"1"_s) ? u"admin/1"_s : u"no login"_s);
            return out;
        };
        const QStringList made = holding();
        QCOMPARE(made.first(), QString::number(SchemaUpgrade::Current));
        QCOMPARE(made.at(3), u"13"_s);
        QCOMPARE(made.last(), u"admin/1"_s);
        // A year up to yesterday.
        const QString firstBill = made.at(2).section(u'|', 2);
        QCOMPARE(readDateTime(firstBill).date().addYears(1), QDate::currentDate());

        p = runAdmin(dir.path(), args, {}, 60000);
        QCOMPARE(p->exitCode(), 1);
        QVERIFY(QString::fromUtf8(p->readAllStandardError()).contains(u"already holds data"_s));
        QCOMPARE(holding(), made);
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
