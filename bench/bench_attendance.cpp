// Attendance and payroll on years of data: a student's swipe and sign-in, a missed lesson with a refund,
// a teacher's sign-in, move and confirmation, an office employee's swipe, a month's salaries and the
// salaries of a year.
#include "attendance/dutyops.h"
#include "attendance/officedutyops.h"
#include "attendance/teacherdutyops.h"
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "staff/salaryops.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

void must(const Outcome &out, const QString &what)
{
    if (!out.done)
        qFatal("%s refused: %s", qPrintable(what), qPrintable(out.refusal));
}

struct OpenBooking
{
    qint64 no = 0;
    qint64 student = 0;
    QString card;
    QDateTime start;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args =
        BenchDatabase::arguments(app.arguments(), u"Attendance and payroll on years of data."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const QDate today = bench.lastDay();
    const Floor floor = measureFloor(db, out);
    const QString clerk = u"考勤员"_s;
    auto clockAt = [&db](const QDateTime &at) { db.setClock([at] { return at; }); };

    // On a kept database, today is made again as the school left it (untimed): the sessions earlier runs
    // confirmed are unconfirmed and the lessons they registered cancelled, as the desk cancels them.
    db.exec(u"update BServiceCompose set BSCEnd = 0, BSCRate = 0 where BSCDate = ? and BSCUnuseful = 0"_s,
            {today});
    for (const QSqlRecord &r : DutyOps::studentDay(db, today, DutyOps::DayState::Registered))
        must(DutyOps::cancelRegistration(db, r.value(u"CCTNO"_s).toLongLong(), u"前台"_s),
             u"cancel registration"_s);

    // Today's open bookings: the first half is signed in, the second registered as missed.
    QList<OpenBooking> open;
    for (const QSqlRecord &r : DutyOps::studentDay(db, today, DutyOps::DayState::Open))
        open.append({r.value(u"CCTNO"_s).toLongLong(), r.value(u"CCTMLNO"_s).toLongLong(),
                     r.value(u"BMLCardNO"_s).toString(), readDateTime(r.value(u"BSCTime"_s))});
    if (open.size() < 2)
        qFatal("no open bookings today");
    const qsizetype half = open.size() / 2;
    out << "today: " << open.size() << " open bookings\n";

    int i = 0;
    measure(out, db, floor, u"Student swipe: card and the student's open lessons of today"_s, 300, 0, [&] {
        const OpenBooking &b = open[i++ % open.size()];
        const std::optional<DutyOps::Person> p = DutyOps::studentByCard(db, b.card);
        if (!p)
            qFatal("no student");
        DutyOps::studentDay(db, today, DutyOps::DayState::Open, p->no);
    });

    // The whole day's list, as the tab shows it when it is opened or its day changes.
    measure(out, db, floor, u"Today's open lessons, every student (studentDay)"_s, 300, 0,
            [&] { DutyOps::studentDay(db, today, DutyOps::DayState::Open); });

    // A booking signed in by an earlier run is opened again (untimed) before it is signed once more.
    i = 0;
    const OpenBooking *signing = nullptr;
    measure(
        out, db, floor, u"Student sign-in"_s, 200, 1,
        [&] {
            signing = &open[i++ % half];
            db.exec(u"update CCashServiceTime set CCTDutyTime = null, CCTDutyAssess = null, CCTOPName = null"
                    u" where CCTNO = ?"_s,
                    {signing->no});
        },
        [&] {
            must(DutyOps::signIn(db, signing->no, signing->student, signing->start.addSecs(-300), clerk),
                 u"sign-in"_s);
        });

    i = 0;
    const OpenBooking *missing = nullptr;
    clockAt(QDateTime(today, QTime(18, 0)));
    measure(
        out, db, floor, u"Special registration with refund 12.5"_s, 100, 1,
        [&] {
            missing = &open[half + i++ % (open.size() - half)];
            if (db.scalar(u"select CCTDutyAssess from CCashServiceTime where CCTNO = ?"_s, {missing->no})
                    .isNull())
                return;
            must(DutyOps::cancelRegistration(db, missing->no, u"前台"_s), u"cancel registration"_s);
        },
        [&] {
            must(DutyOps::registerMissed(db, missing->no, DutyOps::OnLeave, u"12.5"_s, u"病假"_s, clerk),
                 u"missed"_s);
        });

    // Today's sessions: each is made open again (untimed) before its teacher signs in.
    struct TodaySession
    {
        qint64 no;
        qint64 course;
        qint64 teacher;
        QDateTime start;
    };
    QList<TodaySession> sessions;
    // Not the void copies that earlier runs' moves (below) left on a kept database.
    QSet<qint64> moved;
    for (const QSqlRecord &r :
         db.rows(u"select BSCNO from BServiceCompose where BSCDate = ? and BSCUnuseful = 1"_s, {today}))
        moved << r.value(0).toLongLong();
    for (const QSqlRecord &r : TeacherDutyOps::teacherDay(db, today, DutyOps::DayState::All))
        if (!moved.contains(r.value(u"BSCNO"_s).toLongLong()))
            sessions.append({r.value(u"BSCNO"_s).toLongLong(), r.value(u"BSCSLNO"_s).toLongLong(),
                             r.value(u"BSCELNO"_s).toLongLong(), readDateTime(r.value(u"BSCTime"_s))});
    out << "today: " << sessions.size() << " sessions\n";
    i = 0;
    const TodaySession *teaching = nullptr;
    measure(
        out, db, floor, u"Teacher sign-in"_s, 200, 1,
        [&] {
            teaching = &sessions[i++ % sessions.size()];
            db.exec(u"update BServiceCompose set BSCDutyTime = null, BSCAssess = null, BSCAmerce = 0,"
                    u" BSCOPName = null, BSCMemo = null, BSCEnd = 0, BSCRate = 0 where BSCNO = ?"_s,
                    {teaching->no});
            clockAt(teaching->start.addSecs(-300));
        },
        [&] {
            must(TeacherDutyOps::signIn(db, teaching->no, teaching->teacher, db.now(), u""_s, u""_s, clerk),
                 u"teacher sign-in"_s);
        });

    // Each run confirms a session not yet confirmed (made so, untimed): a confirmation writing the
    // values already stored changes no page, which SQLite commits without a sync.
    i = 0;
    const TodaySession *confirming = nullptr;
    measure(
        out, db, floor, u"Teacher confirmation (commission of a session)"_s, 200, 1,
        [&] {
            confirming = &sessions[i++ % sessions.size()];
            db.exec(u"update BServiceCompose set BSCEnd = 0, BSCRate = 0 where BSCNO = ?"_s,
                    {confirming->no});
        },
        [&] { must(TeacherDutyOps::confirm(db, confirming->no), u"confirm"_s); });

    // A session added today for one of today's courses (untimed), moved a day further on each run, past
    // the days earlier runs moved theirs to.
    i = 0;
    const qsizetype earlierMoves = moved.size();
    qint64 moving = 0;
    TeacherDutyOps::Missed move;
    move.assess = DutyOps::OnLeave;
    move.handling = TeacherDutyOps::Handling::Move;
    move.newTime = QTime(20, 30);
    move.operatorName = clerk;
    clockAt(QDateTime(today, QTime(18, 0)));
    measure(
        out, db, floor, u"Teacher absence: move the session"_s, 100, 1,
        [&] {
            const TodaySession &s = sessions[i % sessions.size()];
            moving = db.scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO)"
                               u" values (?, ?, ?, '101室', ?) returning BSCNO"_s,
                               {s.course, today, QDateTime(today, QTime(19, 0).addSecs(60 * i)), s.teacher})
                         .toLongLong();
            const QSqlRecord row =
                db.rows(u"select BSCTime, BSCELNO from BServiceCompose where BSCNO = ?"_s, {moving}).first();
            move.shownTime = readDateTime(row.value(0));
            move.shownTeacher = row.value(1).toLongLong();
            move.newDate = today.addDays(earlierMoves + ++i);
        },
        [&] { must(TeacherDutyOps::registerMissed(db, moving, move), u"move"_s); });

    // Tab 3: office staff swipe on leaving (they came this morning), then on coming (their day removed,
    // untimed, before each run).
    const OfficeDutyOps::Schedule schedule{u"8:00:00"_s, u"17:30:00"_s};
    const QList<QSqlRecord> office = db.rows(
        u"select BELNO, BELCode from BEmployeeList where BELOffice = 1 and BELNO <> 1 order by BELNO"_s);
    auto officeSwipe = [&](const QSqlRecord &e) {
        const std::optional<DutyOps::Person> p = OfficeDutyOps::officeByCard(db, e.value(1).toString());
        if (!p)
            qFatal("no office employee");
        OfficeDutyOps::officeDay(db, today, DutyOps::DayState::Open, schedule, p->no);
        must(OfficeDutyOps::signIn(db, p->no, db.now(), schedule, u""_s, u""_s, clerk), u"office swipe"_s);
    };
    i = 0;
    const QSqlRecord *employee = nullptr;
    clockAt(QDateTime(today, QTime(18, 0)));
    measure(
        out, db, floor, u"Office swipe (tab 3), leaving"_s, 200, 1,
        [&] {
            employee = &office[i++ % office.size()];
            db.exec(u"update DDutyRegister set DDROffTime = null, DDROffDutyTime = null, DDROffAssess = null,"
                    u" DDROffOPName = null where DDRELNO = ? and DDRDate = ?"_s,
                    {employee->value(0), today});
        },
        [&] { officeSwipe(*employee); });
    i = 0;
    clockAt(QDateTime(today, QTime(8, 5)));
    measure(
        out, db, floor, u"Office swipe (tab 3), coming"_s, 200, 1,
        [&] {
            employee = &office[i++ % office.size()];
            db.exec(u"delete from DDutyRegister where DDRELNO = ? and DDRDate = ?"_s,
                    {employee->value(0), today});
        },
        [&] { officeSwipe(*employee); });
    clockAt(QDateTime(today, QTime(18, 0)));

    // The last complete month, generated afresh each run as the screen's regeneration does.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    qint64 rows = 0;
    measure(out, db, floor, u"Generate the salaries of %1"_s.arg(month.toString(u"yyyy-MM"_s)), 5, 1, [&] {
        const Outcome o =
            SalaryOps::generateMonth(db, QString::number(month.year()), QString::number(month.month()));
        must(o, u"generate"_s);
        rows = o.key.toLongLong();
    });
    out << "  (" << rows << " salary rows a month)\n";

    // The year before: its twelve months generated (untimed), then queried as the salary screen does.
    const int year = today.year() - 1;
    QElapsedTimer untimed;
    untimed.start();
    for (int m = 1; m <= 12; ++m)
        must(SalaryOps::generateMonth(db, QString::number(year), QString::number(m)), u"generate"_s);
    out << "  (months of " << year << " generated in " << untimed.elapsed() << " ms)\n";
    qsizetype found = 0;
    measure(out, db, floor, u"Salary query of a year (%1)"_s.arg(year), 20, 0, [&] {
        const SqlStatement s = SalaryOps::monthlySalaries(u""_s, QString::number(year), u""_s);
        found = db.rows(s.sql, s.params).size();
    });
    out << "  (" << found << " rows)\n";
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
