#include "bench/datagen.h"
#include "data/reserved.h"
#include "students/accountops.h"
#include "students/withdrawalops.h"
#include "tests/fixtures/perbackend.h"
#include "tests/fixtures/testdb.h"

#include <QHash>
#include <QSqlRecord>
#include <QtTest>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate LastDay(2026, 12, 11);

// A year of a small school: enough course lines for a few dozen withdrawals.
DataSize smallSchool()
{
    DataSize size;
    size.years = 1;
    size.students = 150;
    size.staff = 20;
    size.coursesPerTerm = 10;
    size.billsPerDay = 24;
    size.courseEvery = 3;
    size.goods = 50;
    return size;
}

struct School
{
    explicit School(const QString &backend)
        : t(backend), stats(generateSchoolData(t.db(), smallSchool(), LastDay))
    {}
    TestDb t;
    DataStats stats;
};

// The journal and the withdrawn lessons as text, to compare two generations.
QStringList moneyRows(TformDbMain &db)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(u"select CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFMemo from CMemberFund"
                 u" order by CMFNO"_s))
        out << u"%1|%2|%3|%4|%5|%6|%7"_s.arg(r.value(0).toString(), Money::fromVariant(r.value(1)).format(),
                                             r.value(2).toString(), r.value(3).toString(),
                                             readDate(r.value(4)).toString(Qt::ISODate),
                                             r.value(5).toString(), r.value(6).toString());
    for (const QSqlRecord &r : db.rows(u"select CCTNO, CCTRefundment, CCTDutyTime from CCashServiceTime"
                                       u" where CCTDutyAssess = ? order by CCTNO"_s,
                                       {Assessment::Withdrawn}))
        out << u"%1|%2|%3"_s.arg(r.value(0).toString(), Money::fromVariant(r.value(1)).format(),
                                 readDateTime(r.value(2)).toString(Qt::ISODate));
    return out;
}

} // namespace

class TestDatagen : public QObject
{
    Q_OBJECT

    // Generated once per backend; the checks only read.
    PerBackend<School> school;

private Q_SLOTS:
    // Every card holds what its journal comes to, summed as the journal screen sums it, and no card
    // went below zero at the end of any day.
    void balancesMatchJournal_data() { backendRows(); }
    void balancesMatchJournal()
    {
        QFETCH(QString, backend);
        School &s = school(backend);
        TformDbMain &db = s.t.db();
        const SqlStatement all = AccountOps::cardJournal(QString(), LastDay.addYears(-2), LastDay.addDays(1));
        QHash<QString, QList<QSqlRecord>> byCard;
        QHash<QString, Money> running;
        QHash<QString, QDate> runningDay;
        for (const QSqlRecord &r : db.rows(all.sql, all.params)) {
            const QString card = r.value(u"BMLCardNO"_s).toString();
            byCard[card] << r;
            // Rows come by day: a day's end is checked when the next day of the card begins.
            const QDate day = readDate(r.value(u"CMFDate"_s));
            if (runningDay.contains(card) && runningDay[card] != day && running[card].isNegative())
                QFAIL(qPrintable(u"card %1 below zero on %2"_s.arg(card, runningDay[card].toString())));
            runningDay[card] = day;
            running[card] += Money::fromVariant(r.value(u"CMFCash"_s));
        }
        int checked = 0;
        for (const QSqlRecord &r :
             db.rows(u"select BMLCardNO, BMLCash from BMemberList where BMLNO <> 1"_s)) {
            const QString card = r.value(0).toString();
            const AccountOps::JournalTotal total = AccountOps::journalTotal(RowSet(byCard.value(card)));
            QVERIFY2(!running.value(card).isNegative(), qPrintable(card));
            QCOMPARE(Money::fromVariant(r.value(1)).format(4), total.net().format(4));
            checked += total.withdrawals.isPositive();
        }
        QCOMPARE(db.scalar(u"select count(*) from BMemberList where BMLNO <> 1"_s).toInt(), s.stats.students);
        QVERIFY(checked > 0); // some of the cards compared had money taken off
    }

    // Each withdrawn course line: its lessons after the moment are all withdrawn, those before it
    // registered; the refunds are shared as the withdrawal screen shares their total, on settled lines
    // only, and each withdrawal has one journal row of that total.
    void courseWithdrawals_data() { backendRows(); }
    void courseWithdrawals()
    {
        QFETCH(QString, backend);
        School &s = school(backend);
        TformDbMain &db = s.t.db();
        QVERIFY(s.stats.courseWithdrawals > 0);
        QCOMPARE(db.scalar(u"select count(*) from CCashServiceTime where CCTDutyAssess = ?"_s,
                           {Assessment::Withdrawn})
                     .toInt(),
                 s.stats.withdrawnLessons);
        QCOMPARE(db.scalar(u"select count(*) from CCashServiceTime t where t.CCTDutyAssess = ? and (not "_s +
                               Reserved::SettledBooking +
                               u" or not exists (select 1 from CCashMain where CCMNO = t.CCTCMNO and"
                               u" CCMEnd = 1))"_s,
                           {Assessment::Withdrawn})
                     .toInt(),
                 0);

        // Their shares have no journal rows of their own, as a missed lesson's refund has.
        QCOMPARE(
            db.scalar(
                  u"select count(*) from CMemberFund f inner join CCashServiceTime t on t.CCTNO = f.CMFCTNO"
                  u" where t.CCTDutyAssess = ?"_s,
                  {Assessment::Withdrawn})
                .toInt(),
            0);

        // The bookings of the withdrawn lines, by line and session time.
        struct Line
        {
            qint64 student = 0;
            QDateTime moment;
            QString reason;
            QList<Money> refunds;
            QList<QDateTime> before; // sessions of the registered lessons
            QList<QDateTime> after;  // sessions of the withdrawn ones
            bool beforeRegistered = true;
        };
        std::map<qint64, Line> lines;
        for (const QSqlRecord &r : db.rows(
                 u"select t.CCTCSNO, t.CCTMLNO, c.BSCTime, t.CCTDutyAssess, t.CCTDutyTime, t.CCTRefundment,"
                 u" t.CCTOPName, t.CCTMemo from CCashServiceTime t"
                 u" inner join BServiceCompose c on c.BSCNO = t.CCTSCNO"
                 u" where t.CCTCSNO in (select CCTCSNO from CCashServiceTime where CCTDutyAssess = ?)"
                 u" order by t.CCTCSNO, c.BSCTime, t.CCTNO"_s,
                 {Assessment::Withdrawn})) {
            Line &l = lines[r.value(0).toLongLong()];
            l.student = r.value(1).toLongLong();
            const QDateTime session = readDateTime(r.value(2));
            if (r.value(3).toString() == Assessment::Withdrawn) {
                const QDateTime moment = readDateTime(r.value(4));
                QVERIFY(l.moment.isNull() || l.moment == moment);
                l.moment = moment;
                l.reason = r.value(7).toString();
                QVERIFY(!l.reason.isEmpty());
                QVERIFY(!r.value(6).toString().isEmpty());
                l.refunds << Money::fromVariant(r.value(5));
                l.after << session;
            } else {
                l.before << session;
                l.beforeRegistered = l.beforeRegistered && !r.isNull(3);
            }
        }
        QCOMPARE(int(lines.size()), s.stats.courseWithdrawals);
        QStringList fromLessons;
        for (const auto &[no, l] : lines) {
            QVERIFY2(!l.before.isEmpty() && l.beforeRegistered, qPrintable(QString::number(no)));
            QVERIFY(l.before.last() < l.moment);
            QVERIFY(l.moment < l.after.first());
            QVERIFY(l.moment <= QDateTime(LastDay, QTime(18, 0)));
            Money total;
            for (const Money &m : l.refunds)
                total += m;
            QVERIFY(total.isPositive());
            QVERIFY(total <= Money::fromInt(100) * l.after.size());
            const WithdrawalOps::Distribution shared =
                WithdrawalOps::distribute(WithdrawalOps::Mode::Total, total.toString(), int(l.after.size()));
            QCOMPARE(l.refunds, shared.refunds);
            fromLessons << u"%1|%2|%3|%4"_s.arg(l.student).arg(l.moment.date().toString(Qt::ISODate),
                                                               total.format(), l.reason);
        }
        QStringList journalled;
        for (const QSqlRecord &r : db.rows(u"select CMFMLNO, CMFDate, CMFCash, CMFMemo from CMemberFund"
                                           u" where CMFType = ? and CMFCTNO = 0 and CMFSort = 0"_s,
                                           {WithdrawalOps::RefundType}))
            journalled << u"%1|%2|%3|%4"_s.arg(
                r.value(0).toString(), readDate(r.value(1)).toString(Qt::ISODate),
                Money::fromVariant(r.value(2)).format(), r.value(3).toString());
        fromLessons.sort();
        journalled.sort();
        QCOMPARE(journalled, fromLessons);
    }

    // The withdrawals page of the card records lists the money taken off cards, in the kinds of the
    // card withdrawal screen, also over the last year alone.
    void cardWithdrawals_data() { backendRows(); }
    void cardWithdrawals()
    {
        QFETCH(QString, backend);
        School &s = school(backend);
        TformDbMain &db = s.t.db();
        QVERIFY(s.stats.cardWithdrawals > 0);
        const NamedPeriod all{QString(), LastDay.addYears(-2), LastDay.addDays(1)};
        const SqlStatement out = AccountOps::fundRecords(AccountOps::Direction::Out, all);
        const QList<QSqlRecord> rows = db.rows(out.sql, out.params);
        QCOMPARE(int(rows.size()), s.stats.cardWithdrawals);
        for (const QSqlRecord &r : rows) {
            QVERIFY(Money::fromVariant(r.value(u"CMFCash"_s)).isPositive());
            QVERIFY2(QStringList({u"现金"_s, u"银行卡"_s}).contains(r.value(u"CMFType"_s).toString()),
                     qPrintable(r.value(u"CMFType"_s).toString()));
        }
        const NamedPeriod lastYear{QString(), LastDay.addYears(-1).addDays(1), LastDay.addDays(1)};
        const SqlStatement year = AccountOps::fundRecords(AccountOps::Direction::Out, lastYear);
        QVERIFY(!db.rows(year.sql, year.params).isEmpty());
    }

    // The same size gives the same money, row for row.
    void deterministic()
    {
        School &first = school(u"sqlite"_s);
        School again(u"sqlite"_s);
        QCOMPARE(moneyRows(again.t.db()), moneyRows(first.t.db()));
    }
};

QTEST_MAIN(TestDatagen)
#include "tst_datagen.moc"
