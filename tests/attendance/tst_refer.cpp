#include "attendance/attendancescreens.h"
#include "attendance/referops.h"
#include "attendance/tformrefer.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DutyFixture;
using namespace ScreenKit;
using ReferOps::CourseState;

Q_DECLARE_METATYPE(CourseState)

namespace {

// Today is a Wednesday.
const QDate Wednesday(2026, 3, 4);
const QDateTime Now(Wednesday, QTime(10, 30));

// The course fixture's staff and specialities, the clock at Now.
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        fixClock(db, Now);
        CourseFixture::seed(db);
    }

    qint64 teacher(const QString &code) { return CourseFixture::teacherNo(db, code); }
    qint64 type(const QString &name) { return CourseFixture::typeNo(db, name); }

    qint64 slot(int weekday, const QString &time, const QString &teacherCode = u"E01"_s,
                const QString &typeName = u"美术"_s)
    {
        return db
            .scalar(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom)"
                    u" values (?, ?, ?, ?, 'A1') returning BETNO"_s,
                    {teacher(teacherCode), type(typeName), weekday, time})
            .toLongLong();
    }

    // Books a new student named name into session on a line of course.
    void book(qint64 course, qint64 session, const QString &name)
    {
        addBooking(db, addLine(db, addStudent(db, u"C"_s + QString::number(++students), name), course),
                   session);
    }

    TestDb t;
    TformDbMain &db;
    int students = 0;
};

QString rowText(const ReferOps::ScheduleRow &r)
{
    return QStringList{r.day.toString(Qt::ISODate), r.course, r.length, r.planned, r.students}.join(u'|');
}

QStringList fields(const QList<QSqlRecord> &rows, const QStringList &names)
{
    QStringList out;
    for (const QSqlRecord &r : rows) {
        QStringList cells;
        for (const QString &n : names)
            cells << fieldText(r, n);
        out << cells.join(u'|');
    }
    return out;
}

QStringList names(const QList<ReferOps::Panel> &panels)
{
    QStringList out;
    for (const ReferOps::Panel &p : panels)
        out << p.name + u':' + p.memo;
    return out;
}

} // namespace

class TestRefer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { CurOperator.Name = u"前台"_s; }
    void cleanup() { noWindowLeft(); }

    // The first row falls on the slot's next weekday from today on, today included; a slot whose
    // weekday is not one gives no rows (and does not search for it forever).
    void firstDay_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QDate>("first");
        const QList<std::tuple<const char *, int, QDate>> cases{{"Monday: next Monday", 2, QDate(2026, 3, 9)},
                                                                {"Wednesday: today", 4, Wednesday},
                                                                {"Thursday: tomorrow", 5, QDate(2026, 3, 5)},
                                                                {"Saturday", 7, QDate(2026, 3, 7)},
                                                                {"weekday 0", 0, QDate()},
                                                                {"weekday 8", 8, QDate()}};
        for (const auto &[name, weekday, first] : cases)
            QTest::newRow(name) << weekday << first;
    }
    void firstDay()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, weekday);
        QFETCH(QDate, first);
        School s(backend);
        const QList<ReferOps::ScheduleRow> rows =
            ReferOps::schedule(s.db, {s.type(u"美术"_s), s.teacher(u"E01"_s), weekday, u"09:00:00"_s}, 3);
        if (!first.isValid()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 3);
        for (int w = 0; w < 3; ++w)
            QCOMPARE(rows[w].day, first.addDays(7 * w));
    }

    // Five weeks of a Monday 09:00 slot of E01 in 美术, read in one statement. Only a live session of
    // the slot's speciality, teacher, day and time fills its week.
    void fiveWeeks()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 small = CourseFixture::addCourse(s.db, u"S1"_s, 1);
        auto at = [](int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); };
        // Week 1: E01 teaches a 舞蹈 course at the slot's moment.
        const qint64 dance = CourseFixture::addCourse(s.db, u"D1"_s, 1, u"舞蹈"_s);
        CourseFixture::addSession(s.db, dance, at(9, 9));
        // Week 2: the lesson, two students booked.
        const qint64 lesson = CourseFixture::addSession(s.db, small, at(16, 9));
        s.book(small, lesson, u"小明"_s);
        s.book(small, lesson, u"O'Brien"_s);
        // Week 3: the lesson was moved to Tuesday; its void copy stays at the old moment.
        const qint64 moved = CourseFixture::addSession(s.db, small, at(24, 9));
        const qint64 copy = CourseFixture::addSession(s.db, small, at(23, 9), u"请假"_s, 1);
        s.db.exec(u"update BServiceCompose set BSCFromNO = ? where BSCNO = ?"_s, {moved, copy});
        // Week 4: on the day, at another hour.
        CourseFixture::addSession(s.db, small, at(30, 10));
        // Week 5: another teacher's course at the slot's moment.
        const qint64 other = CourseFixture::addCourse(s.db, u"S2"_s, 1, u"美术"_s, u"E02"_s);
        CourseFixture::addSession(s.db, other, QDateTime(QDate(2026, 4, 6), QTime(9, 0)), {}, 0, u"E02"_s);

        const ReferOps::Slot monday{s.type(u"美术"_s), s.teacher(u"E01"_s), 2, u"9:00"_s};
        const qint64 before = s.db.statementCount();
        const QList<ReferOps::ScheduleRow> rows = ReferOps::schedule(s.db, monday, 5);
        QCOMPARE(s.db.statementCount() - before, 1);
        QStringList texts;
        for (const ReferOps::ScheduleRow &r : rows)
            texts << rowText(r);
        QCOMPARE(texts, (QStringList{u"2026-03-09||||"_s, u"2026-03-16|课程S1|90分钟|10|小明  O'Brien  "_s,
                                     u"2026-03-23||||"_s, u"2026-03-30||||"_s, u"2026-04-06||||"_s}));
        // A time the slot does not hold is no schedule at all.
        QVERIFY(ReferOps::schedule(s.db, {monday.type, monday.teacher, 2, u"nine"_s}, 5).isEmpty());
    }

    // The course list by state, speciality and teacher. Small classes are listed too; a course whose
    // teacher row is gone is not. The teacher text is matched literally, % and _ included.
    void courseList_data()
    {
        QTest::addColumn<CourseState>("state");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QStringList>("codes");
        struct Case
        {
            const char *name;
            CourseState state;
            QString type, teacher;
            QStringList codes;
        };
        const QList<Case> cases{
            {"not started", CourseState::NotStarted, {}, {}, {u"K00"_s, u"S00"_s, u"P00"_s}},
            {"started", CourseState::Started, {}, {}, {u"K10"_s}},
            {"ended", CourseState::Ended, {}, {}, {u"K11"_s}},
            {"speciality", CourseState::NotStarted, u"舞蹈"_s, {}, {u"S00"_s}},
            {"job number", CourseState::NotStarted, {}, u"E03"_s, {u"S00"_s}},
            {"initials in small letters", CourseState::NotStarted, {}, u"lls"_s, {u"K00"_s}},
            {"percent sign", CourseState::NotStarted, {}, u"%"_s, {u"P00"_s}},
            {"E and percent sign", CourseState::NotStarted, {}, u"E%"_s, {u"P00"_s}},
            {"underscore", CourseState::NotStarted, {}, u"E_"_s, {}},
            {"no such teacher", CourseState::NotStarted, {}, u"X"_s, {}}};
        for (const Case &c : cases)
            QTest::newRow(c.name) << c.state << c.type << c.teacher << c.codes;
    }
    void courseList()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(CourseState, state);
        QFETCH(QString, type);
        QFETCH(QString, teacher);
        QFETCH(QStringList, codes);
        School s(backend);
        s.db.exec(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice)"
                  u" values ('E%1', '百分', 'BF', 1, 0)"_s);
        CourseFixture::addCourse(s.db, u"K00"_s, 0);
        for (const auto &[code, started, ended] :
             {std::tuple{u"K10"_s, 1, 0}, std::tuple{u"K11"_s, 1, 1}, std::tuple{u"K01"_s, 0, 1}})
            s.db.exec(u"update BServiceList set BSLStart = ?, BSLEnd = ? where BSLNO = ?"_s,
                      {started, ended, CourseFixture::addCourse(s.db, code, 0)});
        CourseFixture::addCourse(s.db, u"S00"_s, 1, u"舞蹈"_s, u"E03"_s);
        CourseFixture::addCourse(s.db, u"P00"_s, 0, u"美术"_s, u"E%1"_s);
        s.db.exec(u"update BServiceList set BSLELNO = 999 where BSLNO = ?"_s,
                  {CourseFixture::addCourse(s.db, u"X00"_s, 0)});

        const QList<QSqlRecord> rows =
            ReferOps::courses(s.db, {type.isEmpty() ? 0 : s.type(type), teacher, state});
        QCOMPARE(fields(rows, {u"BSLCode"_s}), codes);
        if (codes == QStringList{u"S00"_s})
            QCOMPARE(fields(rows, {u"BSTName"_s, u"BSLLong"_s, u"BELName"_s}),
                     QStringList{u"舞蹈|90|张老师"_s});
    }

    // A course's timetable holds its live sessions with the session's own teacher; its students are
    // those of settled lines, as the enrolment count counts them.
    void courseDetails()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 course = CourseFixture::addCourse(s.db, u"K01"_s, 0);
        auto at = [](int day) { return QDateTime(QDate(2026, 3, day), QTime(14, 0)); };
        CourseFixture::addSession(s.db, course, at(8));
        CourseFixture::addSession(s.db, course, at(7), {}, 0, u"E02"_s);
        CourseFixture::addSession(s.db, course, at(9), u"旷工"_s, 1);
        QCOMPARE(fields(ReferOps::courseSessions(s.db, course),
                        {u"BSCTime"_s, u"SCWeek"_s, u"BSCRoom"_s, u"BELName"_s}),
                 (QStringList{u"2026-03-07 14:00:00|星期六|A1|王老师"_s,
                              u"2026-03-08 14:00:00|星期天|A1|李老师"_s}));

        addLine(s.db, addStudent(s.db, u"1001"_s, u"已交费"_s), course, true);
        addLine(s.db, addStudent(s.db, u"1002"_s, u"未结账"_s), course, false);
        addLine(s.db, addStudent(s.db, u"1003"_s, u"别的课"_s), CourseFixture::addCourse(s.db, u"K02"_s, 0));
        QCOMPARE(
            fields(ReferOps::courseEnrolments(s.db, course), {u"BMLCardNO"_s, u"BMLName"_s, u"CCSDate"_s}),
            QStringList{u"1001|已交费|2026-03-02 08:00:00"_s});
        QVERIFY(ReferOps::courseSessions(s.db, 0).isEmpty());
        QVERIFY(ReferOps::courseEnrolments(s.db, 0).isEmpty());
    }

    // The slot list by speciality, teacher and weekday, with the weekday's name.
    void slotList_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QStringList>("expected");
        const QString monday = u"美术|李老师|星期一|09:00:00"_s;
        const QString sunday = u"舞蹈|张老师|星期日|10:00:00"_s;
        const QString saturday = u"美术|王老师|星期六|15:00:00"_s;
        const QList<std::tuple<const char *, QString, QString, int, QStringList>> cases{
            {"every slot", {}, {}, 0, {sunday, monday, saturday}},
            {"speciality", u"美术"_s, {}, 0, {monday, saturday}},
            {"teacher", {}, u"WL"_s, 0, {saturday}},
            {"teacher taken literally", {}, u"_"_s, 0, {}},
            {"weekday", {}, {}, 1, {sunday}}};
        for (const auto &[name, type, teacher, weekday, expected] : cases)
            QTest::newRow(name) << type << teacher << weekday << expected;
    }
    void slotList()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, type);
        QFETCH(QString, teacher);
        QFETCH(int, weekday);
        QFETCH(QStringList, expected);
        School s(backend);
        s.slot(7, u"15:00:00"_s, u"E02"_s);
        s.slot(2, u"09:00:00"_s);
        s.slot(1, u"10:00:00"_s, u"E03"_s, u"舞蹈"_s);
        const QList<QSqlRecord> rows =
            ReferOps::slots(s.db, {type.isEmpty() ? 0 : s.type(type), teacher, weekday});
        QCOMPARE(fields(rows, {u"BSTName"_s, u"BELName"_s, u"STWeek"_s, u"BETTime"_s}), expected);
    }

    // The panels: every speciality; of the staff only those in service who teach a speciality, never
    // the reserved "nobody".
    void panels()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.db.exec(u"update BServiceType set BSTMemo = '色彩与素描' where BSTName = '美术'"_s);
        s.db.exec(u"update BEmployeeList set BELMemo = '从教十年' where BELCode = 'E01'"_s);
        // Office staff in service, linked to no speciality.
        s.db.exec(
            u"insert into BEmployeeList (BELCode, BELName, BELStay, BELOffice) values ('E05', '前台', 1, 1)"_s);
        s.db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (1, ?)"_s,
                  {s.type(u"美术"_s)});
        s.db.exec(u"update BEmployeeList set BELStay = 1 where BELNO = 1"_s);

        QCOMPARE(names(ReferOps::specialityPanels(s.db)),
                 (QStringList{u"美术:色彩与素描"_s, u"舞蹈:"_s, u"书法:"_s}));
        QCOMPARE(names(ReferOps::teacherPanels(s.db)),
                 (QStringList{u"李老师:从教十年"_s, u"王老师:"_s, u"张老师:"_s}));
    }

    // The screen opens on the small classes with the first slot's weeks; clicking another slot shows
    // its weeks, and "确定" rebuilds them for the number of weeks chosen. The toolbar loads the other
    // tabs; the course list narrows by code in memory with its lower page following.
    void screenShowsClickedSlot()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.slot(2, u"09:00:00"_s);
        s.slot(5, u"14:00:00"_s, u"E02"_s);
        const qint64 mine = CourseFixture::addCourse(s.db, u"S1"_s, 1);
        s.book(mine, CourseFixture::addSession(s.db, mine, QDateTime(QDate(2026, 3, 9), QTime(9, 0))),
               u"小明"_s);
        const qint64 theirs = CourseFixture::addCourse(s.db, u"S2"_s, 1, u"美术"_s, u"E02"_s);
        s.book(theirs,
               CourseFixture::addSession(s.db, theirs, QDateTime(QDate(2026, 3, 5), QTime(14, 0)), {}, 0,
                                         u"E02"_s),
               u"小红"_s);
        ScriptedPrompts prompts;

        registerAttendanceScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformRefer"_s);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Modal);
        QCOMPARE(entry->right.group, 'C');
        QCOMPARE(entry->right.position, 6);
        TformRefer screen(nullptr, &s.db);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), u"咨询服务"_s);
        QCOMPARE(screen.pages()->tabText(screen.pages()->currentIndex()), u"小班课程查询"_s);
        QCOMPARE(child<QLabel>(&screen, u"stbToday"_s)->text(), u"今天是：2026-03-04"_s);

        auto *slots = child<QTableView>(&screen, u"dbgServiceList2"_s);
        auto *weeks = child<QTableWidget>(&screen, u"lvE"_s);
        QCOMPARE(columnTitles(weeks),
                 (QStringList{u"日期"_s, u"课程名称"_s, u"时长"_s, u"计划人数"_s, u"学员名单"_s}));
        QCOMPARE(rowTexts(slots),
                 (QStringList{u"美术|李老师|星期一|09:00:00|A1"_s, u"美术|王老师|星期四|14:00:00|A1"_s}));
        QCOMPARE(rowTexts(weeks).size(), 5);
        QCOMPARE(rowTexts(weeks).first(), u"2026-03-09|课程S1|90分钟|10|小明  "_s);

        const QRect second = slots->visualRect(slots->model()->index(1, 1));
        QTest::mouseClick(slots->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(rowTexts(weeks).size(), 5);
        QCOMPARE(rowTexts(weeks).first(), u"2026-03-05|课程S2|90分钟|10|小红  "_s);
        QCOMPARE(rowTexts(weeks).at(1), u"2026-03-12||||"_s);

        child<QSpinBox>(&screen, u"seE"_s)->setValue(2);
        press(&screen, u"btnOK"_s);
        QCOMPARE(rowTexts(weeks),
                 (QStringList{u"2026-03-05|课程S2|90分钟|10|小红  "_s, u"2026-03-12||||"_s}));

        // The toolbar loads a tab as a click on it does.
        trigger(&screen, u"actTeachers"_s);
        QStringList teachers;
        for (const QLabel *l : child(&screen, u"gbTeachers"_s)->findChildren<QLabel *>(u"lblName"_s))
            teachers << l->text();
        QCOMPARE(teachers, (QStringList{u"李老师"_s, u"王老师"_s, u"张老师"_s}));
        trigger(&screen, u"actCourses"_s);
        auto *courses = child<QTableView>(&screen, u"dbgServiceList"_s);
        QCOMPARE(rowTexts(courses), (QStringList{u"美术|S1|课程S1|80.00|90分钟|10||李老师|0|0"_s,
                                                 u"美术|S2|课程S2|80.00|90分钟|10||王老师|0|0"_s}));
        auto *lower = child<QTableView>(&screen, u"dbgServiceTime"_s);
        QCOMPARE(rowTexts(lower), QStringList{u"2026-03-09 09:00:00|星期一|A1|李老师"_s});
        // The code box narrows the rows read, in capitals, and the lower page follows the course left.
        type(child<QLineEdit>(&screen, u"edtServiceC"_s), u"s2"_s);
        QCOMPARE(child<QLineEdit>(&screen, u"edtServiceC"_s)->text(), u"S2"_s);
        QCOMPARE(rowTexts(courses).size(), 1);
        QCOMPARE(rowTexts(lower), QStringList{u"2026-03-05 14:00:00|星期四|A1|王老师"_s});
        child<QTabWidget>(&screen, u"pctService"_s)->setCurrentIndex(1);
        QCOMPARE(rowTexts(child<QTableView>(&screen, u"dbgServiceMember"_s)),
                 QStringList{u"C2|小红|2026-03-02 08:00:00"_s});

        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        trigger(&screen, u"actBack"_s);
        QVERIFY(!screen.isVisible());
    }
};

QTEST_MAIN(TestRefer)
#include "tst_refer.moc"
