#include "attendance/attendancescreens.h"
#include "attendance/dutystatops.h"
#include "attendance/teacherdutyops.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/screenregistry.h"

#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DutyFixture;
using namespace ScreenKit;
using DutyStatOps::Conditions;

namespace {

// Day 1 is the fixture's day; the statistics below look at days 1 to 3.
QDate day(int n)
{
    return Day.addDays(n - 1);
}

const Conditions DaysOneToThree{{}, day(1), day(4)};
const QVariant NoFine(QMetaType::fromType<int>());

// The school of the statistics (fines in yuan, days 0 and 4 lie outside the period):
//
//   E01 李老师   office staff and teacher: office fine 5 (day 1), a session fine 3 (day 2, "堵车"), 2 on the
//                void copy of a session moved away (day 3); office 100 (day 0) and a session 1000 (day 4)
//   E00 钱%老师  joins last, office fine 4 (day 2)
//   E09 赵老师   office fine 4 on a day that carries a time of day (day 3, 15:00)
//   E02 王老师   sessions on days 0 to 4 without a fine recorded; the students' lessons
//   E03 张老师   a session of day 1 moved to day 2 and cancelled there; void sessions on days 0 and 4
//
//   students, by card: 20 小明: 正常 (day 1), 迟到 (day 2), 旷课 and an open booking (day 3),
//                              正常 (day 0), 请假 (day 4)
//                      30 小红: open bookings only
//                      10 100%小刚: 请假 (day 2), 退课 (day 3), registered after 小明
//                      40 Amy: 正常 (day 1)
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        fixClock(db, QDateTime(day(1), QTime(8, 0)));
        CourseFixture::seed(db);
        db.exec(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice)"
                u" values ('E00', ?, 'QLS', 1, 1)"_s,
                {u"钱%老师"_s});
        db.exec(u"update BEmployeeList set BELOffice = 1 where BELCode = 'E01'"_s);

        office(u"E01"_s, day(1), 5, u"一"_s);
        office(u"E01"_s, day(0), 100, u"零"_s);
        office(u"E00"_s, day(2), 4, u"二"_s);
        office(u"E09"_s, day(3), 4, u"三"_s, QTime(15, 0));

        const qint64 art = CourseFixture::addCourse(db, u"K01"_s, 1, u"美术"_s, u"E01"_s);
        const qint64 late = session(art, day(2), u"E01"_s, 3, 0, DutyOps::Late);
        db.exec(u"update BServiceCompose set BSCMemo = '堵车' where BSCNO = ?"_s, {late});
        session(art, day(3), u"E01"_s, 2, 1, DutyOps::AbsentFromWork);
        session(art, day(4), u"E01"_s, 1000, 0, DutyOps::Late);

        const qint64 lessons = CourseFixture::addCourse(db, u"K02"_s, 1, u"美术"_s, u"E02"_s);
        const qint64 s0 = session(lessons, day(0), u"E02"_s);
        const qint64 s1 = session(lessons, day(1), u"E02"_s);
        const qint64 s2 = session(lessons, day(2), u"E02"_s);
        const qint64 s3 = session(lessons, day(3), u"E02"_s);
        const qint64 s3b = session(lessons, day(3), u"E02"_s, NoFine, 0, {}, QTime(14, 0));
        const qint64 s4 = session(lessons, day(4), u"E02"_s);
        book(lessons, u"20"_s, u"小明"_s,
             {{s0, DutyOps::Normal},
              {s1, DutyOps::Normal},
              {s2, DutyOps::Late},
              {s3, DutyOps::Absent},
              {s3b, {}},
              {s4, DutyOps::OnLeave}});
        book(lessons, u"30"_s, u"小红"_s, {{s1, {}}, {s2, {}}});
        book(lessons, u"10"_s, u"100%小刚"_s, {{s2, DutyOps::OnLeave}, {s3, DutyOps::Withdrawn}});
        book(lessons, u"40"_s, u"Amy"_s, {{s1, DutyOps::Normal}});

        const qint64 dance = CourseFixture::addCourse(db, u"K03"_s, 1, u"舞蹈"_s, u"E03"_s);
        const qint64 e03 = CourseFixture::teacherNo(db, u"E03"_s);
        const qint64 moved = session(dance, day(1), u"E03"_s);
        TeacherDutyOps::Missed move{DutyOps::AbsentFromWork,
                                    {},
                                    u"调课"_s,
                                    TeacherDutyOps::Handling::Move,
                                    day(2),
                                    QTime(10, 0),
                                    0,
                                    u"op"_s,
                                    QDateTime(day(1), QTime(9, 0)),
                                    e03};
        QVERIFY(TeacherDutyOps::registerMissed(db, moved, move).done);
        TeacherDutyOps::Missed cancel = move;
        cancel.assess = DutyOps::OnLeave;
        cancel.handling = TeacherDutyOps::Handling::Cancel;
        cancel.shownTime = QDateTime(day(2), QTime(10, 0));
        QVERIFY(TeacherDutyOps::registerMissed(db, moved, cancel).done);
        session(dance, day(0), u"E03"_s, 7, 1, DutyOps::OnLeave);
        session(dance, day(4), u"E03"_s, 7, 1, DutyOps::OnLeave);
    }

    // A register row of day; at, when given, is written into the day column as well.
    void office(const QString &code, const QDate &on, const QVariant &fine, const QString &memo,
                const QTime &at = {})
    {
        db.exec(u"insert into DDutyRegister (DDRELNO, DDRDate, DDROnAssess, DDROffAssess, DDRAmerce, DDRMemo)"
                u" values (?, ?, ?, ?, ?, ?)"_s,
                {CourseFixture::teacherNo(db, code),
                 at.isValid() ? QVariant(QDateTime(on, at)) : QVariant(on), DutyOps::Late, DutyOps::Normal,
                 fine, memo});
    }

    // No fine given: none recorded at all, as an earlier version left sessions.
    qint64 session(qint64 course, const QDate &on, const QString &teacher, const QVariant &fine = NoFine,
                   int unuseful = 0, const QString &assess = {}, const QTime &at = QTime(9, 0))
    {
        const qint64 s =
            CourseFixture::addSession(db, course, QDateTime(on, at),
                                      assess.isEmpty() ? QVariant() : QVariant(assess), unuseful, teacher);
        db.exec(u"update BServiceCompose set BSCAmerce = ?, BSCOPName = 'op' where BSCNO = ?"_s, {fine, s});
        return s;
    }

    void book(qint64 course, const QString &card, const QString &name,
              const QList<std::pair<qint64, QString>> &bookings)
    {
        const qint64 line = addLine(db, addStudent(db, card, name), course);
        for (const auto &[s, assess] : bookings)
            addBooking(db, line, s, 40, 0, assess);
    }

    // A statement's rows as "field|field|...": amounts to the fen, days and moments year first, null "-".
    QStringList lines(const SqlStatement &st, const QStringList &fields)
    {
        QStringList out;
        for (const QSqlRecord &r : db.rows(st.sql, st.params)) {
            QStringList cells;
            for (const QString &f : fields) {
                const QVariant v = r.value(f);
                if (v.isNull())
                    cells << u"-"_s;
                else if (f.endsWith(u"Amerce"_s))
                    cells << Money::fromVariant(v).format(2);
                else if (f.endsWith(u"Date"_s))
                    cells << readDate(v).toString(Qt::ISODate);
                else if (f.endsWith(u"Time"_s))
                    cells << readDateTime(v).toString(u"yyyy-MM-dd HH:mm"_s);
                else
                    cells << v.toString();
            }
            out << cells.join(u'|');
        }
        return out;
    }

    TestDb t;
    TformDbMain &db;
};

using Summary = SqlStatement (*)(const Conditions &);
using Detail = SqlStatement (*)(qint64, const Conditions &);

Summary summaryOf(const QString &kind)
{
    if (kind == u"fines"_s)
        return DutyStatOps::staffFines;
    if (kind == u"students"_s)
        return DutyStatOps::studentAttendance;
    return DutyStatOps::cancelledLessons;
}

// Shows the statistics screen w and searches days 1 to 3; false when it is not shown.
bool searchDaysOneToThree(QWidget *w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    child<QDateEdit>(w, u"dtBegin"_s)->setDate(day(1));
    child<QDateEdit>(w, u"dtEnd"_s)->setDate(day(3));
    press(w, u"btnSearch"_s);
    return true;
}

} // namespace

class TestDutyStat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }

    // The summaries of days 1 to 3, whole and narrowed by part of a name.
    void summaries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        struct Case
        {
            const char *tag, *kind;
            QString name;
            QStringList expected;
        };
        const QList<Case> cases{
            // Office and session fines added, void sessions included; 0.00 for sessions without fines;
            // equal totals by job number, not by who joined first.
            {"fines",
             "fines",
             {},
             {u"E01|李老师|10.00"_s, u"E00|钱%老师|4.00"_s, u"E09|赵老师|4.00"_s, u"E02|王老师|0.00"_s,
              u"E03|张老师|0.00"_s}},
            // The name narrows both kinds of fine.
            {"fines of one name", "fines", u"李"_s, {u"E01|李老师|10.00"_s}},
            {"fines, % taken literally", "fines", u"%"_s, {u"E00|钱%老师|4.00"_s}},
            {"fines, _ taken literally", "fines", u"_"_s, {}},
            // Signed in and missed; open bookings count in neither, so 小红 is not listed.
            {"students", "students", {}, {u"10|100%小刚|0|2"_s, u"20|小明|2|1"_s, u"40|Amy|1|0"_s}},
            {"students of one name", "students", u"小"_s, {u"10|100%小刚|0|2"_s, u"20|小明|2|1"_s}},
            {"students, % taken literally", "students", u"%"_s, {u"10|100%小刚|0|2"_s}},
            {"students, Latin letters in either case", "students", u"aM"_s, {u"40|Amy|1|0"_s}},
            // The absence left by the move (day 1) and the cancelled session itself (day 2).
            {"cancelled", "cancelled", {}, {u"E01|李老师|1"_s, u"E03|张老师|2"_s}},
            {"cancelled of one name", "cancelled", u"张"_s, {u"E03|张老师|2"_s}},
        };
        for (const Case &c : cases)
            QTest::newRow(c.tag) << QString::fromUtf8(c.kind) << c.name << c.expected;
    }
    void summaries()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        School s(backend);
        Conditions c = DaysOneToThree;
        c.name = name;
        const QStringList fields =
            kind == u"students"_s ? QStringList{u"BMLCardNO"_s, u"BMLName"_s, u"sum1"_s, u"sum2"_s}
            : kind == u"fines"_s  ? QStringList{u"BELCode"_s, u"BELName"_s, u"sumAmerce"_s}
                                  : QStringList{u"BELCode"_s, u"BELName"_s, u"SL"_s};
        QCOMPARE(s.lines(summaryOf(kind)(c), fields), expected);
    }

    // The records behind a summary row, of days 1 to 3 only.
    void details_data()
    {
        QTest::addColumn<QString>("person"); // job or card number
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        struct Case
        {
            const char *tag, *person, *kind;
            QStringList expected;
        };
        const QList<Case> cases{
            {"office", "E01", "office", {u"2026-03-02|迟到|正常|5.00|一"_s}},
            {"office, day with a time", "E09", "office", {u"2026-03-04|迟到|正常|4.00|三"_s}},
            {"teaching, live and void",
             "E01",
             "teaching",
             {u"2026-03-03|迟到|3.00|0"_s, u"2026-03-04|旷工|2.00|1"_s}},
            {"student, open booking too",
             "20",
             "student",
             {u"课程K02|2026-03-02 09:00|正常"_s, u"课程K02|2026-03-03 09:00|迟到"_s,
              u"课程K02|2026-03-04 09:00|旷课"_s, u"课程K02|2026-03-04 14:00|-"_s}},
            {"cancelled",
             "E03",
             "cancelled",
             {u"课程K03|2026-03-02|2026-03-02 09:00|旷工"_s, u"课程K03|2026-03-03|2026-03-03 10:00|请假"_s}},
        };
        for (const Case &c : cases)
            QTest::newRow(c.tag) << QString::fromUtf8(c.person) << QString::fromUtf8(c.kind) << c.expected;
    }
    void details()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, person);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        School s(backend);
        Detail detail = nullptr;
        QStringList fields;
        if (kind == u"office"_s) {
            detail = DutyStatOps::officeDuty;
            fields = {u"DDRDate"_s, u"DDROnAssess"_s, u"DDROffAssess"_s, u"DDRAmerce"_s, u"DDRMemo"_s};
        } else if (kind == u"teaching"_s) {
            detail = DutyStatOps::teachingDuty;
            fields = {u"BSCDate"_s, u"BSCAssess"_s, u"BSCAmerce"_s, u"BSCUnuseful"_s};
        } else if (kind == u"student"_s) {
            detail = DutyStatOps::studentLessons;
            fields = {u"BSLName"_s, u"BSCTime"_s, u"CCTDutyAssess"_s};
        } else {
            detail = DutyStatOps::cancelledSessions;
            fields = {u"BSLName"_s, u"BSCDate"_s, u"BSCTime"_s, u"BSCAssess"_s};
        }
        const qint64 key =
            kind == u"student"_s
                ? s.db.scalar(u"select BMLNO from BMemberList where BMLCardNO = ?"_s, {person}).toLongLong()
                : CourseFixture::teacherNo(s.db, person);
        QCOMPARE(s.lines(detail(key, DaysOneToThree), fields), expected);
    }

    // Each screen as the operator uses it: a search of days 1 to 3 fills the summary, its footer and its
    // chart, and shows the first row's records; the pickers moved without a new search change nothing
    // of what another row's records cover; a search that finds nothing empties the records and the chart.
    void screens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QList<double>>("chart"); // the first bar of each row
        QTest::addColumn<QString>("chosen");      // the row whose records are read after the pickers moved
        QTest::addColumn<QStringList>("records"); // "grid rows" of the chosen row
        QTest::addColumn<QStringList>("remarks"); // the 备注 column of its teaching records
        QTest::newRow("fines") << u"TformDutyStat"_s
                               << QStringList{u"E01|李老师|￥10.00"_s, u"E00|钱%老师|￥4.00"_s,
                                              u"E09|赵老师|￥4.00"_s, u"E02|王老师|￥0.00"_s,
                                              u"E03|张老师|￥0.00"_s}
                               << u"合计：|5人|￥18.00"_s << QList<double>{10, 4, 4, 0, 0} << u"E01"_s
                               << QStringList{u"dbgSessions 2"_s, u"dbgOffice 1"_s}
                               << QStringList{u"堵车"_s, QString()};
        QTest::newRow("students") << u"TformDutyStatM"_s
                                  << QStringList{u"10|100%小刚|0|2"_s, u"20|小明|2|1"_s, u"40|Amy|1|0"_s}
                                  << u"合计：|3人|3|3"_s << QList<double>{0, 2, 1} << u"20"_s
                                  << QStringList{u"dbgLessons 4"_s} << QStringList();
        QTest::newRow("cancelled") << u"TformDutyTingKe"_s
                                   << QStringList{u"E01|李老师|1"_s, u"E03|张老师|2"_s} << u"合计：|2人|3"_s
                                   << QList<double>{1, 2} << u"E03"_s << QStringList{u"dbgSessions 2"_s}
                                   << QStringList{u"调课"_s, u"调课"_s};
    }
    void screens()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(QStringList, rows);
        QFETCH(QString, footer);
        QFETCH(QList<double>, chart);
        QFETCH(QString, chosen);
        QFETCH(QStringList, records);
        QFETCH(QStringList, remarks);
        School s(backend);
        ScriptedPrompts prompts;
        registerAttendanceScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Single);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        QVERIFY(searchDaysOneToThree(w.get()));
        auto *grid = child<QTableView>(w.get(), u"dbgTmpA"_s);
        QCOMPARE(rowTexts(grid), rows);
        auto *totals = w->findChild<FooterGrid *>();
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << totals->text(c);
        QCOMPARE(cells.join(u'|'), footer);
        auto *bars = child<BarChart>(w.get(), u"chtSummary"_s);
        QStringList names;
        for (const QString &row : rows)
            names << row.section(u'|', 1, 1);
        QCOMPARE(bars->groups(), names);
        QCOMPARE(bars->values(0), chart);
        QCOMPARE(bars->title(), u"2026-03-02 至 2026-03-04"_s);
        QCOMPARE(grid->currentIndex().row(), 0);

        // The pickers now take in days 0 and 4 as well, unsearched.
        child<QDateEdit>(w.get(), u"dtBegin"_s)->setDate(day(0));
        child<QDateEdit>(w.get(), u"dtEnd"_s)->setDate(day(4));
        const QString other = rows.first().startsWith(chosen + u'|') ? rows.last() : rows.first();
        QVERIFY(chooseRow(grid, other.section(u'|', 0, 0)));
        QVERIFY(chooseRow(grid, chosen));
        for (const QString &r : records) {
            auto *detail = child<QTableView>(w.get(), r.section(u' ', 0, 0));
            QCOMPARE(detail->model()->rowCount(), r.section(u' ', 1, 1).toInt());
        }
        // The remark a teacher's session was registered with, not who registered it.
        if (!remarks.isEmpty()) {
            auto *sessions = child<QTableView>(w.get(), u"dbgSessions"_s);
            const int memo = int(columnTitles(sessions).indexOf(u"备注"_s));
            QVERIFY(memo >= 0);
            QStringList shown;
            for (const QString &row : rowTexts(sessions))
                shown << row.section(u'|', memo, memo);
            QCOMPARE(shown, remarks);
        }

        child<QLineEdit>(w.get(), u"edtName"_s)->setText(u"无此人"_s);
        press(w.get(), u"btnSearch"_s);
        QCOMPARE(grid->model()->rowCount(), 0);
        for (const QString &r : records)
            QCOMPARE(child<QTableView>(w.get(), r.section(u' ', 0, 0))->model()->rowCount(), 0);
        QVERIFY(bars->groups().isEmpty());
        QVERIFY(prompts.texts().isEmpty());
    }

    // A right click on the summary offers the export; the file holds the rows and the totals as the grid
    // shows them, amounts as plain numbers.
    void exportsSummary()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"罚款.csv"_s);
        prompts.files << path;
        registerAttendanceScreens();
        std::unique_ptr<QWidget> w(ScreenRegistry::find(u"TformDutyStat"_s)->create(nullptr, 0));
        QVERIFY(searchDaysOneToThree(w.get()));
        auto *grid = child<QTableView>(w.get(), u"dbgTmpA"_s);

        QStringList offered;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                offered << a->text();
            for (QAction *a : menu->actions()) {
                if (a->text() == u"导出到CSV文件..."_s)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            }
            menu->close();
        });
        const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &click);

        QCOMPARE(offered, (QStringList{u"导出到CSV文件..."_s, u"导出到Excel文件..."_s}));
        QCOMPARE(prompts.fileAsks().size(), 1);
        QCOMPARE(
            prompts.fileAsks().first().suggested,
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(u"员工罚款统计"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".csv"_s));
        QCOMPARE(prompts.texts(),
                 QStringList{u"已导出5行到文件“%1”。"_s.arg(QDir::toNativeSeparators(path))});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "员工工号,员工姓名,罚款总额\r\n"
                                            "E01,李老师,10.00\r\n"
                                            "E00,钱%老师,4.00\r\n"
                                            "E09,赵老师,4.00\r\n"
                                            "E02,王老师,0.00\r\n"
                                            "E03,张老师,0.00\r\n"
                                            "合计：,5,18.00\r\n"));
    }
};

QTEST_MAIN(TestDutyStat)
#include "tst_dutystat.moc"
