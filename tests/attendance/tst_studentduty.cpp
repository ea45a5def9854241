#include "attendance/dutyops.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/race.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DutyFixture;

namespace {

void fixClock(TformDbMain &db, const QTime &time)
{
    db.setClock([time] { return QDateTime(Day, time); });
}

qint64 journalRows(TformDbMain &db, qint64 booking)
{
    return db.scalar(u"select count(*) from CMemberFund where CMFCTNO = ?"_s, {booking}).toLongLong();
}

QSqlRecord bookingRow(TformDbMain &db, qint64 booking)
{
    return db.rows(u"select * from CCashServiceTime where CCTNO = ?"_s, {booking}).value(0);
}

} // namespace

class TestStudentDuty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // The moment is taken to the whole second, as the screen shows it.
    void assessmentAtTheBoundary_data()
    {
        QTest::addColumn<QTime>("moment");
        QTest::addColumn<QString>("assess");
        QTest::newRow("08:59:59") << QTime(8, 59, 59) << DutyOps::Normal;
        QTest::newRow("09:00:00") << QTime(9, 0) << DutyOps::Normal;
        QTest::newRow("09:00:00.9") << QTime(9, 0, 0, 900) << DutyOps::Normal;
        QTest::newRow("09:00:01") << QTime(9, 0, 1) << DutyOps::Late;
    }
    void assessmentAtTheBoundary()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QTime, moment);
        QFETCH(QString, assess);
        TestDb t(backend);
        const Lesson l = seedLesson(t.db());
        fixClock(t.db(), moment);
        const QDateTime at = DutyOps::registrationMoment(t.db());
        QCOMPARE(DutyOps::assessment(at, QDateTime(Day, QTime(9, 0))), assess);
        const Outcome out = DutyOps::signIn(t.db(), l.booking, l.student, at, u"前台"_s);
        QVERIFY2(out.done, qPrintable(out.refusal));
        const QSqlRecord r = bookingRow(t.db(), l.booking);
        QCOMPARE(r.value(u"CCTDutyAssess"_s).toString(), assess);
        QCOMPARE(readDateTime(r.value(u"CCTDutyTime"_s)),
                 QDateTime(Day, QTime(moment.hour(), moment.minute(), moment.second())));
        QCOMPARE(r.value(u"CCTOPName"_s).toString(), u"前台"_s);
        // Signed once: a second sign-in of the same lesson is refused.
        QCOMPARE(DutyOps::signIn(t.db(), l.booking, l.student, at, u"前台"_s).refusal,
                 DutyOps::AlreadyRegistered);
    }

    // Only a refund of something moves money, and never more than the lesson's fee.
    void refunds_data()
    {
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("credit");
        QTest::newRow("empty") << u""_s << QString() << u"0"_s;
        QTest::newRow("0") << u"0"_s << QString() << u"0"_s;
        QTest::newRow("0.00") << u"0.00"_s << QString() << u"0"_s;
        QTest::newRow("12.5") << u"12.5"_s << QString() << u"12.5"_s;
        QTest::newRow("the whole fee") << u"40"_s << QString() << u"40"_s;
        QTest::newRow("above the fee") << u"40.01"_s << DutyOps::RefundAboveFee << u"0"_s;
        QTest::newRow("no amount") << u"1,5"_s << DutyOps::NotAnAmount << u"0"_s;
        QTest::newRow("negative") << u"-5"_s << DutyOps::NotAnAmount << u"0"_s;
    }
    void refunds()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, refund);
        QFETCH(QString, refusal);
        QFETCH(QString, credit);
        TestDb t(backend);
        const Lesson l = seedLesson(t.db());
        fixClock(t.db(), QTime(10, 0));
        const Outcome out =
            DutyOps::registerMissed(t.db(), l.booking, DutyOps::OnLeave, refund, u"家里有事'"_s, u"前台"_s);
        QCOMPARE(out.refusal, refusal);
        QCOMPARE(out.done, refusal.isEmpty());
        const Money credited = *Money::parse(credit);
        QCOMPARE(balance(t.db(), l.student), Money::fromInt(100) + credited);
        const QSqlRecord r = bookingRow(t.db(), l.booking);
        QCOMPARE(Money::fromVariant(r.value(u"CCTRefundment"_s)), credited);
        QCOMPARE(r.value(u"CCTDutyAssess"_s).isNull(), !out.done);
        const QList<QSqlRecord> journal =
            t.db().rows(u"select CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFMemo from CMemberFund"_s);
        QCOMPARE(journal.size(), credited.isZero() ? 0 : 1);
        if (!credited.isZero()) {
            QCOMPARE(journal[0].value(0).toLongLong(), l.student);
            QCOMPARE(Money::fromVariant(journal[0].value(1)), credited);
            QCOMPARE(journal[0].value(2).toString(), DutyOps::RefundType);
            QCOMPARE(journal[0].value(3).toInt(), 0);
            QCOMPARE(readDate(journal[0].value(4)), Day);
            QCOMPARE(journal[0].value(5).toString(), u"家里有事'"_s);
            QCOMPARE(journalRows(t.db(), l.booking), 1);
        }
    }

    // Cancelling undoes a registration whole: the card, its journal and the booking are as before.
    void cancelRestores()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Lesson l = seedLesson(t.db());
        fixClock(t.db(), QTime(10, 0));
        QVERIFY(
            DutyOps::registerMissed(t.db(), l.booking, DutyOps::Absent, u"12.5"_s, u"x"_s, u"前台"_s).done);
        QCOMPARE(balance(t.db(), l.student), *Money::parse(u"112.5"));
        QVERIFY(DutyOps::cancelRegistration(t.db(), l.booking, u"前台"_s).done);
        QCOMPARE(balance(t.db(), l.student), Money::fromInt(100));
        QCOMPARE(journalRows(t.db(), l.booking), 0);
        const QSqlRecord r = bookingRow(t.db(), l.booking);
        for (const char16_t *column : {u"CCTDutyTime", u"CCTDutyAssess", u"CCTOPName", u"CCTMemo"})
            QVERIFY2(r.value(QString::fromUtf16(column)).isNull(), qPrintable(QString::fromUtf16(column)));
        QVERIFY(Money::fromVariant(r.value(u"CCTRefundment"_s)).isZero());
        // Open again: a second cancel finds nothing to undo and takes nothing.
        QCOMPARE(DutyOps::cancelRegistration(t.db(), l.booking, u"前台"_s).refusal, DutyOps::BookingChanged);
        QCOMPARE(balance(t.db(), l.student), Money::fromInt(100));

        // A sign-in is undone the same way, and so is a refund of course withdrawal (journalled once for
        // the whole withdrawal, not per lesson): taken back with a journal row of its own.
        QVERIFY(DutyOps::signIn(t.db(), l.booking, l.student, DutyOps::registrationMoment(t.db()), u"前台"_s)
                    .done);
        QVERIFY(DutyOps::cancelRegistration(t.db(), l.booking, u"前台"_s).done);
        const qint64 withdrawn = addBooking(t.db(), l.line, l.session, 40, 10, DutyOps::Withdrawn);
        QVERIFY(DutyOps::cancelRegistration(t.db(), withdrawn, u"前台"_s).done);
        QCOMPARE(balance(t.db(), l.student), Money::fromInt(90));
        QVERIFY(bookingRow(t.db(), withdrawn).value(u"CCTDutyAssess"_s).isNull());
        QCOMPARE(journalRows(t.db(), 0), 1);
    }

    // Two workstations register the same lesson at once: one registration, one credit.
    void sameLessonTwice()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Lesson l = seedLesson(t.db());
        fixClock(t.db(), QTime(10, 0));
        Outcome ours;
        bool otherDone = false;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            t,
            [&](TformDbMain &other) {
                other.setClock([] { return QDateTime(Day, QTime(10, 0)); });
                otherDone =
                    DutyOps::registerMissed(other, l.booking, DutyOps::Absent, u"20"_s, {}, u"甲"_s).done;
            },
            [&] {
                ours = DutyOps::registerMissed(t.db(), l.booking, DutyOps::OnLeave, u"20"_s, {}, u"乙"_s);
            },
            &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(otherDone);
        QVERIFY(sawUsWaiting);
        QCOMPARE(ours.refusal, DutyOps::AlreadyRegistered);
        QCOMPARE(balance(t.db(), l.student), Money::fromInt(120));
        QCOMPARE(journalRows(t.db(), l.booking), 1);
        QCOMPARE(bookingRow(t.db(), l.booking).value(u"CCTOPName"_s).toString(), u"甲"_s);
    }

    // A swipe of card 12 acts on student 12 alone, though 112 contains it; lessons on bills not yet
    // settled are neither listed nor registered.
    void onlyThePersonFoundAndPaidLessons()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const Lesson l = seedLesson(db, u"12"_s);
        const qint64 other = addStudent(db, u"112"_s, u"小红"_s, 0);
        const qint64 otherBooking = addBooking(db, addLine(db, other, l.course), l.session);
        const qint64 unpaid = addBooking(db, addLine(db, l.student, l.course, false), l.session);
        addStudent(db, u"13"_s, u"停用"_s, 0, 0);
        fixClock(db, QTime(8, 50));

        const std::optional<DutyOps::Person> found = DutyOps::studentByCard(db, u"12"_s);
        QVERIFY(found);
        QCOMPARE(found->no, l.student);
        QVERIFY(!DutyOps::studentByCard(db, u"13"_s)); // card not in use
        QVERIFY(!DutyOps::studentByCard(db, u"0"_s));  // the walk-in customer takes no lessons
        QCOMPARE(DutyOps::studentByNo(db, other)->card, u"112"_s);

        QList<qint64> listed;
        for (const QSqlRecord &r : DutyOps::studentDay(db, Day, DutyOps::DayState::Open))
            listed << r.value(u"CCTNO"_s).toLongLong();
        QCOMPARE(listed, (QList<qint64>{otherBooking, l.booking})); // by card: 112 before 12
        // A swipe reads the student's own lessons only.
        QCOMPARE(DutyOps::studentDay(db, Day, DutyOps::DayState::Open, l.student).size(), 1);
        QVERIFY(DutyOps::studentDay(db, Day.addDays(1), DutyOps::DayState::All).isEmpty());

        const QDateTime at = DutyOps::registrationMoment(db);
        QCOMPARE(DutyOps::signIn(db, otherBooking, l.student, at, u"前台"_s).refusal,
                 DutyOps::BookingChanged);
        QCOMPARE(DutyOps::signIn(db, unpaid, l.student, at, u"前台"_s).refusal, DutyOps::BookingChanged);
        QCOMPARE(DutyOps::registerMissed(db, unpaid, DutyOps::Absent, u"5"_s, {}, u"前台"_s).refusal,
                 DutyOps::BookingChanged);
        QVERIFY(DutyOps::signIn(db, l.booking, l.student, at, u"前台"_s).done);
        QVERIFY(bookingRow(db, otherBooking).value(u"CCTDutyAssess"_s).isNull());
        QCOMPARE(balance(db, l.student), Money::fromInt(100));

        QCOMPARE(DutyOps::studentDay(db, Day, DutyOps::DayState::Registered).size(), 1);
        QCOMPARE(DutyOps::studentDay(db, Day, DutyOps::DayState::All).size(), 2);
        // The last-lesson warning counts the open lessons of the line bought, whatever their days.
        const qint64 later = CourseFixture::addSession(db, l.course, QDateTime(Day.addDays(7), QTime(9, 0)));
        QCOMPARE(DutyOps::openLessons(db, l.line), 0);
        addBooking(db, l.line, later);
        QCOMPARE(DutyOps::openLessons(db, l.line), 1);
    }

    // A sign-in is for a lesson of today: one moved to another day meanwhile is not signed.
    void signInOnlyOnTheSessionsDay()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Lesson l = seedLesson(t.db());
        fixClock(t.db(), QTime(8, 0));
        t.db().exec(u"update BServiceCompose set BSCDate = ?, BSCTime = ? where BSCNO = ?"_s,
                    {Day.addDays(1), QDateTime(Day.addDays(1), QTime(9, 0)), l.session});
        QCOMPARE(DutyOps::signIn(t.db(), l.booking, l.student, DutyOps::registrationMoment(t.db()), u"前台"_s)
                     .refusal,
                 DutyOps::BookingChanged);
        QVERIFY(bookingRow(t.db(), l.booking).value(u"CCTDutyAssess"_s).isNull());
    }
};

QTEST_MAIN(TestStudentDuty)
#include "tst_studentduty.moc"
