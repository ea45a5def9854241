#include "attendance/dutyops.h"
#include "students/cardfundops.h"
#include "students/tformcashreturn.h"
#include "students/withdrawalops.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/students/cardfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

using namespace CardFixture;
using namespace WithdrawalOps;

namespace {

const QDateTime Now(QDate(2024, 3, 4), QTime(9, 0)); // a Monday

// A course line of student on its own bill: `lessons` bookings of `price` each, in sessions on the
// Tuesdays from 2024-03-05 at 18:00.
struct Bought
{
    qint64 line = 0;
    QList<qint64> lessons; // by session time
};

Bought buy(TformDbMain &db, const Seeded &s, qint64 student, int lessons, const QString &price,
           bool settled = true)
{
    static int bills = 0;
    const QString bill = u"20240301"_s + QString::number(++bills).rightJustified(3, u'0');
    const Money each = *Money::parse(price);
    db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMService, CCMCashTime, CCMEnd, CCMOPName)"
            u" values (?, ?, ?, ?, ?, 'x')"_s,
            {bill, student, each * lessons, Now, settled ? 1 : 0});
    Bought b;
    b.line = insert(db,
                    u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSPresent,"
                    u" CCSDiscount, CCSSubtotal, CCSDate, CCSEnd) values (?, ?, ?, ?, ?, 0, 100, ?, ?, ?)"
                    u" returning CCSNO"_s,
                    {bill, student, s.sketch, each, lessons, each * lessons, Now, settled ? 1 : 0});
    for (int i = 0; i < lessons; ++i) {
        const QDate day = QDate(2024, 3, 5).addDays(7 * i);
        qint64 session = db.scalar(u"select BSCNO from BServiceCompose where BSCSLNO = ? and BSCDate = ?"_s,
                                   {s.sketch, day})
                             .toLongLong();
        if (session == 0)
            session = insert(db,
                             u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO)"
                             u" values (?, ?, ?, 'A1', ?) returning BSCNO"_s,
                             {s.sketch, day, QDateTime(day, QTime(18, 0)), s.teacher});
        b.lessons << insert(db,
                            u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice)"
                            u" values (?, ?, ?, ?, ?) returning CCTNO"_s,
                            {bill, b.line, student, session, each});
    }
    return b;
}

// Every booking of the student: "assessment refund" in booking order ("- 0" for an open one).
QStringList bookings(TformDbMain &db, qint64 student)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(
             u"select CCTDutyAssess, CCTRefundment from CCashServiceTime where CCTMLNO = ? order by CCTNO"_s,
             {student}))
        out << (r.isNull(0) ? u"-"_s : r.value(0).toString()) + u' ' + money(r.value(1)).toString();
    return out;
}

Money balance(TformDbMain &db, qint64 student)
{
    return money(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {student}));
}

Withdrawal of(qint64 student, const QList<qint64> &lessons, Mode mode, const QString &amount,
              const QString &reason = u"搬家"_s)
{
    return {student, lessons, mode, amount, reason, u"张会计"_s};
}

// What a refused withdrawal must leave: the bookings, the balance and the journal as they were.
struct Snapshot
{
    QStringList bookings;
    Money balance;
    qint64 journal = 0;
    static Snapshot of(TformDbMain &db, qint64 student)
    {
        return {::bookings(db, student), ::balance(db, student), count(db, u"CMemberFund"_s)};
    }
    bool operator==(const Snapshot &) const = default;
};

// Clicks the tick box of row in the lesson list, where the operator clicks it.
void clickTick(QTableView *view, int row)
{
    const QModelIndex index = view->model()->index(row, TformCashReturn::ColRefundable);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

// One column of the rows a grid shows.
QStringList shownColumn(const QTableView *view, int column)
{
    QStringList out;
    for (const QString &row : rowTexts(view))
        out << row.section(u'|', column, column);
    return out;
}

} // namespace

class TestWithdrawal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }

    // The refund typed as a total or per lesson, shared over the ticked lessons.
    void distribution_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<QString>("refunds"); // joined by blanks, or the refusal
        QTest::addColumn<QString>("total");
        auto row = [](const char *name, Mode m, const QString &amount, int n, const QString &refunds,
                      const QString &total) {
            QTest::newRow(name) << int(m) << amount << n << refunds << total;
        };
        row("100 over 3", Mode::Total, u"100"_s, 3, u"33.34 33.33 33.33"_s, u"100"_s);
        row("20 per lesson x 4", Mode::PerLesson, u"20"_s, 4, u"20 20 20 20"_s, u"80"_s);
        row("no mode refunds nothing", Mode::None, u"50"_s, 2, u"0 0"_s, u"0"_s);
        row("empty total is 0", Mode::Total, u""_s, 2, u"0 0"_s, u"0"_s);
        row("not an amount", Mode::Total, u"1-2"_s, 2, TextNotAnAmount, u""_s);
        row("per lesson beyond the money range", Mode::PerLesson, u"99999999.99"_s, 2, Money::outOfLimit(),
            u""_s);
        row("absurd per lesson amount", Mode::PerLesson, u"900000000000000"_s, 20, Money::outOfLimit(),
            u""_s);
        row("nothing to share", Mode::Total, u"10"_s, 0, TextNoLessons, u""_s);
    }
    void distribution()
    {
        NOT_PER_BACKEND();
        QFETCH(int, mode);
        QFETCH(QString, amount);
        QFETCH(int, lessons);
        QFETCH(QString, refunds);
        QFETCH(QString, total);
        const Distribution d = distribute(Mode(mode), amount, lessons);
        if (total.isEmpty()) {
            QVERIFY(!d.done);
            QCOMPARE(d.refusal, refunds);
            return;
        }
        QVERIFY2(d.done, qPrintable(d.refusal));
        QStringList shown;
        for (const Money m : d.refunds)
            shown << m.toString();
        QCOMPARE(shown.join(u' '), refunds);
        QCOMPARE(d.total.toString(), total);
    }

    // A tiny total over many lessons is spread a fen at a time, never below zero, adding up exactly.
    void tinyTotalNeverNegative()
    {
        NOT_PER_BACKEND();
        const Distribution d = distribute(Mode::Total, u"0.95"_s, 100);
        QVERIFY(d.done);
        Money sum;
        for (const Money m : d.refunds) {
            QVERIFY(!m.isNegative());
            sum += m;
        }
        QCOMPARE(sum.toString(), u"0.95"_s);
    }

    void withdraws_data()
    {
        QTest::addColumn<int>("lessons");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refunds"); // of the bookings, in order
        QTest::addColumn<QString>("credit");
        auto row = [](const char *name, int n, const QString &price, Mode m, const QString &amount,
                      const QString &refunds, const QString &credit) {
            QTest::newRow(name) << n << price << int(m) << amount << refunds << credit;
        };
        row("100 over 3", 3, u"100"_s, Mode::Total, u"100"_s, u"33.34 33.33 33.33"_s, u"100"_s);
        row("20 per lesson x 4", 4, u"50"_s, Mode::PerLesson, u"20"_s, u"20 20 20 20"_s, u"80"_s);
        // The average rounds up to 0.01, which would leave the first lesson -0.01.
        row("tiny total", 12, u"10"_s, Mode::Total, u"0.1"_s,
            u"0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0 0"_s, u"0.1"_s);
        row("the whole fee", 2, u"30"_s, Mode::Total, u"60"_s, u"30 30"_s, u"60"_s);
    }
    // The lessons marked withdrawn with their shares, the card credited with their sum, one journal row.
    void withdraws()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, lessons);
        QFETCH(QString, price);
        QFETCH(int, mode);
        QFETCH(QString, amount);
        QFETCH(QString, refunds);
        QFETCH(QString, credit);
        TestDb t(backend);
        fixClock(t.db(), Now);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, lessons, price);

        const Withdrawn w = withdraw(t.db(), of(s.student, b.lessons, Mode(mode), amount, u"O'Brien 搬家"_s));
        QVERIFY2(w.done, qPrintable(w.refusal));
        QStringList expected;
        for (const QString &r : refunds.split(u' '))
            expected << u"退课 "_s + r;
        QCOMPARE(bookings(t.db(), s.student), expected);
        QCOMPARE(balance(t.db(), s.student), *Money::parse(u"120.5"_s) + *Money::parse(credit));
        const QList<QSqlRecord> journal = t.db().rows(
            u"select CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFOPName, CMFMemo from CMemberFund"_s);
        QCOMPARE(journal.size(), 1);
        const QSqlRecord &j = journal.first();
        QCOMPARE(j.value(0).toLongLong(), s.student);
        QCOMPARE(money(j.value(1)).toString(), credit);
        QCOMPARE(j.value(2).toString(), u"课程退款"_s);
        QCOMPARE(j.value(3).toInt(), 0);
        QCOMPARE(readDate(j.value(4)), Now.date());
        QCOMPARE(j.value(5).toLongLong(), 0);
        QCOMPARE(j.value(6).toString(), u"张会计"_s);
        QCOMPARE(j.value(7).toString(), u"O'Brien 搬家"_s);
        const QSqlRecord lesson = t.db()
                                      .rows(u"select CCTDutyTime, CCTOPName, CCTMemo from CCashServiceTime"
                                            u" where CCTNO = ?"_s,
                                            {b.lessons.first()})
                                      .first();
        QCOMPARE(readDateTime(lesson.value(0)), Now);
        QCOMPARE(lesson.value(1).toString(), u"张会计"_s);
        QCOMPARE(lesson.value(2).toString(), u"O'Brien 搬家"_s);
    }

    // A refund of 0 withdraws the lessons and moves no money: no balance change, no journal row.
    void zeroRefundMovesNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 2, u"40"_s);
        for (const auto &[m, amount] : {std::pair{Mode::Total, u"0"_s}, std::pair{Mode::None, u""_s}}) {
            const Withdrawn w =
                withdraw(t.db(), of(s.student, {b.lessons[m == Mode::Total ? 0 : 1]}, m, amount));
            QVERIFY2(w.done, qPrintable(w.refusal));
        }
        QCOMPARE(bookings(t.db(), s.student), (QStringList{u"退课 0"_s, u"退课 0"_s}));
        QCOMPARE(balance(t.db(), s.student).toString(), u"120.5"_s);
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        auto row = [](const QString &what, const QString &refusal) {
            QTest::newRow(qPrintable(what)) << what << refusal;
        };
        row(u"empty reason"_s, TextIncomplete);
        row(u"blank reason"_s, TextIncomplete);
        row(u"nothing ticked"_s, TextIncomplete);
        row(u"above the fees"_s, TextAboveCost);
        row(u"above the fees less earlier refunds"_s, TextAboveCost);
        row(u"an attended lesson"_s, TextChanged);
        row(u"a withdrawn lesson"_s, TextChanged);
        row(u"a lesson of an unsettled bill"_s, TextChanged);
        row(u"another student's lesson"_s, TextChanged);
        row(u"a card disabled meanwhile"_s, CardFundOps::TextNoCard);
    }
    // Every refusal writes nothing: lessons, balance and journal stay as they were.
    void refusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        QFETCH(QString, refusal);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const Seeded s = seed(db);
        const Bought b = buy(db, s, s.student, 3, u"30"_s);
        const qint64 other = addStudent(db, u"C200"_s, u"李四"_s, u"0"_s);
        const Bought others = buy(db, s, other, 1, u"30"_s);
        const Bought unpaid = buy(db, s, s.student, 1, u"30"_s, false);
        db.exec(u"update CCashServiceTime set CCTDutyAssess = '正常' where CCTNO = ?"_s, {b.lessons[0]});
        db.exec(u"update CCashServiceTime set CCTDutyAssess = '退课', CCTRefundment = 5 where CCTNO = ?"_s,
                {b.lessons[1]});
        // A refund once made and cancelled in an older version left its amount on the open lesson.
        db.exec(u"update CCashServiceTime set CCTRefundment = 10 where CCTNO = ?"_s, {b.lessons[2]});
        const QList<qint64> open{b.lessons[2]};

        Withdrawal w = of(s.student, open, Mode::Total, u"20"_s);
        if (what == u"empty reason"_s)
            w.reason.clear();
        else if (what == u"blank reason"_s)
            w.reason = u"  \n "_s;
        else if (what == u"nothing ticked"_s)
            w.lessons.clear();
        else if (what == u"above the fees"_s)
            w.amount = u"30.01"_s;
        else if (what == u"above the fees less earlier refunds"_s)
            w.amount = u"20.01"_s;
        else if (what == u"an attended lesson"_s)
            w.lessons = {b.lessons[2], b.lessons[0]};
        else if (what == u"a withdrawn lesson"_s)
            w.lessons = {b.lessons[1], b.lessons[2]};
        else if (what == u"a lesson of an unsettled bill"_s)
            w.lessons = {b.lessons[2], unpaid.lessons[0]};
        else if (what == u"another student's lesson"_s)
            w.lessons = {b.lessons[2], others.lessons[0]};
        else if (what == u"a card disabled meanwhile"_s)
            db.exec(u"update BMemberList set BMLUse = 0 where BMLNO = ?"_s, {s.student});
        const Snapshot before = Snapshot::of(db, s.student);
        const Withdrawn out = withdraw(db, w);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, refusal);
        QCOMPARE(out.reload, refusal == TextChanged);
        QVERIFY(Snapshot::of(db, s.student) == before);
        QCOMPARE(bookings(db, other), QStringList{u"- 0"_s});
    }

    // The list offers only lessons of settled lines, the open ones to refund.
    void lessonsListed()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 3, u"30"_s);
        buy(t.db(), s, s.student, 2, u"30"_s, false);
        t.db().exec(u"update CCashServiceTime set CCTDutyAssess = '正常' where CCTNO = ?"_s, {b.lessons[1]});
        QStringList shown;
        for (const Lesson &l : lessons(t.db(), s.student, s.sketch))
            shown << QString::number(l.no) + (l.open ? u" open"_s : u" done"_s);
        QCOMPARE(shown, (QStringList{QString::number(b.lessons[0]) + u" open"_s,
                                     QString::number(b.lessons[1]) + u" done"_s,
                                     QString::number(b.lessons[2]) + u" open"_s}));
        QCOMPARE(t.db().rows(courseLines(s.student).sql, courseLines(s.student).params).size(), 1);
    }

    // A lesson signed in at another workstation while the withdrawal is confirmed: nothing is written.
    void signInMeanwhileRefuses()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 3, u"30"_s);
        const Snapshot before = Snapshot::of(t.db(), s.student);
        Withdrawn out;
        bool sawWaiting = false;
        const QString failed = raceAgainst(
            t,
            [&](TformDbMain &other) {
                other.exec(
                    u"update CCashServiceTime set CCTDutyAssess = '正常', CCTDutyTime = ? where CCTNO = ?"_s,
                    {Now, b.lessons[1]});
            },
            [&] { out = withdraw(t.db(), of(s.student, b.lessons, Mode::Total, u"60"_s)); }, &sawWaiting);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(sawWaiting);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, TextChanged);
        QVERIFY(out.reload);
        Snapshot after = Snapshot::of(t.db(), s.student);
        QCOMPARE(after.bookings, (QStringList{u"- 0"_s, u"正常 0"_s, u"- 0"_s}));
        after.bookings = before.bookings;
        QVERIFY(after == before);
    }

    // Attendance's cancelling undoes a withdrawn lesson: its share of the withdrawal's one journal row
    // is taken back from the card with a row of its own, and a later refund of the lesson and its
    // cancelling leave the withdrawal's rows alone. The card and its journal never disagree.
    void attendanceCancelling()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 3, u"30"_s);
        const Money start = balance(t.db(), s.student);
        QVERIFY(withdraw(t.db(), of(s.student, {b.lessons[0], b.lessons[2]}, Mode::Total, u"25"_s)).done);
        QVERIFY(withdraw(t.db(), of(s.student, {b.lessons[1]}, Mode::Total, u"0"_s)).done);
        QCOMPARE(bookings(t.db(), s.student), (QStringList{u"退课 12.5"_s, u"退课 0"_s, u"退课 12.5"_s}));

        QVERIFY(DutyOps::cancelRegistration(t.db(), b.lessons[0], u"前台"_s).done);
        QVERIFY(DutyOps::cancelRegistration(t.db(), b.lessons[1], u"前台"_s).done);
        QCOMPARE(bookings(t.db(), s.student), (QStringList{u"- 0"_s, u"- 0"_s, u"退课 12.5"_s}));
        QCOMPARE(balance(t.db(), s.student), start + Money::fromUnits(125000));
        QCOMPARE(
            Money::fromVariant(t.db().scalar(
                u"select CMFCash from CMemberFund where CMFMemo = ? and CMFOPName = '前台' and CMFCTNO = 0"_s,
                {DutyOps::WithdrawalUndone})),
            Money::fromUnits(-125000));
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 2);

        // Refunded again as an absence, then cancelled: only that refund's row comes and goes.
        QVERIFY(DutyOps::registerMissed(t.db(), b.lessons[0], DutyOps::Absent, u"5"_s, {}, u"前台"_s).done);
        QVERIFY(DutyOps::cancelRegistration(t.db(), b.lessons[0], u"前台"_s).done);
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 2);
        QCOMPARE(balance(t.db(), s.student), start + Money::fromUnits(125000));
        QCOMPARE(Money::fromVariant(
                     t.db().scalar(u"select sum(CMFCash) from CMemberFund where CMFMLNO = ?"_s, {s.student})),
                 Money::fromUnits(125000));
    }

    // The screen: found by card with Enter, a course line chosen, the refund typed as a total and
    // confirmed without Enter: the lessons carry the shares of what the card is credited.
    void screenConfirmsWithoutEnter()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db(), Now);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 3, u"100"_s);
        CurOperator.Name = u"张会计"_s;
        ScriptedPrompts prompts;
        TformCashReturn screen(nullptr, &t.db());
        screen.show();
        QVERIFY(!child<QPushButton>(screen, u"btnSave"_s)->isEnabled());
        type(child<QLineEdit>(screen, u"edtKH"_s), u"C100\n"_s);
        QCOMPARE(child<QLabel>(screen, u"BMLName"_s)->text(), u"王小明"_s);
        QVERIFY(child<QPushButton>(screen, u"btnSave"_s)->isEnabled());
        QVERIFY(chooseRow(&screen, u"DBGridEh1"_s, u"素描"_s));
        QCOMPARE(rowTexts(child<QTableView>(screen, u"lvTmp"_s)).size(), 3);
        child<QRadioButton>(screen, u"RadioButton1"_s)->click();
        auto *sum = child<QLineEdit>(screen, u"edtSum"_s);
        QVERIFY(sum->isEnabled());
        QVERIFY(!child<QLineEdit>(screen, u"edtAverage"_s)->isEnabled());
        retype(sum, u"100"_s);
        child<QPlainTextEdit>(screen, u"mmoMemo"_s)->setPlainText(u"搬家"_s);
        press(&screen, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{TextDone});
        QVERIFY(!screen.isVisible());
        QCOMPARE(bookings(t.db(), s.student),
                 (QStringList{u"退课 33.34"_s, u"退课 33.33"_s, u"退课 33.33"_s}));
        QCOMPARE(balance(t.db(), s.student).toString(), u"220.5"_s);
        Q_UNUSED(b);
    }

    // The lessons of the chosen course are there to see: the list's row header counts them and each has
    // its place on screen. A lesson unticked with the mouse gets no share, and stays booked.
    void screenShowsLessons()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db(), Now);
        const Seeded s = seed(t.db());
        buy(t.db(), s, s.student, 3, u"100"_s);
        const Money before = balance(t.db(), s.student);
        CurOperator.Name = u"张会计"_s;
        ScriptedPrompts prompts;
        TformCashReturn screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        type(child<QLineEdit>(screen, u"edtKH"_s), u"C100\n"_s);
        QVERIFY(chooseRow(&screen, u"DBGridEh1"_s, u"素描"_s));
        auto *lessons = child<QTableView>(screen, u"lvTmp"_s);
        QCOMPARE(lessons->verticalHeader()->count(), 3);
        for (int r = 0; r < 3; ++r)
            QVERIFY2(lessons->rowViewportPosition(r) >= 0 && lessons->rowHeight(r) > 0,
                     qPrintable(u"row %1 not shown"_s.arg(r)));
        // The lessons' times and refunds whole: the columns are fitted to rows added one by one.
        QCoreApplication::processEvents();
        for (int c = 0; c < lessons->model()->columnCount(); ++c) {
            for (int r = 0; r < 3; ++r) {
                const QModelIndex i = lessons->model()->index(r, c);
                QVERIFY2(lessons->isColumnHidden(c) ||
                             lessons->sizeHintForIndex(i).width() <= lessons->columnWidth(c),
                         qPrintable(
                             u"\"%1\" cut to %2 px"_s.arg(i.data().toString()).arg(lessons->columnWidth(c))));
            }
        }

        clickTick(lessons, 1);
        QCOMPARE(shownColumn(lessons, TformCashReturn::ColRefundable),
                 (QStringList{u"√"_s, QString(), u"√"_s}));
        child<QRadioButton>(screen, u"RadioButton1"_s)->click();
        retype(child<QLineEdit>(screen, u"edtSum"_s), u"100\n"_s);
        QCOMPARE(shownColumn(lessons, TformCashReturn::ColRefund),
                 (QStringList{u"50.00"_s, u"0.00"_s, u"50.00"_s}));
        child<QPlainTextEdit>(screen, u"mmoMemo"_s)->setPlainText(u"搬家"_s);
        press(&screen, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{TextDone});
        QCOMPARE(bookings(t.db(), s.student), (QStringList{u"退课 50"_s, u"- 0"_s, u"退课 50"_s}));
        QCOMPARE(balance(t.db(), s.student), before + Money::fromInt(100));
    }

    // Enter in an amount box shows the shares; unticking every lesson leaves nothing to withdraw; an
    // unknown card is refused with the card box emptied.
    void screenDistributesAndRefuses()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        const Seeded s = seed(t.db());
        const Bought b = buy(t.db(), s, s.student, 3, u"100"_s);
        addStudent(t.db(), u"C300"_s, u"停用卡"_s, u"0"_s, u"1"_s, u"1"_s, 0);
        ScriptedPrompts prompts;
        TformCashReturn screen(nullptr, &t.db());
        screen.show();
        for (const QString &card : {u"C999"_s, u"C300"_s}) {
            prompts.clear();
            type(child<QLineEdit>(screen, u"edtKH"_s), card + u"\n"_s);
            QCOMPARE(prompts.texts(), QStringList{CardFundOps::TextNoCard});
            QCOMPARE(child<QLineEdit>(screen, u"edtKH"_s)->text(), QString());
            QCOMPARE(child<QLabel>(screen, u"BMLName"_s)->text(), u"无"_s);
        }
        prompts.clear();
        type(child<QLineEdit>(screen, u"edtKH"_s), u"C100\n"_s);
        QVERIFY(chooseRow(&screen, u"DBGridEh1"_s, u"素描"_s));
        auto *lessons = child<QTableView>(screen, u"lvTmp"_s);
        child<QRadioButton>(screen, u"RadioButton2"_s)->click();
        type(child<QLineEdit>(screen, u"edtAverage"_s), u"20\n"_s);
        QCOMPARE(child<QLineEdit>(screen, u"edtSum"_s)->text(), u"60.00"_s);
        child<QRadioButton>(screen, u"RadioButton1"_s)->click();
        retype(child<QLineEdit>(screen, u"edtSum"_s), u"100\n"_s);
        QCOMPARE(child<QLineEdit>(screen, u"edtAverage"_s)->text(), u"33.33"_s);
        QStringList refunds;
        for (const QString &row : rowTexts(lessons))
            refunds << row.section(u'|', 3, 4);
        QCOMPARE(refunds, (QStringList{u"33.34|√"_s, u"33.33|√"_s, u"33.33|√"_s}));
        auto *model = qobject_cast<QStandardItemModel *>(lessons->model());
        for (int r = 0; r < model->rowCount(); ++r)
            model->item(r, TformCashReturn::ColRefundable)->setCheckState(Qt::Unchecked);
        child<QPlainTextEdit>(screen, u"mmoMemo"_s)->setPlainText(u"搬家"_s);
        prompts.clear();
        press(&screen, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{TextIncomplete});
        QVERIFY(screen.isVisible());

        // A lesson signed in elsewhere since the list was read: refused, and the list shows it now.
        for (int r = 0; r < model->rowCount(); ++r)
            model->item(r, TformCashReturn::ColRefundable)->setCheckState(Qt::Checked);
        t.db().exec(u"update CCashServiceTime set CCTDutyAssess = '正常' where CCTNO = ?"_s, {b.lessons[0]});
        prompts.clear();
        press(&screen, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{TextChanged});
        QStringList ticks;
        for (const QString &row : rowTexts(lessons))
            ticks << row.section(u'|', 4, 4);
        QCOMPARE(ticks, (QStringList{QString(), u"√"_s, u"√"_s}));
        QCOMPARE(count(t.db(), u"CMemberFund"_s), 0);
        QCOMPARE(bookings(t.db(), s.student), (QStringList{u"正常 0"_s, u"- 0"_s, u"- 0"_s}));
        screen.close();
    }
};

QTEST_MAIN(TestWithdrawal)
#include "tst_withdrawal.moc"
