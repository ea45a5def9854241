#include "attendance/officedutyops.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/race.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DutyFixture;
using namespace OfficeDutyOps;

namespace {

const Schedule Hours{u"8:00:00"_s, u"17:30:00"_s};

qint64 addEmployee(TformDbMain &db, const QString &code, const QString &name, int office = 1, int stay = 1)
{
    return db
        .scalar(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice)"
                u" values (?, ?, 'YG', ?, ?) returning BELNO"_s,
                {code, name, stay, office})
        .toLongLong();
}

void at(TformDbMain &db, const QTime &time)
{
    db.setClock([time] { return QDateTime(Day, time); });
}

Outcome swipe(TformDbMain &db, qint64 employee, const QTime &time, const QString &fine = u"0"_s,
              const QString &memo = {}, const Schedule &hours = Hours)
{
    at(db, time);
    return OfficeDutyOps::signIn(db, employee, DutyOps::registrationMoment(db), hours, fine, memo, u"前台"_s);
}

QList<QSqlRecord> registers(TformDbMain &db, qint64 employee)
{
    return db.rows(u"select * from DDutyRegister where DDRELNO = ? order by DDRNO"_s, {employee});
}

} // namespace

class TestOfficeDuty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // Coming is judged against the start of duty, leaving against its end, to the whole second.
    void comingAndLeaving_data()
    {
        QTest::addColumn<QTime>("come");
        QTest::addColumn<QTime>("leave");
        QTest::addColumn<QString>("onAssess");
        QTest::addColumn<QString>("offAssess");
        QTest::newRow("on time, early") << QTime(8, 0) << QTime(17, 29, 59) << DutyOps::Normal << LeftEarly;
        QTest::newRow("late, on time") << QTime(8, 0, 1) << QTime(17, 30) << DutyOps::Late << DutyOps::Normal;
        QTest::newRow("fraction of a second")
            << QTime(8, 0, 0, 999) << QTime(17, 29, 59, 999) << DutyOps::Normal << LeftEarly;
        QTest::newRow("first swipe after hours")
            << QTime(18, 0) << QTime(18, 5) << DutyOps::Late << DutyOps::Normal;
    }
    void comingAndLeaving()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QTime, come);
        QFETCH(QTime, leave);
        QFETCH(QString, onAssess);
        QFETCH(QString, offAssess);
        TestDb t(backend);
        const qint64 e = addEmployee(t.db(), u"A01"_s, u"文员"_s);
        QVERIFY(swipe(t.db(), e, come, u"5"_s, u"A'"_s).done);
        QVERIFY(swipe(t.db(), e, leave, u""_s, u"B"_s).done);
        // The day is complete: a third swipe and a whole-day registration are refused.
        QCOMPARE(swipe(t.db(), e, leave.addSecs(60)).refusal, NothingLeft);
        QCOMPARE(registerDay(t.db(), e, Day, DayOff, Hours, u"0"_s, {}, u"前台"_s).refusal,
                 AlreadyRegistered);
        const QList<QSqlRecord> rows = registers(t.db(), e);
        QCOMPARE(rows.size(), 1);
        const QSqlRecord &r = rows[0];
        QCOMPARE(readDate(r.value(u"DDRDate"_s)), Day);
        QCOMPARE(r.value(u"DDROnAssess"_s).toString(), onAssess);
        QCOMPARE(r.value(u"DDROffAssess"_s).toString(), offAssess);
        QCOMPARE(r.value(u"DDROnTime"_s).toString(), Hours.onText);
        QCOMPARE(r.value(u"DDROffTime"_s).toString(), Hours.offText);
        QCOMPARE(readDateTime(r.value(u"DDROffDutyTime"_s)).time(),
                 QTime(leave.hour(), leave.minute(), leave.second()));
        QCOMPARE(Money::fromVariant(r.value(u"DDRAmerce"_s)), Money::fromInt(5));
        QCOMPARE(r.value(u"DDRMemo"_s).toString(), u"A'B"_s);
    }

    // Fines add up, the remark is appended to the stored one, a bad schedule or fine writes nothing.
    void finesRemarksAndRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const qint64 e = addEmployee(db, u"A01"_s, u"文员"_s);
        QCOMPARE(swipe(db, e, QTime(8, 0), u"abc"_s).refusal, DutyOps::NotAnAmount);
        QCOMPARE(swipe(db, e, QTime(8, 0), u"0"_s, {}, {u"abc"_s, u"17:30:00"_s}).refusal, BadSchedule);
        QCOMPARE(swipe(db, e, QTime(8, 0), u"0"_s, {}, {u"8:00:00"_s, u""_s}).refusal, BadSchedule);
        QVERIFY(registers(db, e).isEmpty());
        QVERIFY(swipe(db, e, QTime(8, 10), u"5"_s, u"A"_s).done);
        // A remark written meanwhile by another workstation is kept.
        db.exec(u"update DDutyRegister set DDRMemo = DDRMemo || '+' where DDRELNO = ?"_s, {e});
        QVERIFY(swipe(db, e, QTime(17, 0), u"3"_s, u"B"_s).done);
        const QSqlRecord r = registers(db, e).value(0);
        QCOMPARE(Money::fromVariant(r.value(u"DDRAmerce"_s)), Money::fromInt(8));
        QCOMPARE(r.value(u"DDRMemo"_s).toString(), u"A+B"_s);

        // A teacher, a leaver and the reserved row are no office staff.
        const qint64 teacher = addEmployee(db, u"T01"_s, u"老师"_s, 0);
        const qint64 leaver = addEmployee(db, u"A02"_s, u"离职"_s, 1, 0);
        QCOMPARE(swipe(db, teacher, QTime(9, 0)).refusal, NoSuchCard);
        QCOMPARE(swipe(db, leaver, QTime(9, 0)).refusal, NoSuchCard);
        QVERIFY(!officeByCard(db, u"T01"_s));
        QVERIFY(!officeByNo(db, leaver));
        QCOMPARE(officeByCard(db, u" A01 "_s)->no, e);
    }

    // The day list: every office employee in service once, with that day's row; states split them.
    void dayList()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const qint64 come = addEmployee(db, u"A01"_s, u"甲"_s);
        const qint64 done = addEmployee(db, u"A02"_s, u"乙"_s);
        const qint64 none = addEmployee(db, u"A03"_s, u"丙"_s);
        addEmployee(db, u"T01"_s, u"老师"_s, 0);
        addEmployee(db, u"A09"_s, u"离职"_s, 1, 0);
        QVERIFY(swipe(db, come, QTime(8, 0)).done);
        QVERIFY(registerDay(db, done, Day, DutyOps::OnLeave, Hours, u"0"_s, {}, u"前台"_s).done);
        // Another day's registration does not show.
        QVERIFY(registerDay(db, none, Day.addDays(-1), DayOff, Hours, u"0"_s, {}, u"前台"_s).done);
        const auto codes = [&](DutyOps::DayState state) {
            QStringList out;
            for (const QSqlRecord &r : officeDay(db, Day, state, {u"9:00:00"_s, u"18:00:00"_s}))
                out << r.value(u"BELCode"_s).toString() + u'/' + r.value(u"DDROnTime"_s).toString() + u'/' +
                           r.value(u"DDROffAssess"_s).toString();
            return out;
        };
        // Rows without a register show the schedule as set now; stored rows keep theirs.
        QCOMPARE(codes(DutyOps::DayState::All),
                 (QStringList{u"A01/8:00:00/"_s, u"A02/8:00:00/-"_s, u"A03/9:00:00/"_s}));
        QCOMPARE(codes(DutyOps::DayState::Open), (QStringList{u"A01/8:00:00/"_s, u"A03/9:00:00/"_s}));
        QCOMPARE(codes(DutyOps::DayState::Registered), QStringList{u"A02/8:00:00/-"_s});
        const QSqlRecord wholeDay = registers(db, done).value(0);
        QCOMPARE(wholeDay.value(u"DDROnAssess"_s).toString(), DutyOps::OnLeave);
        QCOMPARE(wholeDay.value(u"DDROffTime"_s).toString(), Hours.offText);
        // A whole day registered ahead leaves nothing to swipe for on it.
        QCOMPARE(swipe(db, done, QTime(8, 0)).refusal, NothingLeft);
    }

    // One employee swiped at two workstations at once: one register row, coming then leaving.
    void twoWorkstations()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const qint64 e = addEmployee(t.db(), u"A01"_s, u"文员"_s);
        at(t.db(), QTime(8, 0));
        bool otherDone = false;
        bool sawUsWaiting = false;
        Outcome ours;
        const QString otherError = raceAgainst(
            t,
            [&](TformDbMain &other) {
                otherDone =
                    OfficeDutyOps::signIn(other, e, QDateTime(Day, QTime(8, 0)), Hours, u"1"_s, {}, u"甲"_s)
                        .done;
            },
            [&] { ours = swipe(t.db(), e, QTime(8, 0), u"2"_s); }, &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(otherDone);
        QVERIFY(sawUsWaiting);
        QVERIFY(ours.done);
        const QList<QSqlRecord> rows = registers(t.db(), e);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"DDROnOPName"_s).toString(), u"甲"_s);
        QCOMPARE(rows[0].value(u"DDROffOPName"_s).toString(), u"前台"_s);
        QCOMPARE(Money::fromVariant(rows[0].value(u"DDRAmerce"_s)), Money::fromInt(3));
    }
};

QTEST_MAIN(TestOfficeDuty)
#include "tst_officeduty.moc"
