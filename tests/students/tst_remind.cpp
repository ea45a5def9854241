#include "app/tformlogin.h"
#include "app/tformmain.h"
#include "attendance/dutyops.h"
#include "attendance/teacherdutyops.h"
#include "students/accountscreens.h"
#include "students/remindops.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/report.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;
using namespace DutyFixture;
using RemindOps::List;

namespace {

// Half past ten on the fixture's day (a Monday).
const QDateTime Now(Day, QTime(10, 30));

QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(Day.addDays(dayOffset), QTime(hour, minute));
}

// A list's rows as "field|field|...": balances to the fen, times as hh:mm, anything else as read.
QStringList lines(TformDbMain &db, List list, const RemindOps::Conditions &c, const QStringList &fields)
{
    const SqlStatement st = RemindOps::statement(list, c, db.dialect());
    QStringList out;
    for (const QSqlRecord &r : db.rows(st.sql, st.params)) {
        QStringList cells;
        for (const QString &f : fields) {
            if (f == u"BMLCash"_s)
                cells << Money::fromVariant(r.value(f)).format(2);
            else if (f == u"BSCTime"_s)
                cells << readDateTime(r.value(f)).toString(u"MM-dd hh:mm"_s);
            else
                cells << r.value(f).toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

// The school of the reminders, kept small: one public class K01 of 李老师 (E01) with a session on each of
// the next days, and the students each case adds.
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        fixClock(db, Now);
        CourseFixture::seed(db);
        course = CourseFixture::addCourse(db, u"K01"_s, 0);
        for (int d = 1; d <= 6; ++d)
            ahead << CourseFixture::addSession(db, course, at(d, 9));
    }

    // A student with open bookings of the coming sessions on a settled line, and registered ones of past
    // sessions; a bill still open adds bookings of its own line.
    qint64 student(const QString &card, int open, int registered = 0, int openBill = 0, int use = 1)
    {
        const qint64 no = addStudent(db, card, u"学员"_s + card, 500, use);
        const qint64 line = addLine(db, no, course);
        for (int i = 0; i < open; ++i)
            addBooking(db, line, ahead.at(i));
        for (int i = 0; i < registered; ++i)
            addBooking(db, line, CourseFixture::addSession(db, course, at(-1 - i, 9)), 40, 0,
                       Assessment::Normal);
        if (openBill > 0) {
            const qint64 unpaid = addLine(db, no, course, false);
            for (int i = 0; i < openBill; ++i)
                addBooking(db, unpaid, ahead.at(i));
        }
        return no;
    }

    TestDb t;
    TformDbMain &db;
    qint64 course = 0;
    QList<qint64> ahead;
};

} // namespace

class TestRemind : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerAccountScreens(); }
    void init()
    {
        IniRecord = TIniRecord();
        CurOperator = TOperator();
    }
    void cleanup() { noWindowLeft(); }

    // Students with lessons left: at least one open lesson of a settled line and at most the threshold;
    // an open bill's bookings are not lessons bought.
    //   21: 2 open             22: 3 open            23: 1 open, 5 taken     24: 0 open, 3 taken
    //   25: 1 open, 3 on an open bill                26: 2 on an open bill only
    //   27: 1 open, card disabled
    void fewLessons_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("2: exactly 2 in, 3 out")
            << 2 << QStringList{u"23|学员23|1"_s, u"25|学员25|1"_s, u"21|学员21|2"_s};
        QTest::newRow("1") << 1 << QStringList{u"23|学员23|1"_s, u"25|学员25|1"_s};
        QTest::newRow("3") << 3
                           << QStringList{u"23|学员23|1"_s, u"25|学员25|1"_s, u"21|学员21|2"_s,
                                          u"22|学员22|3"_s};
        QTest::newRow("0: nobody") << 0 << QStringList();
    }
    void fewLessons()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, threshold);
        School s(backend);
        s.student(u"21"_s, 2);
        s.student(u"22"_s, 3);
        s.student(u"23"_s, 1, 5);
        s.student(u"24"_s, 0, 3);
        s.student(u"25"_s, 1, 0, 3);
        s.student(u"26"_s, 0, 0, 2);
        s.student(u"27"_s, 1, 0, 0, 0);
        QTEST(lines(s.db, List::FewLessons, {threshold, {}, Now}, {u"BMLCardNO"_s, u"BMLName"_s, u"sumWS"_s}),
              "listed");
    }

    // Usable cards holding less than the threshold, a balance never set counting as 0: exactly at the
    // threshold is not below it.
    void lowBalance_data()
    {
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("100") << u"100"_s
                             << QStringList{u"37|-20.00"_s, u"33|0.00"_s, u"34|0.00"_s, u"31|99.99"_s};
        QTest::newRow("99.99") << u"99.99"_s << QStringList{u"37|-20.00"_s, u"33|0.00"_s, u"34|0.00"_s};
        QTest::newRow("0") << u"0"_s << QStringList{u"37|-20.00"_s};
    }
    void lowBalance()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, threshold);
        TestDb t(backend);
        struct Card
        {
            const char16_t *card;
            QVariant balance;
            int use;
            int notDeleted;
        };
        for (const Card &c : {Card{u"31", *Money::parse(u"99.99"), 1, 1}, Card{u"32", 100, 1, 1},
                              Card{u"33", 0, 1, 1}, Card{u"34", QVariant(), 1, 1}, Card{u"35", 50, 0, 1},
                              Card{u"36", 10, 1, 0}, Card{u"37", -20, 1, 1}, Card{u"38", 1000, 1, 1}}) {
            const qint64 no =
                addStudent(t.db(), QString::fromUtf16(c.card), u"学员"_s, 0, c.use, c.notDeleted);
            t.db().exec(u"update BMemberList set BMLCash = ? where BMLNO = ?"_s, {c.balance, no});
        }
        QTEST(lines(t.db(), List::LowBalance, {0, *Money::parse(threshold), Now},
                    {u"BMLCardNO"_s, u"BMLCash"_s}),
              "listed");
    }

    // Today's live sessions from midnight up to, not including, the next midnight, with the bookings of
    // settled lines not withdrawn; the void copy a moved session leaves behind is no lesson of today.
    void todaysSessions()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 midnight = CourseFixture::addSession(s.db, s.course, at(0, 0));
        const qint64 nine = CourseFixture::addSession(s.db, s.course, at(0, 9), {}, 0, u"E02"_s);
        const qint64 ten = CourseFixture::addSession(s.db, s.course, at(0, 10));
        CourseFixture::addSession(s.db, s.course, at(1, 0));
        CourseFixture::addSession(s.db, s.course, at(-1, 23, 59));
        const qint64 a = addStudent(s.db, u"61"_s, u"甲"_s);
        const qint64 b = addStudent(s.db, u"62"_s, u"乙"_s);
        const qint64 c = addStudent(s.db, u"63"_s, u"丙"_s);
        const qint64 d = addStudent(s.db, u"64"_s, u"丁"_s);
        addBooking(s.db, addLine(s.db, a, s.course), nine);
        addBooking(s.db, addLine(s.db, b, s.course), nine, 40, 0, Assessment::Normal);
        addBooking(s.db, addLine(s.db, c, s.course), nine, 40, 0, Assessment::Withdrawn);
        addBooking(s.db, addLine(s.db, d, s.course, false), nine);
        addBooking(s.db, addLine(s.db, a, s.course), ten);

        // The ten o'clock lesson moves to the afternoon, its bookings with it.
        TeacherDutyOps::Missed moved;
        moved.assess = Assessment::OnLeave;
        moved.handling = TeacherDutyOps::Handling::Move;
        moved.newDate = Day;
        moved.newTime = QTime(15, 0);
        moved.operatorName = u"op"_s;
        moved.shownTime = at(0, 10);
        moved.shownTeacher = CourseFixture::teacherNo(s.db, u"E01"_s);
        const Outcome o = TeacherDutyOps::registerMissed(s.db, ten, moved);
        QVERIFY2(o.done, qPrintable(o.refusal));
        QCOMPARE(s.db.scalar(u"select count(*) from BServiceCompose where BSCFromNO = ? and BSCUnuseful = 1"
                             u" and BSCTime = ?"_s,
                             {ten, at(0, 10)})
                     .toInt(),
                 1);

        QCOMPARE(lines(s.db, List::Sessions, {0, {}, Now},
                       {u"BSCNO"_s, u"BSCTime"_s, u"BSLName"_s, u"BELName"_s, u"sumYY"_s}),
                 (QStringList{u"%1|03-02 00:00|课程K01|李老师|0"_s.arg(midnight),
                              u"%1|03-02 09:00|课程K01|王老师|2"_s.arg(nine),
                              u"%1|03-02 15:00|课程K01|李老师|1"_s.arg(ten)}));
    }

    // Birthdays on today's month and day; on 28 February of a year without a 29th, those born on the
    // 29th as well.
    void birthdays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("2 March") << QDate(2026, 3, 2) << QStringList{u"41"_s};
        QTest::newRow("28 February, no 29th") << QDate(2026, 2, 28) << QStringList{u"42"_s, u"43"_s};
        QTest::newRow("28 February of a leap year") << QDate(2028, 2, 28) << QStringList{u"43"_s};
        QTest::newRow("29 February") << QDate(2028, 2, 29) << QStringList{u"42"_s};
        QTest::newRow("1 March after 28 February") << QDate(2026, 3, 1) << QStringList{u"44"_s};
    }
    void birthdays()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QDate, today);
        TestDb t(backend);
        struct Born
        {
            const char16_t *card;
            QDate on;
            int use;
        };
        for (const Born &p : {Born{u"41", QDate(2012, 3, 2), 1}, Born{u"42", QDate(2012, 2, 29), 1},
                              Born{u"43", QDate(2011, 2, 28), 1}, Born{u"44", QDate(2010, 3, 1), 1},
                              Born{u"45", QDate(2013, 3, 2), 0}, Born{u"46", QDate(), 1}}) {
            const qint64 no = addStudent(t.db(), QString::fromUtf16(p.card), u"寿星"_s, 0, p.use);
            t.db().exec(u"update BMemberList set BMLBirthday = ? where BMLNO = ?"_s,
                        {p.on.isValid() ? QVariant(p.on) : QVariant(QMetaType::fromType<QDate>()), no});
        }
        QTEST(lines(t.db(), List::Birthdays, {0, {}, QDateTime(today, QTime(8, 0))}, {u"BMLCardNO"_s}),
              "listed");
    }

    // Open bookings of settled lines whose session began today before now: not one that begins this very
    // second or later, nor yesterday's, nor one the student has signed in to or that is registered.
    void notSignedIn()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        const qint64 eight = CourseFixture::addSession(s.db, s.course, at(0, 8));
        const qint64 ten = CourseFixture::addSession(s.db, s.course, at(0, 10));
        const qint64 now = CourseFixture::addSession(s.db, s.course, Now);
        const qint64 eleven = CourseFixture::addSession(s.db, s.course, at(0, 11));
        const qint64 yesterday = CourseFixture::addSession(s.db, s.course, at(-1, 15));
        auto book = [&](const QString &card, qint64 session, bool settled = true,
                        const QString &assess = {}) {
            const qint64 no = addStudent(s.db, card, u"学员"_s + card);
            return std::pair{no,
                             addBooking(s.db, addLine(s.db, no, s.course, settled), session, 40, 0, assess)};
        };
        book(u"51"_s, eight);
        const auto [signer, signed_] = book(u"52"_s, eight);
        book(u"53"_s, ten);
        book(u"54"_s, ten, false);
        book(u"55"_s, now);
        book(u"56"_s, eleven);
        book(u"57"_s, yesterday);
        book(u"58"_s, ten, true, Assessment::OnLeave);
        const Outcome in = DutyOps::signIn(s.db, signed_, signer, at(0, 8, 5), u"op"_s);
        QVERIFY2(in.done, qPrintable(in.refusal));

        QCOMPARE(lines(s.db, List::NotSignedIn, {0, {}, Now}, {u"BSCTime"_s, u"BMLCardNO"_s, u"BMLName"_s}),
                 (QStringList{u"03-02 08:00|51|学员51"_s, u"03-02 10:00|53|学员53"_s}));
    }

    // After login the reminders open inside the main window when the settings ask for them, and not
    // otherwise; the help menu opens them all the same.
    void opensAfterLogin_data()
    {
        QTest::addColumn<int>("remind");
        QTest::newRow("asked") << 1;
        QTest::newRow("not asked") << 0;
    }
    void opensAfterLogin()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, remind);
        School s(backend);
        s.student(u"21"_s, 2);
        s.db.exec(u"update ini set Remind = ?"_s, {remind});
        s.db.LoadIniRecord();
        ScriptedPrompts prompts;
        TFormMain main;
        main.setDbMain(&s.db);
        TformLogin login(&s.db);
        login.show();
        child<QComboBox>(login, u"edtUserName"_s)->setEditText(u"admin"_s);
        retype(&login, u"edtPassWord"_s, u"1"_s);
        press(&login, u"btnEnter"_s);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        QWidget *shown = main.singleScreen(u"TformRemind"_s);
        QCOMPARE(shown != nullptr, remind == 1);
        if (!shown) {
            QVERIFY(main.mdiArea()->subWindowList().isEmpty());
            captioned(&main, u"今日提醒"_s)->trigger();
            shown = main.singleScreen(u"TformRemind"_s);
            QVERIFY(shown);
        }
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), shown);
        QCOMPARE(shown->windowTitle(), u"今日提醒"_s);
        QCOMPARE(child<QTabWidget>(shown, u"pctmp"_s)->tabText(0), u"课时不足(1)"_s);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u" | "_s)));
        main.mdiArea()->closeAllSubWindows();
    }

    // One tab a list, its count in the tab's title; the thresholds are the settings' as loaded at
    // start; "打印" prints the list shown under its name.
    void window()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.student(u"21"_s, 2);
        s.student(u"22"_s, 3);
        s.db.exec(u"update BMemberList set BMLCash = 80, BMLPhoneCode = '139' where BMLCardNO = '22'"_s);
        CourseFixture::addSession(s.db, s.course, at(0, 9));
        IniRecord.RemindTimes = 3;
        IniRecord.RemindCash = Money::fromInt(100);
        // Stored settings the program has not loaded do not count.
        s.db.exec(u"update ini set RemindTimes = 0, RemindCash = 0"_s);
        Report::setTemplateDir(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
        QList<Report::Document> printed;
        Report::setPreviewHandler([&](const Report::Document &doc) { printed << doc; });
        auto restore = qScopeGuard([] {
            Report::setPreviewHandler({});
            Report::setTemplateDir({});
        });
        ScriptedPrompts prompts;
        std::unique_ptr<QWidget> w(ScreenRegistry::find(u"TformRemind"_s)->create(nullptr, 0));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        auto *tabs = child<QTabWidget>(w.get(), u"pctmp"_s);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList{u"课时不足(2)"_s, u"余额不足(1)"_s, u"今日课程(1)"_s, u"今日生日(0)"_s,
                                      u"未签到(0)"_s}));
        QCOMPARE(columnTitles(child<QTableView>(w.get(), u"dbgTmpB"_s)),
                 (QStringList{u"学员号"_s, u"学员姓名"_s, u"联系电话"_s, u"卡内余额"_s}));
        QCOMPARE(rowTexts(child<QTableView>(w.get(), u"dbgTmpB"_s)), QStringList{u"22|学员22|139|￥80.00"_s});

        tabs->setCurrentIndex(1);
        press(w.get(), u"btnPrint"_s);
        QCOMPARE(printed.size(), 1);
        const QString text = printed.first().plainText();
        QVERIFY2(text.contains(u"余额不足 2026-03-02"_s), qPrintable(text));
        QVERIFY2(text.contains(u"学员22"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"学员21"_s), qPrintable(text));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u" | "_s)));
    }
};

QTEST_MAIN(TestRemind)
#include "tst_remind.moc"
