#include "attendance/teacherdutyops.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/race.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DutyFixture;
using TeacherDutyOps::Handling;

Q_DECLARE_METATYPE(Handling)

namespace {

const QDateTime Nine(Day, QTime(9, 0));
// The clock stands part way into a second; stamps keep the whole second.
const QDateTime Now(Day, QTime(8, 30, 0, 700));

// The fixture's staff and one public class of E01 (3 lessons at 33.33), clock fixed at Now.
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        db.setClock([] { return Now; });
        CourseFixture::seed(db);
        e01 = CourseFixture::teacherNo(db, u"E01"_s);
        e02 = CourseFixture::teacherNo(db, u"E02"_s);
        e09 = CourseFixture::teacherNo(db, u"E09"_s);
        course = addCourse(0);
    }

    qint64 addCourse(int form)
    {
        const qint64 c = CourseFixture::addCourse(db, u"K"_s + QString::number(form), form);
        db.exec(u"update BServiceList set BSLAmount = 3, BSLPrice = 33.33, BSLSum = 99.99 where BSLNO = ?"_s,
                {c});
        return c;
    }

    qint64 session(const QDateTime &at = Nine, const QVariant &assess = {}, int unuseful = 0)
    {
        return CourseFixture::addSession(db, course, at, assess, unuseful);
    }

    // Books a new student into session on a line of the course.
    qint64 book(qint64 session, const QString &assess = {}, bool settled = true, const QVariant &price = 40,
                const QVariant &refund = 0)
    {
        const qint64 student = addStudent(db, u"C"_s + QString::number(++students), u"学员"_s);
        return addBooking(db, addLine(db, student, course, settled), session, price, refund, assess);
    }

    // A booking written as "price/refund/state" or "state" ("-" open), "?" at the end on an open bill.
    qint64 bookAs(qint64 session, QString spec)
    {
        const bool settled = !spec.endsWith(u'?');
        spec.remove(u'?');
        const QStringList f = spec.split(u'/');
        const QString state = f.last() == u"-"_s ? QString() : f.last();
        if (f.size() == 3)
            return book(session, state, settled, f[0], f[1]);
        return book(session, state, settled);
    }

    // "lessons total begun ended" of the course.
    QString courseState(qint64 c = 0)
    {
        const QSqlRecord r = db.rows(u"select BSLAmount, BSLSum, BSLStart, BSLEnd from BServiceList"
                                     u" where BSLNO = ?"_s,
                                     {c ? c : course})
                                 .first();
        return u"%1 %2 %3 %4"_s.arg(r.value(0).toString(), Money::fromVariant(r.value(1)).format(2),
                                    r.value(2).toString(), r.value(3).toString());
    }

    // "day time room teacher stamp assess fine void from operator memo" of a session.
    QString row(qint64 no)
    {
        const QSqlRecord r = db.rows(u"select s.BSCDate, s.BSCTime, s.BSCRoom, e.BELCode, s.BSCDutyTime,"
                                     u" s.BSCAssess, s.BSCAmerce, s.BSCUnuseful, s.BSCFromNO, s.BSCOPName,"
                                     u" s.BSCMemo from BServiceCompose s"
                                     u" left join BEmployeeList e on e.BELNO = s.BSCELNO where s.BSCNO = ?"_s,
                                     {no})
                                 .first();
        const QDateTime stamp = readDateTime(r.value(4));
        return QStringList{readDate(r.value(0)).toString(Qt::ISODate),
                           readDateTime(r.value(1)).time().toString(u"HH:mm:ss"_s),
                           r.value(2).toString(),
                           r.value(3).toString(),
                           stamp.isValid() ? stamp.time().toString(u"HH:mm:ss.zzz"_s) : u"-"_s,
                           r.value(5).isNull() ? u"-"_s : r.value(5).toString(),
                           Money::fromVariant(r.value(6)).format(2),
                           r.value(7).toString(),
                           r.value(8).toString(),
                           r.value(9).toString(),
                           r.value(10).toString()}
            .join(u' ');
    }

    // Every session and course as stored, to show that a refusal wrote nothing.
    QString everything()
    {
        QStringList all;
        for (const QSqlRecord &r : db.rows(u"select BSCNO from BServiceCompose order by BSCNO"_s))
            all << row(r.value(0).toLongLong());
        for (const QSqlRecord &r : db.rows(u"select BSLNO from BServiceList order by BSLNO"_s))
            all << courseState(r.value(0).toLongLong());
        return all.join(u'\n');
    }

    qint64 voidCopies(qint64 from)
    {
        return db
            .scalar(u"select count(*) from BServiceCompose where BSCUnuseful = 1 and BSCFromNO = ?"_s, {from})
            .toLongLong();
    }

    Outcome signIn(qint64 session, qint64 teacher, const QDateTime &at, const QString &fine = u"0"_s)
    {
        return TeacherDutyOps::signIn(db, session, teacher, at, fine, u"备注"_s, u"op"_s);
    }

    // E01 absent from the session at Nine as the list shows it, fined 12.5.
    TeacherDutyOps::Missed missed(Handling handling, qint64 substitute = 0) const
    {
        TeacherDutyOps::Missed m;
        m.assess = DutyOps::AbsentFromWork;
        m.fineText = u"12.5"_s;
        m.memo = u"病"_s;
        m.handling = handling;
        m.newDate = Day.addDays(2);
        m.newTime = QTime(14, 30);
        m.substitute = substitute;
        m.operatorName = u"op"_s;
        m.shownTime = Nine;
        m.shownTeacher = e01;
        return m;
    }

    TestDb t;
    TformDbMain &db;
    qint64 e01 = 0, e02 = 0, e09 = 0, course = 0;
    int students = 0;
};

QString refusalOf(const Outcome &o)
{
    return o.done ? QString() : o.refusal;
}

} // namespace

class TestTeacherDuty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // The commission a confirmation stores, by the course's kind, from the session's bookings on settled
    // lines.
    void commission_data()
    {
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("bookings");
        QTest::addColumn<QString>("stored");
        struct Case
        {
            const char *name;
            QVariant kind;
            QString rate;
            QStringList bookings;
            QString stored;
        };
        const QList<Case> cases{
            {"per lesson", 0, u"30"_s, {u"40/0/正常"_s, u"40/0/旷课"_s}, u"30.00"_s},
            {"per student",
             1,
             u"5"_s,
             {u"40/0/正常"_s, u"40/0/迟到"_s, u"40/0/正常"_s, u"40/0/迟到"_s, u"40/0/旷课"_s,
              u"40/40/退课"_s},
             u"20.00"_s},
            {"per student, all withdrew", 1, u"5"_s, {u"40/40/退课"_s, u"40/40/退课"_s}, u"0.00"_s},
            {"per student, open bill left out", 1, u"5"_s, {u"40/0/正常"_s, u"40/0/正常?"_s}, u"5.00"_s},
            {"share", 2, u"10"_s, {u"100/0/正常"_s, u"80/20/退课"_s}, u"16.00"_s},
            {"share, open bill left out", 2, u"10"_s, {u"100/0/正常"_s, u"80/0/正常?"_s}, u"10.00"_s},
            {"share, no bookings", 2, u"10"_s, {}, u"0.00"_s},
            {"share rounds up",
             2,
             u"12.5"_s,
             {u"33.33/0/正常"_s, u"33.33/0/-"_s, u"33.33/0/旷课"_s},
             u"12.50"_s},
            {"share tie to even", 2, u"10"_s, {u"100.05/0/正常"_s}, u"10.00"_s},
            {"no kind", QVariant(QMetaType::fromType<int>()), u"30"_s, {u"40/0/正常"_s}, u"0.00"_s},
            {"unknown kind", 7, u"30"_s, {u"40/0/正常"_s}, u"0.00"_s},
        };
        for (const Case &c : cases)
            QTest::newRow(c.name) << c.kind << c.rate << c.bookings << c.stored;
    }
    void commission()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QVariant, kind);
        QFETCH(QString, rate);
        QFETCH(QStringList, bookings);
        QFETCH(QString, stored);
        School s(backend);
        s.db.exec(u"update BServiceList set BSLRate = ?, BSLRateType = ? where BSLNO = ?"_s,
                  {rate, kind, s.course});
        const qint64 session = s.session(Nine, DutyOps::Normal);
        for (const QString &b : bookings)
            s.bookAs(session, b);
        const Outcome out = TeacherDutyOps::confirm(s.db, session);
        QVERIFY(out.done);
        QCOMPARE(Money::fromVariant(out.key).format(2), stored);
        const QSqlRecord r =
            s.db.rows(u"select BSCEnd, BSCRate from BServiceCompose where BSCNO = ?"_s, {session}).first();
        QCOMPARE(r.value(0).toInt(), 1);
        QCOMPARE(Money::fromVariant(r.value(1)).format(2), stored);
    }

    // A confirmation needs a sign-in; a repeated one takes the bookings as they are then.
    void confirmation()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.db.exec(u"update BServiceList set BSLRate = 10, BSLRateType = 2 where BSLNO = ?"_s, {s.course});
        const qint64 open = s.session(Nine);
        const qint64 late = s.session(Nine.addDays(1), DutyOps::Late);
        const qint64 absent = s.session(Nine.addDays(2), DutyOps::AbsentFromWork, 1);
        const QString before = s.everything();
        for (const qint64 session : {open, absent})
            QCOMPARE(refusalOf(TeacherDutyOps::confirm(s.db, session)), TeacherDutyOps::NotSignedIn);
        QCOMPARE(s.everything(), before);

        s.book(late, DutyOps::Normal, true, 100);
        const qint64 refunded = s.book(late, DutyOps::Normal, true, 80);
        QCOMPARE(Money::fromVariant(TeacherDutyOps::confirm(s.db, late).key).format(2), u"18.00"_s);
        s.db.exec(u"update CCashServiceTime set CCTRefundment = 20 where CCTNO = ?"_s, {refunded});
        QCOMPARE(Money::fromVariant(TeacherDutyOps::confirm(s.db, late).key).format(2), u"16.00"_s);
        QCOMPARE(
            Money::fromVariant(s.db.scalar(u"select BSCRate from BServiceCompose where BSCNO = ?"_s, {late}))
                .format(2),
            u"16.00"_s);
    }

    // Sign-in stamps the whole second and its assessment, and marks the course begun, then ended when
    // its last session is signed; void records hold no course open. Only the teacher's own open session
    // is signed, once.
    void signIn()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 first = s.session(Nine);
        const qint64 second = s.session(Nine.addDays(1));
        s.session(Nine.addDays(2), DutyOps::OnLeave, 1);
        const qint64 other = CourseFixture::addSession(s.db, s.course, Nine.addDays(3), {}, 0, u"E02"_s);

        const QString before = s.everything();
        QCOMPARE(refusalOf(s.signIn(other, s.e01, Nine)), TeacherDutyOps::AlreadyRegistered);
        QCOMPARE(refusalOf(s.signIn(first, s.e02, Nine)), TeacherDutyOps::AlreadyRegistered);
        QCOMPARE(refusalOf(s.signIn(first, s.e01, Nine, u"12x"_s)), DutyOps::NotAnAmount);
        QCOMPARE(refusalOf(s.signIn(second, s.e01, Nine)), DutyOps::BookingChanged); // not today's
        QCOMPARE(s.everything(), before);

        QVERIFY(s.signIn(first, s.e01, QDateTime(Day, QTime(9, 0, 0, 900)), u"2.5"_s).done);
        QCOMPARE(s.row(first), u"2026-03-02 09:00:00 A1 E01 09:00:00.000 正常 2.50 0 0 op 备注"_s);
        QCOMPARE(s.courseState(), u"3 99.99 1 0"_s);
        QCOMPARE(refusalOf(s.signIn(first, s.e01, Nine)), TeacherDutyOps::AlreadyRegistered);

        QVERIFY(s.signIn(second, s.e01, Nine.addDays(1).addSecs(1)).done);
        QCOMPARE(s.row(second).section(u' ', 5, 5), DutyOps::Late);
        QCOMPARE(s.courseState(), u"3 99.99 1 0"_s); // E02's session is still open
        QVERIFY(s.signIn(other, s.e02, Nine.addDays(3)).done);
        QCOMPARE(s.courseState(), u"3 99.99 1 1"_s);
    }

    // Lookups find staff in service only; job numbers may repeat, the first by number is taken, and
    // the sign-in then takes only that person's sessions.
    void lookups()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.db.exec(
            u"insert into BEmployeeList (BELCode, BELName, BELStay, BELOffice) values ('E01', ?, 1, 0)"_s,
            {u"同号"_s});
        const qint64 twin = s.db.scalar(u"select max(BELNO) from BEmployeeList"_s).toLongLong();
        QCOMPARE(TeacherDutyOps::teacherByCard(s.db, u"E01"_s)->no, s.e01);
        QCOMPARE(TeacherDutyOps::teacherByNo(s.db, twin)->name, u"同号"_s);
        QVERIFY(!TeacherDutyOps::teacherByCard(s.db, u"E09"_s));
        QVERIFY(!TeacherDutyOps::teacherByNo(s.db, s.e09));
        QVERIFY(!TeacherDutyOps::teacherByNo(s.db, 1)); // the reserved "no one"

        const qint64 twins = s.session();
        s.db.exec(u"update BServiceCompose set BSCELNO = ? where BSCNO = ?"_s, {twin, twins});
        QCOMPARE(refusalOf(s.signIn(twins, s.e01, Nine)), TeacherDutyOps::AlreadyRegistered);
        QVERIFY(s.signIn(twins, twin, Nine).done);
    }

    // The day's list: sessions of that day only, void ones included, by time, job number, order.
    void teacherDay_data()
    {
        QTest::addColumn<DutyOps::DayState>("state");
        QTest::addColumn<QString>("listed");
        QTest::newRow("all") << DutyOps::DayState::All
                             << u"09:00 E01 -|09:00 E01 旷工|09:00 E02 正常|10:00 E01 -"_s;
        QTest::newRow("open") << DutyOps::DayState::Open << u"09:00 E01 -|10:00 E01 -"_s;
        QTest::newRow("registered") << DutyOps::DayState::Registered << u"09:00 E01 旷工|09:00 E02 正常"_s;
    }
    void teacherDay()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(DutyOps::DayState, state);
        QFETCH(QString, listed);
        School s(backend);
        const qint64 other = s.addCourse(1);
        s.session(Nine.addSecs(3600));
        CourseFixture::addSession(s.db, other, Nine, DutyOps::Normal, 0, u"E02"_s);
        s.session(Nine);
        s.session(Nine, DutyOps::AbsentFromWork, 1);
        s.session(Nine.addDays(1));
        s.session(Nine.addDays(-1).addSecs(3600 * 14));
        QStringList rows;
        for (const QSqlRecord &r : TeacherDutyOps::teacherDay(s.db, Day, state))
            rows << readDateTime(r.value(u"BSCTime"_s)).time().toString(u"HH:mm"_s) + u' ' +
                        r.value(u"BELCode"_s).toString() + u' ' +
                        (r.value(u"BSCAssess"_s).isNull() ? u"-"_s : r.value(u"BSCAssess"_s).toString());
        QCOMPARE(rows.join(u'|'), listed);
    }

    // A move keeps the absence at the old moment in a void copy and leaves the live session open at
    // the new one, where its teacher signs in as usual; it cannot land on another live session.
    void move()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 session = s.session();
        s.book(session);
        const QDateTime moved(s.missed(Handling::Move).newDate, s.missed(Handling::Move).newTime);
        const qint64 occupied = s.session(moved);
        const QString before = s.everything();
        QCOMPARE(refusalOf(TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Move))),
                 TeacherDutyOps::MovedOntoSession);
        QCOMPARE(s.everything(), before);

        // A void record at the new moment is no session to land on.
        s.db.exec(u"update BServiceCompose set BSCUnuseful = 1, BSCAssess = ? where BSCNO = ?"_s,
                  {DutyOps::OnLeave, occupied});
        const Outcome out = TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Move));
        QVERIFY(out.done);
        QCOMPARE(s.voidCopies(session), 1);
        QCOMPARE(s.row(out.key.toLongLong()),
                 u"2026-03-02 09:00:00 A1 E01 08:30:00.000 旷工 12.50 1 %1 op 病"_s.arg(session));
        QCOMPARE(s.row(session), u"2026-03-04 14:30:00 A1 E01 - - 0.00 0 0  "_s);
        QCOMPARE(s.db.scalar(u"select count(*) from CCashServiceTime where CCTSCNO = ?"_s, {session}).toInt(),
                 1);
        QCOMPARE(s.courseState(), u"3 99.99 0 0"_s);

        QVERIFY(s.signIn(session, s.e01, moved).done);
        QCOMPARE(s.row(session).section(u' ', 5, 5), DutyOps::Normal);
        QCOMPARE(refusalOf(TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Move))),
                 TeacherDutyOps::AlreadyRegistered);
        QCOMPARE(s.voidCopies(session), 1);
    }

    // A substitute must be chosen, another than the session's teacher, and in service.
    void substituteRefused_data()
    {
        QTest::addColumn<QString>("substitute");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("none") << QString() << TeacherDutyOps::ChooseSubstitute;
        QTest::newRow("same") << u"E01"_s << TeacherDutyOps::SubstituteIsTeacher;
        QTest::newRow("left") << u"E09"_s << TeacherDutyOps::NoTeacher;
    }
    void substituteRefused()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, substitute);
        QFETCH(QString, refusal);
        School s(backend);
        const qint64 session = s.session();
        const qint64 no = substitute.isEmpty() ? 0 : CourseFixture::teacherNo(s.db, substitute);
        const QString before = s.everything();
        QCOMPARE(refusalOf(TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Substitute, no))),
                 refusal);
        QCOMPARE(s.everything(), before);
    }

    // Handed over, the session is the substitute's to sign in and be paid for; the absent teacher's
    // void copy keeps the fine.
    void substitute()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 session = s.session();
        const Outcome out =
            TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Substitute, s.e02));
        QVERIFY(out.done);
        QCOMPARE(s.row(out.key.toLongLong()),
                 u"2026-03-02 09:00:00 A1 E01 08:30:00.000 旷工 12.50 1 %1 op 病"_s.arg(session));
        QCOMPARE(s.row(session), u"2026-03-02 09:00:00 A1 E02 - - 0.00 0 0  "_s);
        QCOMPARE(refusalOf(s.signIn(session, s.e01, Nine)), TeacherDutyOps::AlreadyRegistered);
        QVERIFY(s.signIn(session, s.e02, Nine).done);
        s.db.exec(u"update BServiceList set BSLRate = 30, BSLRateType = 0 where BSLNO = ?"_s, {s.course});
        QVERIFY(TeacherDutyOps::confirm(s.db, session).done);
        QCOMPARE(
            s.db.scalar(u"select count(*) from BServiceCompose where BSCELNO = ? and BSCRate = 30"_s, {s.e02})
                .toInt(),
            1);
    }

    // A cancel needs every booking withdrawn, settled bill or not; the session itself becomes void and
    // a public class loses the lesson, its total following exactly.
    void cancel_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("bookings");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("course");
        const auto row = [&](const char *name, int form, const QStringList &bookings, const QString &refusal,
                             const QString &course) {
            QTest::newRow(name) << form << bookings << refusal << course;
        };
        row("public, no bookings", 0, {}, {}, u"2 66.66 0 0"_s);
        row("public, all withdrawn", 0, {u"退课"_s, u"退课"_s}, {}, u"2 66.66 0 0"_s);
        row("small class", 1, {u"退课"_s}, {}, u"3 99.99 0 0"_s);
        row("one attended", 0, {u"退课"_s, u"正常"_s}, TeacherDutyOps::StudentsStillBooked, u"3 99.99 0 0"_s);
        row("one open", 0, {u"-"_s}, TeacherDutyOps::StudentsStillBooked, u"3 99.99 0 0"_s);
        row("one open on an open bill", 0, {u"-?"_s}, TeacherDutyOps::StudentsStillBooked, u"3 99.99 0 0"_s);
    }
    void cancel()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, form);
        QFETCH(QStringList, bookings);
        QFETCH(QString, refusal);
        QFETCH(QString, course);
        School s(backend);
        if (form != 0)
            s.course = s.addCourse(form);
        const qint64 session = s.session();
        for (const QString &b : bookings)
            s.bookAs(session, b);
        const qint64 sessions = s.db.scalar(u"select count(*) from BServiceCompose"_s).toLongLong();
        const QString before = s.row(session);
        const Outcome out = TeacherDutyOps::registerMissed(s.db, session, s.missed(Handling::Cancel));
        QCOMPARE(refusalOf(out), refusal);
        QCOMPARE(s.courseState(), course);
        QCOMPARE(s.db.scalar(u"select count(*) from BServiceCompose"_s).toLongLong(), sessions);
        QCOMPARE(s.row(session),
                 out.done ? u"2026-03-02 09:00:00 A1 E01 08:30:00.000 旷工 12.50 1 0 op 病"_s : before);
    }

    // Two workstations register the same session, or one signs it in meanwhile: the later one is
    // refused and the session is registered once.
    void race_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<Handling>("second");
        QTest::addColumn<QString>("course");
        QTest::newRow("move twice") << u"move"_s << Handling::Move << u"3 99.99 0 0"_s;
        QTest::newRow("cancel twice") << u"cancel"_s << Handling::Cancel << u"2 66.66 0 0"_s;
        QTest::newRow("signed meanwhile") << u"sign"_s << Handling::Cancel << u"3 99.99 1 1"_s;
        QTest::newRow("substituted meanwhile") << u"substitute"_s << Handling::Substitute << u"3 99.99 0 0"_s;
    }
    void race()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, first);
        QFETCH(Handling, second);
        QFETCH(QString, course);
        School s(backend);
        const qint64 session = s.session();
        const qint64 e02 = s.e02;
        Outcome theirs;
        Outcome ours;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            s.t,
            [&](TformDbMain &other) {
                if (first == u"sign"_s)
                    theirs = TeacherDutyOps::signIn(other, session, s.e01, Nine, {}, {}, u"op2"_s);
                else
                    theirs =
                        TeacherDutyOps::registerMissed(other, session,
                                                       s.missed(first == u"move"_s     ? Handling::Move
                                                                : first == u"cancel"_s ? Handling::Cancel
                                                                                       : Handling::Substitute,
                                                                e02));
            },
            [&] { ours = TeacherDutyOps::registerMissed(s.db, session, s.missed(second, e02)); },
            &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(sawUsWaiting);
        QVERIFY(theirs.done);
        QCOMPARE(refusalOf(ours), TeacherDutyOps::AlreadyRegistered);
        QCOMPARE(s.voidCopies(session), first == u"move"_s || first == u"substitute"_s ? 1 : 0);
        QCOMPARE(s.db.scalar(u"select count(*) from BServiceCompose where BSCUnuseful = 1"_s).toInt(),
                 first == u"sign"_s ? 0 : 1);
        QCOMPARE(s.courseState(), course);
    }
};

QTEST_MAIN(TestTeacherDuty)
#include "tst_teacherduty.moc"
