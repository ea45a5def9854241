#include "attendance/attendancescreens.h"
#include "attendance/dutyops.h"
#include "attendance/officedutyops.h"
#include "attendance/teacherdutyops.h"
#include "attendance/tformduty.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/report.h"
#include "ui/screenregistry.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DutyFixture;
using namespace ScreenKit;

namespace {

// Card 12 and card 112 both booked into the 09:00 lesson of Day; the clock stands at 08:58.
struct School : Lesson
{
    qint64 otherBooking = 0;
};

School seedSchool(TformDbMain &db)
{
    School s{seedLesson(db, u"12"_s)};
    s.otherBooking = addBooking(db, addLine(db, addStudent(db, u"112"_s, u"小红"_s), s.course), s.session);
    fixClock(db, QDateTime(Day, QTime(8, 58)));
    return s;
}

QRadioButton *radio(const QObject *screen, const QString &caption)
{
    for (QRadioButton *r : screen->findChildren<QRadioButton *>())
        if (r->text() == caption && r->isVisible())
            return r;
    qFatal("no option %s", qPrintable(caption));
}

QString labelText(const QObject *screen, const QString &name)
{
    return child<QLabel>(screen, name)->text();
}

} // namespace

class TestDutyScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase()
    {
        Report::setTemplateDir(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
        CurOperator.Name = u"前台"_s;
    }
    void cleanup() { noWindowLeft(); }

    // The card reader types 12 and Enter; a second Enter signs the lesson in and prepares the ticket.
    // On a 1366x768 screen less a panel, every control of each tab lies on the screen, the teacher tab's
    // "确 认" (which makes the commission) included.
    void everyControlReachable()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        ScriptedPrompts prompts;
        const QRect desk(0, 0, 1366, 728);
        TformDuty screen(nullptr, &t.db());
        screen.setWindowState(Qt::WindowNoState);
        screen.resize(desk.size());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (int page = 0; page < screen.pages()->count(); ++page) {
            screen.pages()->setCurrentIndex(page);
            QCoreApplication::processEvents();
            int controls = 0;
            for (QWidget *w : screen.pages()->widget(page)->findChildren<QWidget *>()) {
                if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_s))
                    continue;
                ++controls;
                const QRect at(w->mapTo(&screen, QPoint(0, 0)), w->size());
                QVERIFY2(desk.contains(at), qPrintable(w->objectName()));
            }
            QVERIFY(controls > 5);
            if (page == 1)
                QVERIFY(child<QPushButton>(&screen, u"btnEndB"_s)->isVisible());
        }
        QVERIFY(prompts.texts().isEmpty());
    }

    void swipeAndSignIn()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const School s = seedSchool(t.db());
        QList<Report::Document> tickets;
        Report::setPreviewHandler([&](const Report::Document &doc) { tickets << doc; });
        auto restore = qScopeGuard([] { Report::setPreviewHandler({}); });
        ScriptedPrompts prompts;

        registerAttendanceScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformDuty"_s);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Modal);
        TformDuty screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.pages()->currentIndex(), 0);
        QCOMPARE(labelText(&screen, u"stbToday"_s), u"今天是：2026-03-02"_s);
        auto *grid = child<QTableView>(&screen, u"tmpServiceTime"_s);
        QCOMPARE(grid->model()->rowCount(), 2);

        auto *card = child<QLineEdit>(&screen, u"edtCardNoA"_s);
        QVERIFY(card->hasFocus());
        type(card, u"12"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        // Pending for card 12 alone, though 112 contains it.
        QCOMPARE(rowTexts(grid).size(), 1);
        QVERIFY(rowTexts(grid)[0].startsWith(u"12|小明"_s));
        QCOMPARE(labelText(&screen, u"lblDutyTimeA"_s), u"2026-03-02 08:58:00"_s);
        QCOMPARE(labelText(&screen, u"lblDutyAssessA"_s), DutyOps::Normal);
        auto *sign = child<QPushButton>(&screen, u"btnOnDutyA"_s);
        QVERIFY(sign->isEnabled() && sign->hasFocus());
        QVERIFY(!child<QPushButton>(&screen, u"btnTOnDutyA"_s)->isEnabled());

        QTest::keyClick(sign, Qt::Key_Return);
        // The only open lesson of the line: the last-lesson warning, then the sign-in and its ticket.
        QCOMPARE(prompts.texts(), QStringList{DutyOps::LastLesson});
        QCOMPARE(t.db()
                     .scalar(u"select CCTDutyAssess from CCashServiceTime where CCTNO = ?"_s, {s.booking})
                     .toString(),
                 DutyOps::Normal);
        QVERIFY(t.db()
                    .scalar(u"select CCTDutyAssess from CCashServiceTime where CCTNO = ?"_s, {s.otherBooking})
                    .isNull());
        QCOMPARE(tickets.size(), 1);
        const QString ticket = tickets[0].plainText();
        for (const QString &expected : {u"学员：小明"_s, u"课程：课程K01"_s, u"教室：A1"_s,
                                        u"时间：2026-03-02 08:58:00"_s, u"考勤：正常"_s})
            QVERIFY2(ticket.contains(expected), qPrintable(ticket));
        QCOMPARE(labelText(&screen, u"lblDutyTimeA"_s), u"无"_s);
        QVERIFY(!sign->isEnabled());
        QVERIFY(child<QPushButton>(&screen, u"btnTOnDutyA"_s)->isEnabled());
        // Back to every state, the filter box still holding the card.
        QCOMPARE(child<QLineEdit>(&screen, u"edtCardCodeA"_s)->text(), u"12"_s);
        QCOMPARE(rowTexts(grid).size(), 2);
        // Nothing left today for 12: refused, and the list shows the day's open lessons under "12".
        prompts.clear();
        type(card, u"12"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{DutyOps::NoStudentLessons});
        QVERIFY(!sign->isEnabled());
        QCOMPARE(rowTexts(grid).size(), 1);
        QVERIFY(rowTexts(grid)[0].startsWith(u"112|"_s));
        screen.close();
    }

    // A missed lesson with a refund, then cancelled, through the tab's buttons.
    void missedAndCancelled()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const School s = seedSchool(t.db());
        ScriptedPrompts prompts;
        TformDuty screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(chooseRow(&screen, u"tmpServiceTime"_s, u"12"_s));
        retype(&screen, u"edtTDutyRefundmentA"_s, u"12.5"_s);
        radio(&screen, DutyOps::OnLeave)->click();
        press(&screen, u"btnTOnDutyA"_s);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        QCOMPARE(balance(t.db(), s.student), *Money::parse(u"112.5"));
        auto *grid = child<QTableView>(&screen, u"tmpServiceTime"_s);
        QVERIFY2(rowTexts(grid).join(u'\n').contains(u"|请假|40.00|12.50|前台|"_s),
                 qPrintable(rowTexts(grid).join(u'\n')));
        // Registered already: refused from the list, and nothing moves.
        press(&screen, u"btnTOnDutyA"_s);
        QCOMPARE(prompts.texts(), QStringList{DutyOps::AlreadyRegistered});
        QCOMPARE(balance(t.db(), s.student), *Money::parse(u"112.5"));

        prompts.clear();
        prompts.answers = {false};
        press(&screen, u"btnDutyCancelA"_s);
        QCOMPARE(prompts.texts(), QStringList{DutyOps::CancelQuestion});
        QCOMPARE(balance(t.db(), s.student), *Money::parse(u"112.5"));
        press(&screen, u"btnDutyCancelA"_s);
        QCOMPARE(balance(t.db(), s.student), Money::fromInt(100));
        QVERIFY(t.db()
                    .scalar(u"select CCTDutyAssess from CCashServiceTime where CCTNO = ?"_s, {s.booking})
                    .isNull());
        // The refund and remark boxes keep their text for the next registration.
        QCOMPARE(child<QLineEdit>(&screen, u"edtTDutyRefundmentA"_s)->text(), u"12.5"_s);
        screen.close();
    }

    // A teacher swipes, is signed in late with a fine, and the session is confirmed with its commission.
    void teacherSignsInAndIsConfirmed()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const School s = seedSchool(t.db());
        fixClock(t.db(), QDateTime(Day, QTime(9, 5)));
        ScriptedPrompts prompts;
        TformDuty screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::keyClick(&screen, Qt::Key_F2);
        QCOMPARE(screen.pages()->currentIndex(), 1);
        auto *grid = child<QTableView>(&screen, u"dbgServiceCompose"_s);
        QCOMPARE(rowTexts(grid).size(), 1);
        // Not signed in yet: nothing to confirm.
        press(&screen, u"btnEndB"_s);
        QCOMPARE(prompts.texts(), QStringList{TeacherDutyOps::NotSignedIn});
        prompts.clear();

        auto *card = child<QLineEdit>(&screen, u"edtCardNoB"_s);
        QVERIFY(card->hasFocus());
        type(card, u"E01"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        QCOMPARE(labelText(&screen, u"lblDutyAssessB"_s), DutyOps::Late);
        retype(&screen, u"edtDutyAmerceB"_s, u"5"_s);
        press(&screen, u"btnOnDutyB"_s);
        QCOMPARE(child<QLineEdit>(&screen, u"edtDutyAmerceB"_s)->text(), u"0"_s);
        const QSqlRecord session =
            t.db()
                .rows(u"select BSCAssess, BSCAmerce, BSCOPName from BServiceCompose where BSCNO = ?"_s,
                      {s.session})
                .value(0);
        QCOMPARE(session.value(0).toString(), DutyOps::Late);
        QCOMPARE(Money::fromVariant(session.value(1)), Money::fromInt(5));
        QCOMPARE(session.value(2).toString(), u"前台"_s);

        // The course fixture pays 5 yuan a lesson.
        press(&screen, u"btnEndB"_s);
        QCOMPARE(prompts.texts(), QStringList{TeacherDutyOps::Confirmed});
        QCOMPARE(Money::fromVariant(
                     t.db().scalar(u"select BSCRate from BServiceCompose where BSCNO = ?"_s, {s.session})),
                 Money::fromInt(5));
        QCOMPARE(grid->model()->index(0, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Confirming again asks first; No leaves it.
        prompts.clear();
        prompts.answers = {false};
        press(&screen, u"btnEndB"_s);
        QCOMPARE(prompts.texts(), QStringList{TeacherDutyOps::ConfirmAgain});
        screen.close();
    }

    // An office employee swipes in on tab 3; another's day is registered as leave; a bad schedule
    // refuses the swipe.
    void officeStaff()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        for (const char16_t *code : {u"A01", u"A02"})
            db.exec(
                u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice) values (?, ?, 'WY', 1, 1)"_s,
                {QString::fromUtf16(code), QString(u"文员"_s + QString::fromUtf16(code))});
        fixClock(db, QDateTime(Day, QTime(8, 0, 30)));
        IniRecord.OnDutyTime = u"8:00:00"_s;
        IniRecord.OffDutyTime = u"17:30:00"_s;
        ScriptedPrompts prompts;
        TformDuty screen(nullptr, &db);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        trigger(&screen, u"actOffice"_s);
        QCOMPARE(screen.pages()->currentIndex(), 2);
        auto *grid = child<QTableView>(&screen, u"dbgDutyOffice"_s);
        QCOMPARE(rowTexts(grid).size(), 2);

        auto *card = child<QLineEdit>(&screen, u"edtCardNoC"_s);
        type(card, u"A01"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(labelText(&screen, u"lblDutyAssessC"_s), DutyOps::Late);
        retype(&screen, u"edtDutyAmerceC"_s, u"10"_s);
        QTest::keyClick(child<QPushButton>(&screen, u"btnOnDutyC"_s), Qt::Key_Return);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        QVERIFY2(rowTexts(grid).join(u'\n').contains(
                     u"A01|文员A01|8:00:00|2026-03-02 08:00:30|迟到|17:30:00|||10.00|前台"_s),
                 qPrintable(rowTexts(grid).join(u'\n')));

        // The filter box still holds the card swiped.
        retype(&screen, u"edtCardCodeC"_s, u""_s);
        QVERIFY(chooseRow(grid, u"A02"_s));
        radio(&screen, DutyOps::OnLeave)->click();
        press(&screen, u"btnTOnDutyC"_s);
        QCOMPARE(db.scalar(u"select DDROnAssess from DDutyRegister where DDROffAssess = '-'"_s).toString(),
                 DutyOps::OnLeave);
        press(&screen, u"btnTOnDutyC"_s);
        QCOMPARE(prompts.texts(), QStringList{OfficeDutyOps::AlreadyRegistered});

        prompts.clear();
        IniRecord.OnDutyTime = u"八点"_s;
        type(card, u"A01"_s);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{OfficeDutyOps::BadSchedule});
        QVERIFY(!child<QPushButton>(&screen, u"btnOnDutyC"_s)->isEnabled());
        IniRecord.OnDutyTime = QString();
        screen.close();
    }
};

QTEST_MAIN(TestDutyScreen)
#include "tst_dutyscreen.moc"
