#include "data/reserved.h"
#include "students/accountops.h"
#include "students/accountscreens.h"
#include "students/tformmebczlog.h"
#include "tests/attendance/dutyfixture.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/screenregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;
using namespace DutyFixture;

namespace {

QDate day(int n)
{
    return Day.addDays(n - 1);
}

QVariant noText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A statement's rows as "field|field|...": amounts to the fen, anything else as read.
QStringList lines(TformDbMain &db, const SqlStatement &st, const QStringList &fields)
{
    static const QStringList Amounts{u"CMFCash"_s, u"XJ"_s,      u"XFJE"_s, u"Largess"_s,
                                     u"CardPay"_s, u"CashPay"_s, u"sum1"_s, u"CCTRefundment"_s};
    QStringList out;
    for (const QSqlRecord &r : db.rows(st.sql, st.params)) {
        QStringList cells;
        for (const QString &f : fields)
            cells << (Amounts.contains(f) ? Money::fromVariant(r.value(f)).format(2) : r.value(f).toString());
        out << cells.join(u'|');
    }
    return out;
}

// The school of the account tests. Days are counted from the fixture's day (day 1).
//
//   students, by card: 12 小明 (grade 银卡), 13 小红 (grade 金卡), 14 小明 (a second one, 银卡),
//                      10 100%小刚 and 11 100小刚 (no grade); 0 the walk-in row
//   card movements:    12: +300 现金 (day 1), -50 现金 (day 2), +40 课程退款 (day 2), +1000 (day 3)
//                      13: +70 银行卡 (day 1), -20 现金 (day 1)
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        fixClock(db, QDateTime(day(1), QTime(8, 0)));
        CourseFixture::seed(db);
        for (const QString &g : {u"银卡"_s, u"金卡"_s})
            db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, 100, 100)"_s,
                    {g});
        silver = db.scalar(u"select BCTNO from BCardType where BCTName = ?"_s, {u"银卡"_s}).toLongLong();
        gold = db.scalar(u"select BCTNO from BCardType where BCTName = ?"_s, {u"金卡"_s}).toLongLong();
        ming = student(u"12"_s, u"小明"_s, silver);
        hong = student(u"13"_s, u"小红"_s, gold);
        ming2 = student(u"14"_s, u"小明"_s, silver);
        gang = student(u"10"_s, u"100%小刚"_s, 0);
        gang2 = student(u"11"_s, u"100小刚"_s, 0);
        fund(ming, 300, u"现金"_s, 0, day(1));
        fund(ming, 50, u"现金"_s, 1, day(2));
        fund(ming, 40, u"课程退款"_s, 0, day(2));
        fund(ming, 1000, u"现金"_s, 0, day(3));
        fund(hong, 70, u"银行卡"_s, 0, day(1));
        fund(hong, 20, u"现金"_s, 1, day(1));
    }

    qint64 student(const QString &card, const QString &name, qint64 grade)
    {
        const qint64 no = addStudent(db, card, name);
        db.exec(u"update BMemberList set BMLCTNO = ? where BMLNO = ?"_s, {grade, no});
        return no;
    }

    void fund(qint64 student, int cash, const QString &kind, int sort, const QDate &on)
    {
        db.exec(u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFOPName, CMFMemo)"
                u" values (?, ?, ?, ?, ?, 'op', '')"_s,
                {student, cash, kind, sort, on});
    }

    // A booking of session for student on a line of course, registered as assess at moment with refund.
    qint64 booking(qint64 student, qint64 course, qint64 session, const QString &assess = {},
                   const QVariant &refund = 0, const QDateTime &at = {})
    {
        const qint64 b = addBooking(db, addLine(db, student, course), session, 40, refund, assess);
        db.exec(u"update CCashServiceTime set CCTDutyTime = ?, CCTOPName = 'op' where CCTNO = ?"_s,
                {at.isValid() ? QVariant(at) : QVariant(QMetaType::fromType<QDateTime>()), b});
        return b;
    }

    TestDb t;
    TformDbMain &db;
    qint64 silver = 0, gold = 0;
    qint64 ming = 0, hong = 0, ming2 = 0, gang = 0, gang2 = 0;
};

// Lessons for the analysis, over days 1 to 4:
//
//   课程K01 sessions on days 1 to 4, and a void one on day 2; 课程K02 sessions on days 1 and 2
//   12 小明:     K01 正常, 迟到, 旷课, open (day 4), 正常 on the void session; K02 请假, 退课
//   13 小红:     K01 open, open (days 1, 2)
//   10 100%小刚: K01 正常 (day 1)
//   11 100小刚:  K01 open (day 3)
void seedLessons(School &s)
{
    const qint64 k1 = CourseFixture::addCourse(s.db, u"K01"_s, 1);
    const qint64 k2 = CourseFixture::addCourse(s.db, u"K02"_s, 1);
    QList<qint64> one, two;
    for (int d = 1; d <= 4; ++d)
        one << CourseFixture::addSession(s.db, k1, QDateTime(day(d), QTime(9, 0)));
    for (int d = 1; d <= 2; ++d)
        two << CourseFixture::addSession(s.db, k2, QDateTime(day(d), QTime(10, 0)));
    const qint64 voided = CourseFixture::addSession(s.db, k1, QDateTime(day(2), QTime(9, 0)), noText(), 1);
    s.booking(s.ming, k1, one[0], Assessment::Normal);
    s.booking(s.ming, k1, one[1], Assessment::Late);
    s.booking(s.ming, k1, one[2], Assessment::Absent);
    s.booking(s.ming, k1, one[3]);
    s.booking(s.ming, k1, voided, Assessment::Normal);
    s.booking(s.ming, k2, two[0], Assessment::OnLeave);
    s.booking(s.ming, k2, two[1], Assessment::Withdrawn);
    s.booking(s.hong, k1, one[0]);
    s.booking(s.hong, k1, one[1]);
    s.booking(s.gang, k1, one[0], Assessment::Normal);
    s.booking(s.gang2, k1, one[2]);
}

// Bills and lines for the ranking, all settled on day 1 unless told:
//
//   12 小明:  bills 100 + 200 (discount 30, 20 by card) and 50 goods; goods 2 × 25; course 10 × 40 (360 paid)
//   13 小红:  bill 400 (cash); goods 1 × 50; courses 2 × 100 and 3 free lessons at 50
//   14 小明:  course: 3 free lessons at 60 only
//   0 散客:   bill 80 (cash); goods 4 × 20
//   not counted: an open bill of 小明 (999), a bill of 小红 settled at 00:00 of day 2 (5000)
void seedSales(School &s)
{
    int serial = 1;
    auto bill = [&](qint64 student, int goods, int service, int discount, int card, int cash, int end,
                    const QDateTime &at) {
        s.db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMDiscount, CCMCardPay,"
                  u" CCMCashPay, CCMCashTime, CCMEnd) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {u"20260302%1"_s.arg(serial++, 3, 10, QChar(u'0')), student, goods, service, discount, card,
                   cash, at, end});
    };
    const QDateTime noon(day(1), QTime(12, 0));
    bill(s.ming, 100, 200, 30, 20, 250, 1, noon);
    bill(s.ming, 50, 0, 0, 0, 50, 1, QDateTime(day(1), QTime(23, 59, 59)));
    bill(s.ming, 999, 0, 0, 0, 0, 0, noon);
    bill(s.hong, 400, 0, 0, 0, 400, 1, noon);
    bill(s.hong, 5000, 0, 0, 0, 5000, 1, QDateTime(day(2), QTime(0, 0)));
    bill(Reserved::WalkInStudent, 80, 0, 0, 0, 80, 1, noon);
    auto goods = [&](qint64 student, int amount, int price) {
        s.db.exec(u"insert into CCashGoods (CCGMLNO, CCGAmount, CCGPrice, CCGSubtotal, CCGDate, CCGEnd)"
                  u" values (?, ?, ?, ?, ?, 1)"_s,
                  {student, amount, price, amount * price, noon});
    };
    goods(s.ming, 2, 25);
    goods(s.hong, 1, 50);
    goods(Reserved::WalkInStudent, 4, 20);
    const qint64 k1 = CourseFixture::addCourse(s.db, u"K01"_s, 1);
    auto course = [&](qint64 student, int price, int amount, int present, int paid) {
        s.db.exec(u"insert into CCashService (CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSPresent, CCSSubtotal,"
                  u" CCSDate, CCSEnd) values (?, ?, ?, ?, ?, ?, ?, 1)"_s,
                  {student, k1, price, amount, present, paid, noon});
    };
    course(s.ming, 40, 10, 0, 360);
    course(s.hong, 100, 2, 0, 200);
    course(s.hong, 50, 0, 3, 0);
    course(s.ming2, 60, 0, 3, 0);
}

} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerAccountScreens(); }
    void cleanup() { noWindowLeft(); }

    // The journal lists money out of the card as negative and totals money in, money out and the net,
    // instead of adding withdrawals to the deposits.
    void journal_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        QTest::newRow("one card, deposits, a withdrawal and a refund")
            << u"12"_s << 1 << 2
            << QStringList{u"12|小明|300.00|现金|2026-03-02|op|"_s, u"12|小明|-50.00|现金|2026-03-03|op|"_s,
                           u"12|小明|40.00|课程退款|2026-03-03|op|"_s}
            << u" 共有记录:3"_s << u" 共存金额:存入 340.00  取出 -50.00  净额 290.00"_s;
        QTest::newRow("every card, the day after the last one left out")
            << QString() << 1 << 1
            << QStringList{u"12|小明|300.00|现金|2026-03-02|op|"_s, u"13|小红|70.00|银行卡|2026-03-02|op|"_s,
                           u"13|小红|-20.00|现金|2026-03-02|op|"_s}
            << u" 共有记录:3"_s << u" 共存金额:存入 370.00  取出 -20.00  净额 350.00"_s;
        QTest::newRow("a withdrawal alone gives a negative net")
            << u"13"_s << 1 << 1
            << QStringList{u"13|小红|70.00|银行卡|2026-03-02|op|"_s, u"13|小红|-20.00|现金|2026-03-02|op|"_s}
            << u" 共有记录:2"_s << u" 共存金额:存入 70.00  取出 -20.00  净额 50.00"_s;
        QTest::newRow("nothing") << u"12"_s << 4 << 9 << QStringList() << u" 共有记录:0"_s << u" 共存金额:"_s;
    }
    void journal()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        QFETCH(QStringList, rows);
        QFETCH(QString, count);
        QFETCH(QString, total);
        School s(backend);
        ScriptedPrompts prompts;
        TformMebCZLog log;
        log.setCard(u"12"_s);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        // Opens on today's movements of the card it was given.
        auto *grid = child<QTableView>(&log, u"DBGrid1"_s);
        QCOMPARE(rowTexts(grid), QStringList{u"12|小明|300.00|现金|2026-03-02|op|"_s});

        retype(&log, u"edtCardNo"_s, card);
        child<QDateEdit>(&log, u"dtBegin"_s)->setDate(day(firstDay));
        child<QDateEdit>(&log, u"dtEnd"_s)->setDate(day(lastDay));
        press(&log, u"Search"_s);
        QCOMPARE(rowTexts(grid), rows);
        QCOMPARE(child<QLabel>(&log, u"StatusBar1Panel1"_s)->text(), count);
        QCOMPARE(child<QLabel>(&log, u"StatusBar1Panel2"_s)->text(), total);
        QVERIFY(prompts.texts().isEmpty());
    }

    // The student list opens the journal through the main window's opener, the card filled in.
    void journalOpensForCard()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        QObject owner;
        QStringList asked;
        QString card;
        ScreenRegistry::setOpener(&owner, [&](const QString &screen, int,
                                              std::optional<ScreenRegistry::Right>,
                                              const ScreenRegistry::Opened &then) {
            asked << screen;
            std::unique_ptr<QWidget> w(ScreenRegistry::find(screen)->create(nullptr, 0));
            then(w.get());
            card = child<QLineEdit>(w.get(), u"edtCardNo"_s)->text();
        });
        TformMebCZLog::openForCard(u"A-17"_s);
        QCOMPARE(asked, QStringList{u"TformMebCZLog"_s});
        QCOMPARE(card, u"A-17"_s);
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMebCZLog"_s);
        QVERIFY(entry->opening == ScreenRegistry::Opening::Modal);
        QCOMPARE(entry->right.group, char(0));
    }

    // Recharges and refunds on one page, withdrawals on the other; a page change lists with the
    // conditions of the last search, not with what was typed since.
    void fundRecords()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        ScriptedPrompts prompts;
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMebFundSearch"_s);
        QCOMPARE(entry->right.group, 'D');
        QCOMPARE(entry->right.position, 5);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *in = child<QTableView>(w.get(), u"dbgTmpA"_s);
        auto *out = child<QTableView>(w.get(), u"dbgTmpB"_s);
        // A recharge made today, with the dates the screen opens on.
        QCOMPARE(rowTexts(in), (QStringList{u"12|小明|300.00|现金|2026-03-02|op|"_s,
                                            u"13|小红|70.00|银行卡|2026-03-02|op|"_s}));

        child<QDateEdit>(w.get(), u"dtEnd"_s)->setDate(day(2));
        retype(w.get(), u"edtName"_s, u"小明"_s);
        press(w.get(), u"btnSearch"_s);
        QCOMPARE(rowTexts(in), (QStringList{u"12|小明|300.00|现金|2026-03-02|op|"_s,
                                            u"12|小明|40.00|课程退款|2026-03-03|op|"_s}));
        for (FooterGrid *f : w->findChildren<FooterGrid *>())
            QCOMPARE(f->text(2), f->view() == in ? u"340.00"_s : u"0.00"_s);
        retype(w.get(), u"edtName"_s, u"小红"_s);
        child<QTabWidget>(w.get(), u"pctmp"_s)->setCurrentIndex(1);
        QCOMPARE(rowTexts(out), QStringList{u"12|小明|50.00|现金|2026-03-03|op|"_s});
        QCOMPARE(columnTitles(out).mid(2, 2), (QStringList{u"取款金额"_s, u"取款方式"_s}));
        QVERIFY(prompts.texts().isEmpty());
    }

    // The name filter finds part of the name, its % taken as a character.
    void nameTakenLiterally()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        s.fund(s.gang, 5, u"现金"_s, 0, day(1));
        s.fund(s.gang2, 6, u"现金"_s, 0, day(1));
        const NamedPeriod c{u"100%"_s, day(1), day(2)};
        QCOMPARE(lines(s.db, AccountOps::fundRecords(AccountOps::Direction::In, c), {u"BMLCardNO"_s}),
                 QStringList{u"10"_s});
        const qint64 k = CourseFixture::addCourse(s.db, u"K01"_s, 1);
        const qint64 session = CourseFixture::addSession(s.db, k, QDateTime(day(1), QTime(9, 0)));
        s.booking(s.gang, k, session, Assessment::Withdrawn, 30, QDateTime(day(1), QTime(10, 0)));
        s.booking(s.gang2, k, session, Assessment::Withdrawn, 30, QDateTime(day(1), QTime(10, 0)));
        QCOMPARE(lines(s.db, AccountOps::refundSummary(c), {u"BMLCardNO"_s}), QStringList{u"10"_s});
        QCOMPARE(lines(s.db, AccountOps::refundSummary({u"小刚"_s, day(1), day(2)}), {u"BMLCardNO"_s}),
                 (QStringList{u"10"_s, u"11"_s}));
    }

    // A refund registered at any moment of the last day is counted; one at midnight after it is not.
    void refundPeriod_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("refund");
        QTest::addColumn<bool>("counted");
        QTest::newRow("first moment of the first day") << QDateTime(day(1), QTime(0, 0)) << 40 << true;
        QTest::newRow("last second of the last day") << QDateTime(day(2), QTime(23, 59, 59)) << 40 << true;
        QTest::newRow("midnight after the last day") << QDateTime(day(3), QTime(0, 0)) << 40 << false;
        QTest::newRow("last second before the first day")
            << QDateTime(day(0), QTime(23, 59, 59)) << 40 << false;
        QTest::newRow("no refund") << QDateTime(day(1), QTime(12, 0)) << 0 << false;
    }
    void refundPeriod()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QDateTime, at);
        QFETCH(int, refund);
        QFETCH(bool, counted);
        School s(backend);
        const qint64 k = CourseFixture::addCourse(s.db, u"K01"_s, 1);
        const qint64 session = CourseFixture::addSession(s.db, k, QDateTime(day(1), QTime(9, 0)));
        s.booking(s.ming, k, session, Assessment::Absent, refund, at);
        const NamedPeriod days{{}, day(1), day(3)};
        QCOMPARE(lines(s.db, AccountOps::refundSummary(days), {u"BMLCardNO"_s, u"sum1"_s}),
                 counted ? QStringList{u"12|"_s + Money::fromInt(refund).format(2)} : QStringList());
        QCOMPARE(lines(s.db, AccountOps::refundLessons(s.ming, days), {u"BSLName"_s, u"CCTRefundment"_s}),
                 counted ? QStringList{u"课程K01|40.00"_s} : QStringList());
    }

    // Two students of one name are two rows, each with only its own lessons beside it; a search that
    // finds nobody leaves no lessons standing.
    void refundScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        ScriptedPrompts prompts;
        const qint64 k = CourseFixture::addCourse(s.db, u"K01"_s, 1);
        const qint64 session = CourseFixture::addSession(s.db, k, QDateTime(day(1), QTime(9, 0)));
        s.booking(s.ming, k, session, Assessment::Withdrawn, 30, QDateTime(day(1), QTime(10, 0)));
        s.booking(s.ming, k, session, Assessment::Absent, 12.5, QDateTime(day(1), QTime(11, 0)));
        s.booking(s.ming2, k, session, Assessment::OnLeave, 8, QDateTime(day(1), QTime(12, 0)));
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMemberTuiFei"_s);
        QCOMPARE(entry->right.group, 'G');
        QCOMPARE(entry->right.position, 7);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *summary = child<QTableView>(w.get(), u"dbgTmpA"_s);
        auto *detail = child<QTableView>(w.get(), u"dbgRefunds"_s);
        QCOMPARE(rowTexts(summary), (QStringList{u"12|小明|42.50"_s, u"14|小明|8.00"_s}));
        QCOMPARE(rowTexts(detail), (QStringList{u"课程K01|30.00|2026-03-02 10:00:00|退课|op|"_s,
                                                u"课程K01|12.50|2026-03-02 11:00:00|旷课|op|"_s}));
        QVERIFY(chooseRow(summary, u"14"_s));
        QCOMPARE(rowTexts(detail), QStringList{u"课程K01|8.00|2026-03-02 12:00:00|请假|op|"_s});

        retype(w.get(), u"edtName"_s, u"无此人"_s);
        press(w.get(), u"btnSearch"_s);
        QCOMPARE(summary->model()->rowCount(), 0);
        QCOMPARE(detail->model()->rowCount(), 0);
        QVERIFY(prompts.texts().isEmpty());
    }

    // Each booking of a live session counts once, under its own result; void sessions do not count.
    void lessonAnalysis_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firstDay"); // 0: no start
        QTest::addColumn<int>("lastDay");  // 0: no end
        QTest::addColumn<bool>("unfinished");
        QTest::addColumn<QStringList>("rows"); // card|course|正常|迟到|请假|旷课|退课|未上
        QTest::newRow("as it opens: courses with open lessons")
            << QString() << 0 << 0 << true
            << QStringList{u"11|课程K01|0|0|0|0|0|1"_s, u"12|课程K01|1|1|0|1|0|1"_s,
                           u"13|课程K01|0|0|0|0|0|2"_s};
        QTest::newRow("every course") << QString() << 0 << 0 << false
                                      << QStringList{u"10|课程K01|1|0|0|0|0|0"_s, u"11|课程K01|0|0|0|0|0|1"_s,
                                                     u"12|课程K01|1|1|0|1|0|1"_s, u"12|课程K02|0|0|1|0|1|0"_s,
                                                     u"13|课程K01|0|0|0|0|0|2"_s};
        QTest::newRow("up to day 3: the day after is left out")
            << QString() << 0 << 3 << true
            << QStringList{u"11|课程K01|0|0|0|0|0|1"_s, u"13|课程K01|0|0|0|0|0|2"_s};
        QTest::newRow("from day 2") << QString() << 2 << 0 << false
                                    << QStringList{u"11|课程K01|0|0|0|0|0|1"_s, u"12|课程K01|0|1|0|1|0|1"_s,
                                                   u"12|课程K02|0|0|0|0|1|0"_s, u"13|课程K01|0|0|0|0|0|1"_s};
        QTest::newRow("one day") << QString() << 2 << 2 << false
                                 << QStringList{u"12|课程K01|0|1|0|0|0|0"_s, u"12|课程K02|0|0|0|0|1|0"_s,
                                                u"13|课程K01|0|0|0|0|0|1"_s};
        QTest::newRow("a name with %")
            << u"100%"_s << 0 << 0 << false << QStringList{u"10|课程K01|1|0|0|0|0|0"_s};
    }
    void lessonAnalysis()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, name);
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        QFETCH(bool, unfinished);
        QFETCH(QStringList, rows);
        School s(backend);
        seedLessons(s);
        AccountOps::LessonConditions c;
        c.name = name;
        if (firstDay)
            c.first = day(firstDay);
        if (lastDay)
            c.before = day(lastDay + 1);
        c.unfinished = unfinished;
        QCOMPARE(lines(s.db, AccountOps::lessonAnalysis(c, s.db.dialect()),
                       {u"BMLCardNO"_s, u"BSLName"_s, u"sumZC"_s, u"sumCD"_s, u"sumQJ"_s, u"sumKK"_s,
                        u"sumTK"_s, u"sumWS"_s}),
                 rows);
    }

    // The screen opens without dates, on the unfinished courses; a date counts only while ticked.
    void lessonScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        seedLessons(s);
        ScriptedPrompts prompts;
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMebServiceStat"_s);
        QCOMPARE(entry->right.group, 'G');
        QCOMPARE(entry->right.position, 9);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *grid = child<QTableView>(w.get(), u"dbgTmpA"_s);
        QCOMPARE(rowTexts(grid),
                 (QStringList{u"11|100小刚|课程K01|0|0|0|0|0|1"_s, u"12|小明|课程K01|1|1|0|1|0|1"_s,
                              u"13|小红|课程K01|0|0|0|0|0|2"_s}));
        QCOMPARE(w->findChild<FooterGrid *>()->text(1), u"3人"_s);

        child<QDateEdit>(w.get(), u"dtEnd"_s)->setDate(day(3));
        child<QCheckBox>(w.get(), u"chkEnd"_s)->setChecked(true);
        press(w.get(), u"btnSearch"_s);
        QCOMPARE(rowTexts(grid),
                 (QStringList{u"11|100小刚|课程K01|0|0|0|0|0|1"_s, u"13|小红|课程K01|0|0|0|0|0|2"_s}));
        child<QCheckBox>(w.get(), u"chk1"_s)->setChecked(false);
        retype(w.get(), u"edtName"_s, u"小明"_s);
        press(w.get(), u"btnSearch"_s);
        QCOMPARE(rowTexts(grid),
                 (QStringList{u"12|小明|课程K01|1|1|0|1|0|0"_s, u"12|小明|课程K02|0|0|1|0|1|0"_s}));
        QVERIFY(prompts.texts().isEmpty());
    }

    // Students ranked by what they spent at full price, ties by card; the walk-in row is one of them
    // unless a grade is chosen.
    void ranking_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("rows"); // card|XJ|XFJE
        const QStringList pages{u"bills"_s, u"goods"_s, u"courses"_s};
        QTest::newRow("bills, every grade")
            << 0 << QString()
            << QStringList{u"13|400.00|400.00"_s, u"12|350.00|320.00"_s, u"0|80.00|80.00"_s};
        QTest::newRow("bills of one grade") << 0 << u"银卡"_s << QStringList{u"12|350.00|320.00"_s};
        QTest::newRow("goods, a tie by card")
            << 1 << QString() << QStringList{u"0|80.00|80.00"_s, u"12|50.00|50.00"_s, u"13|50.00|50.00"_s};
        // 小红's per-lesson prices add up to more than 小明's; what she spent does not.
        QTest::newRow("courses by what was spent, free lessons at 0")
            << 2 << QString() << QStringList{u"12|400.00|360.00"_s, u"13|200.00|200.00"_s, u"14|0.00|0.00"_s};
    }
    void ranking()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, page);
        QFETCH(QString, grade);
        QFETCH(QStringList, rows);
        School s(backend);
        seedSales(s);
        ScriptedPrompts prompts;
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMebCashStat"_s);
        QCOMPARE(entry->right.group, 'G');
        QCOMPARE(entry->right.position, 3);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *grades = child<QComboBox>(w.get(), u"cbbCardType"_s);
        QCOMPARE(grades->currentText(), u"所有"_s);
        QCOMPARE(grades->count(), 3);
        child<QTabWidget>(w.get(), u"pctmp"_s)->setCurrentIndex(page);
        if (!grade.isEmpty()) {
            grades->setCurrentText(grade);
            press(w.get(), u"btnSearch"_s);
        }
        const QString gridName = QStringList{u"dbgTmpA"_s, u"dbgTmpB"_s, u"dbgTmpC"_s}.at(page);
        auto *grid = child<QTableView>(w.get(), gridName);
        QStringList shown;
        for (const QString &r : rowTexts(grid)) {
            const QStringList cells = r.split(u'|');
            shown << cells.at(0) + u'|' + cells.at(2).mid(1) + u'|' +
                         cells.at(page == 0 ? 4 : 3).mid(1); // without the ￥
        }
        QCOMPARE(shown, rows);
        // The chart beside the grid names the rows in the grid's order.
        QStringList names;
        for (const QString &r : rowTexts(grid))
            names << r.section(u'|', 1, 1);
        QCOMPARE(child<BarChart>(w.get(), u"cht"_s + gridName.mid(3))->groups(), names);
        QVERIFY(prompts.texts().isEmpty());
    }
};

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
