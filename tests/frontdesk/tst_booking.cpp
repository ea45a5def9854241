#include "frontdesk/bookingops.h"
#include "frontdesk/tformcashservicetime.h"
#include "frontdesk/tformmcashservicetime.h"
#include "frontdesk/timetableprint.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/frontdesk/cashfixture.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/report.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace CashFixture;
using namespace ScreenKit;

namespace {

const QString Caption = u"系统提示"_s;
const QTime Ten(10, 0);

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

QDateTime at(const char *date, const QTime &time = Ten)
{
    return QDateTime(day(date), time);
}

// 张三 (course rate 80 %) on an open bill with one small-class line of 色彩 (60 a lesson, 48 after the
// rate), no lessons yet.
struct School
{
    explicit School(const QString &backend) : t(backend), db(t.db())
    {
        seed(db);
        s01 = course(db, u"S01"_s);
        bill = openFor(db, u"1001"_s);
        line = must(CashOps::addSmallCourseLine(db, bill, s01));
    }

    BookingOps::Booked book(const QDateTime &moment, const QString &room)
    {
        return BookingOps::bookLesson(db, bill.no, line, moment.date(), moment.time(), room);
    }

    TestDb t;
    TformDbMain &db;
    qint64 s01 = 0;
    CashOps::Bill bill;
    qint64 line = 0;
};

// "amount subtotal" of a course line.
QString lineState(TformDbMain &db, qint64 line)
{
    const QSqlRecord r =
        db.rows(u"select CCSAmount, CCSSubtotal from CCashService where CCSNO = ?"_s, {line}).first();
    return QString::number(r.value(0).toInt()) + u' ' + moneyOf(r.value(1)).toString();
}

// The lessons of a course as "yyyy-MM-dd HH:mm room teacher", void ones marked; a day column that
// disagrees with the moment is shown too.
QStringList lessons(TformDbMain &db, qint64 courseNo)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(u"select a.BSCDate, a.BSCTime, a.BSCRoom, e.BELCode, a.BSCUnuseful"
                 u" from BServiceCompose a left join BEmployeeList e on e.BELNO = a.BSCELNO"
                 u" where a.BSCSLNO = ? order by a.BSCTime, a.BSCNO"_s,
                 {courseNo})) {
        const QDateTime moment = readDateTime(r.value(1));
        QString s = moment.toString(u"yyyy-MM-dd HH:mm"_s) + u' ' + r.value(2).toString() + u' ' +
                    r.value(3).toString();
        if (r.value(4).toInt() != 0)
            s += u" void"_s;
        if (readDate(r.value(0)) != moment.date())
            s += u" on "_s + dbDate(readDate(r.value(0)));
        out << s;
    }
    return out;
}

// The bookings of a line as "yyyy-MM-dd HH:mm room", in time order.
QStringList booked(TformDbMain &db, qint64 line)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(u"select a.BSCTime, a.BSCRoom from CCashServiceTime t inner join BServiceCompose a"
                 u" on a.BSCNO = t.CCTSCNO where t.CCTCSNO = ? order by a.BSCTime, t.CCTNO"_s,
                 {line}))
        out << readDateTime(r.value(0)).toString(u"yyyy-MM-dd HH:mm"_s) + u' ' + r.value(1).toString();
    return out;
}

// Everything a booking action may write: bookings, lessons and every course line.
QString snapshot(TformDbMain &db)
{
    QStringList parts{QString::number(count(db, u"select count(*) from CCashServiceTime"_s)),
                      QString::number(count(db, u"select count(*) from BServiceCompose"_s))};
    for (const QSqlRecord &r : db.rows(u"select CCSNO from CCashService order by CCSNO"_s))
        parts << lineState(db, r.value(0).toLongLong());
    return parts.join(u" | "_s);
}

// A grid column as the operator sees it.
QStringList column(QWidget *screen, const QString &grid, int col)
{
    const QAbstractItemModel *m = child<QTableView>(screen, grid)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

// Printed text without blanks and the line breaks that wrapping puts in.
QString unwrapped(QString text)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.remove(blanks);
}

// The week used by the timetable queries, all taught by 李老师 (E02) unless said:
//   素描 P01 (public): 03-09, 03-16, 03-23 at 09:00 live, 03-10 void; 李四 bought it (one booking each,
//                      and a stray booking on the void record)
//   色彩 S01 (small):  03-05 00:00 unbooked; 03-11 10:00 in B2 booked by 张三 and 李四; 03-12 void;
//                      03-20 10:00 held by "nobody", booked by 张三; 03-31 23:59:59 and 04-01 00:00 booked
//                      by 张三
//   水彩 S02 (small, 王顾问 E01): 03-11 10:00
void buildTimetables(School &s)
{
    TformDbMain &db = s.db;
    const qint64 p01 = course(db, u"P01"_s);
    CashOps::Bill other = openFor(db, u"1002"_s, u"收银员乙"_s);
    must(CashOps::addPublicCourseLine(db, other, p01));
    const qint64 otherSmall = must(CashOps::addSmallCourseLine(db, other, s.s01));
    const qint64 voidP01 =
        key(db, u"select BSCNO from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 1"_s, {p01});
    db.exec(
        u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) values (?, 0, ?, ?, 32)"_s,
        {other.no, other.member, voidP01});

    addSession(db, s.s01, at("2024-03-05", QTime(0, 0)));
    QVERIFY(s.book(at("2024-03-11"), u"B2"_s).done);
    QVERIFY(BookingOps::bookLesson(db, other.no, otherSmall, day("2024-03-11"), Ten, u"B2"_s).done);
    addSession(db, s.s01, at("2024-03-12"), 1);
    const qint64 nobody =
        db.scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO)"
                  u" values (?, ?, ?, 'A1', 1) returning BSCNO"_s,
                  {s.s01, day("2024-03-20"), at("2024-03-20")})
            .toLongLong();
    db.exec(
        u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) values (?, ?, ?, ?, 48)"_s,
        {s.bill.no, s.line, s.bill.member, nobody});
    QVERIFY(s.book(at("2024-03-31", QTime(23, 59, 59)), u"A1"_s).done);
    QVERIFY(s.book(at("2024-04-01", QTime(0, 0)), u"A1"_s).done);

    db.exec(u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice,"
            u" BSLAmount, BSLSum, BSLLong, BSLCount, BSLRate, BSLRateType)"
            u" values ('S02', '水彩', 'SC', (select BSTNO from BServiceType), 1,"
            u" (select BELNO from BEmployeeList where BELCode = 'E01'), 70, 0, 0, 60, 6, 0, 0)"_s);
    addSession(db, course(db, u"S02"_s), at("2024-03-11"));
}

} // namespace

class TestBooking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init()
    {
        IniRecord = TIniRecord();
        IniRecord.UnitName = u"岚溪艺术学校"_s;
        QString dir = qEnvironmentVariable("ORVANE_SOURCE_DIR");
        dir = dir.isEmpty() ? QFileInfo(QFINDTESTDATA("../../report/ServiceTime.rmf")).absolutePath()
                            : dir + u"/report"_s;
        Report::setTemplateDir(dir);
    }
    void cleanup()
    {
        Report::setPreviewHandler({});
        Report::setTemplateDir({});
        noWindowLeft();
    }

    // One lesson at 2024-03-11 10:00: the course's live lesson at that moment is joined, else one is
    // made with the course's teacher and the typed room.
    void bookOne_data()
    {
        QTest::addColumn<QString>("existing"); // what is there at that moment already
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("joins");
        QTest::addColumn<QString>("refusal");
        struct Row
        {
            const char *name, *existing;
            QString room;
            bool joins;
            QString refusal;
        };
        const Row rows[] = {
            {"nothing there: a lesson is made", "", u"B2"_s, false, {}},
            {"live lesson in the same room is joined", "live", u"A1"_s, true, {}},
            {"live lesson in another room refuses", "live", u"B2"_s, false, BookingOps::RoomDiffers},
            {"void lesson is not joined", "void", u"A1"_s, false, {}},
            {"void lesson holds no room", "void", u"B2"_s, false, {}},
            {"another course's lesson is not joined", "other course", u"B2"_s, false, {}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.existing) << r.room << r.joins << r.refusal;
    }
    void bookOne()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, existing);
        QFETCH(QString, room);
        QFETCH(bool, joins);
        QFETCH(QString, refusal);
        School s(backend);
        TformDbMain &db = s.db;
        const QDateTime moment = at("2024-03-11");
        qint64 there = 0;
        if (existing == u"live"_s)
            there = addSession(db, s.s01, moment);
        else if (existing == u"void"_s)
            there = addSession(db, s.s01, moment, 1, u"旷工"_s);
        else if (existing == u"other course"_s)
            there = addSession(db, course(db, u"P01"_s), moment);
        const QString before = snapshot(db);
        const QStringList lessonsBefore = lessons(db, s.s01);

        const BookingOps::Booked out = s.book(moment, room);
        if (!refusal.isEmpty()) {
            QVERIFY(!out.done);
            QCOMPARE(out.refusal, refusal);
            QCOMPARE(snapshot(db), before);
            QCOMPARE(lessons(db, s.s01), lessonsBefore);
            return;
        }
        QVERIFY(out.done);
        QCOMPARE(out.count, 1);
        const QSqlRecord b =
            db.rows(u"select CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice from CCashServiceTime"
                    u" where CCTNO = ?"_s,
                    {out.key})
                .first();
        QCOMPARE(b.value(0).toString(), s.bill.no);
        QCOMPARE(b.value(1).toLongLong(), s.line);
        QCOMPARE(b.value(2).toLongLong(), member(db, u"1001"_s));
        QCOMPARE(moneyOf(b.value(4)), money("48"));
        QCOMPARE(lineState(db, s.line), u"1 48"_s);
        if (joins) {
            QCOMPARE(b.value(3).toLongLong(), there);
            QCOMPARE(lessons(db, s.s01), lessonsBefore);
        } else {
            QVERIFY(b.value(3).toLongLong() != there);
            QStringList expected = lessonsBefore;
            expected << u"2024-03-11 10:00 "_s + room + u" E02"_s;
            expected.sort();
            QStringList now = lessons(db, s.s01);
            now.sort();
            QCOMPARE(now, expected);
            QCOMPARE(count(db, u"select BSCUnuseful from BServiceCompose where BSCNO = ?"_s, {b.value(3)}),
                     0);
        }
    }

    // The line's lessons and amount follow every booking and removal, exactly; its bookings carry the
    // discounted lesson price, and the bill's other course lines do not move.
    void lineFollowsBookings_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("lessonPrice");
        QTest::addColumn<QStringList>("subtotals"); // after 1, 2 and 3 bookings, then one removed
        struct Row
        {
            const char *name, *price, *discount, *lesson;
            QStringList subtotals;
        };
        const Row rows[] = {
            {"grade rate", "60", "80", "48", {u"48"_s, u"96"_s, u"144"_s, u"96"_s}},
            {"above full price", "60", "120", "72", {u"72"_s, u"144"_s, u"216"_s, u"144"_s}},
            {"exact to four places",
             "60",
             "33.33",
             "19.998",
             {u"19.998"_s, u"39.996"_s, u"59.994"_s, u"39.996"_s}},
            {"ties go to even", "10.0001", "50", "5", {u"5"_s, u"10.0001"_s, u"15.0002"_s, u"10.0001"_s}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.price) << QString::fromLatin1(r.discount)
                                  << QString::fromLatin1(r.lesson) << r.subtotals;
    }
    void lineFollowsBookings()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, lessonPrice);
        QFETCH(QStringList, subtotals);
        School s(backend);
        TformDbMain &db = s.db;
        const qint64 publicLine = must(CashOps::addPublicCourseLine(db, s.bill, course(db, u"P01"_s)));
        const qint64 otherSmall = must(CashOps::addSmallCourseLine(db, s.bill, s.s01));
        db.exec(u"update CCashService set CCSPrice = ? where CCSNO = ?"_s, {*Money::parse(price), s.line});
        must(CashOps::changeCourseDiscount(db, s.bill, s.line, discount));

        QList<qint64> keys;
        const QList<QDateTime> moments{at("2024-03-11"), at("2024-03-11"), at("2024-03-12")};
        for (int i = 0; i < moments.size(); ++i) {
            const BookingOps::Booked out = s.book(moments.at(i), u"A1"_s);
            QVERIFY(out.done);
            keys << out.key.toLongLong();
            QCOMPARE(lineState(db, s.line), QString::number(i + 1) + u' ' + subtotals.at(i));
        }
        // The same lesson twice is two bookings of one lesson.
        QCOMPARE(lessons(db, s.s01),
                 (QStringList{u"2024-03-11 10:00 A1 E02"_s, u"2024-03-12 10:00 A1 E02"_s}));
        for (const QSqlRecord &r :
             db.rows(u"select CCTPrice from CCashServiceTime where CCTCSNO = ?"_s, {s.line}))
            QCOMPARE(moneyOf(r.value(0)).toString(), lessonPrice);

        const BookingOps::Booked removed = BookingOps::removeBooking(db, s.bill.no, s.line, keys.first());
        QVERIFY(removed.done);
        QCOMPARE(lineState(db, s.line), u"2 "_s + subtotals.at(3));
        // The other booking keeps the lesson.
        QCOMPARE(booked(db, s.line), (QStringList{u"2024-03-11 10:00 A1"_s, u"2024-03-12 10:00 A1"_s}));
        QCOMPARE(lessons(db, s.s01).size(), 2);

        QCOMPARE(lineState(db, publicLine), u"3 96"_s);
        QCOMPARE(lineState(db, otherSmall), u"0 0"_s);
        QCOMPARE(CashOps::readTotals(db, s.bill.no).discounted, money("96") + *Money::parse(subtotals.at(3)));
    }

    // A series from 2024-03-11 at 10:00: exactly start, start + interval, ... count lessons, all or none.
    void bookSeries_data()
    {
        QTest::addColumn<QStringList>("existing"); // lessons of the course in room A1: "date" or "date void"
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("dates");
        struct Row
        {
            const char *name;
            QStringList existing;
            QString room;
            int interval, count;
            QString refusal;
            QStringList dates;
        };
        const QStringList weekly{u"2024-03-11"_s, u"2024-03-18"_s, u"2024-03-25"_s};
        const Row rows[] = {
            {"weekly from the start date", {}, u"B2"_s, 7, 3, {}, weekly},
            {"a single lesson", {}, u"B2"_s, 5, 1, {}, {u"2024-03-11"_s}},
            {"lessons in the same room are joined",
             {u"2024-03-12"_s},
             u"A1"_s,
             1,
             3,
             {},
             {u"2024-03-11"_s, u"2024-03-12"_s, u"2024-03-13"_s}},
            {"clash on the start date", {u"2024-03-11"_s}, u"B2"_s, 7, 3, BookingOps::SeriesRoomDiffers, {}},
            {"clash on the last date", {u"2024-03-25"_s}, u"B2"_s, 7, 3, BookingOps::SeriesRoomDiffers, {}},
            {"one interval after the last date is no clash", {u"2024-04-01"_s}, u"B2"_s, 7, 3, {}, weekly},
            {"one interval before the start is no clash", {u"2024-03-04"_s}, u"B2"_s, 7, 3, {}, weekly},
            {"a void lesson is no clash", {u"2024-03-18 void"_s}, u"B2"_s, 7, 3, {}, weekly},
            {"interval 0", {}, u"B2"_s, 0, 3, BookingOps::SeriesIncomplete, {}},
            {"count 0", {}, u"B2"_s, 7, 0, BookingOps::SeriesIncomplete, {}},
            {"negative interval", {}, u"B2"_s, -7, 3, BookingOps::SeriesIncomplete, {}},
            {"negative count", {}, u"B2"_s, 7, -1, BookingOps::SeriesIncomplete, {}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.existing << r.room << r.interval << r.count << r.refusal << r.dates;
    }
    void bookSeries()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, existing);
        QFETCH(QString, room);
        QFETCH(int, interval);
        QFETCH(int, count);
        QFETCH(QString, refusal);
        QFETCH(QStringList, dates);
        School s(backend);
        TformDbMain &db = s.db;
        QStringList liveBefore;
        for (const QString &e : existing) {
            const bool isVoid = e.endsWith(u" void"_s);
            addSession(db, s.s01, QDateTime(QDate::fromString(e.left(10), Qt::ISODate), Ten), isVoid ? 1 : 0,
                       isVoid ? QVariant(u"旷工"_s) : QVariant(QMetaType::fromType<QString>()));
            if (!isVoid)
                liveBefore << e;
        }
        const QString before = snapshot(db);
        const QStringList lessonsBefore = lessons(db, s.s01);

        const BookingOps::Booked out =
            BookingOps::bookSeries(db, s.bill.no, s.line, day("2024-03-11"), Ten, room, interval, count);
        if (!refusal.isEmpty()) {
            QVERIFY(!out.done);
            QCOMPARE(out.refusal, refusal);
            QCOMPARE(snapshot(db), before);
            QCOMPARE(lessons(db, s.s01), lessonsBefore);
            return;
        }
        QVERIFY(out.done);
        QCOMPARE(out.count, dates.size());
        QStringList expected;
        int joined = 0;
        for (const QString &d : dates) {
            expected << d + u" 10:00 "_s + room;
            joined += liveBefore.contains(d) ? 1 : 0;
        }
        QCOMPARE(booked(db, s.line), expected);
        QCOMPARE(lineState(db, s.line),
                 QString::number(dates.size()) + u' ' + (money("48") * dates.size()).toString());
        QCOMPARE(lessons(db, s.s01).size(), lessonsBefore.size() + dates.size() - joined);
        // The lessons that were there are left as they were.
        for (const QString &l : lessonsBefore)
            QVERIFY2(lessons(db, s.s01).contains(l), qPrintable(l));
        QCOMPARE(out.key.toLongLong(),
                 key(db, u"select max(CCTNO) from CCashServiceTime where CCTCSNO = ?"_s, {s.line}));
    }

    // Removing a booking takes a lesson off the line; the lesson goes with its last booking unless
    // attendance history hangs on it.
    void removal_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("lessonStays");
        struct Row
        {
            const char *name, *state;
            bool stays;
        };
        const Row rows[] = {
            {"last booking takes the lesson", "", false},
            {"another student keeps the lesson", "other student", true},
            {"teacher signed in", "signed in", true},
            {"void record stays", "void", true},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.state) << r.stays;
    }
    void removal()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, state);
        QFETCH(bool, lessonStays);
        School s(backend);
        TformDbMain &db = s.db;
        const BookingOps::Booked mine = s.book(at("2024-03-11"), u"A1"_s);
        QVERIFY(mine.done);
        QVERIFY(s.book(at("2024-03-12"), u"A1"_s).done);
        const qint64 lesson = key(db, u"select CCTSCNO from CCashServiceTime where CCTNO = ?"_s, {mine.key});
        qint64 theirs = 0;
        if (state == u"other student"_s) {
            CashOps::Bill other = openFor(db, u"1002"_s);
            const qint64 otherLine = must(CashOps::addSmallCourseLine(db, other, s.s01));
            theirs = BookingOps::bookLesson(db, other.no, otherLine, day("2024-03-11"), Ten, u"A1"_s)
                         .key.toLongLong();
            QVERIFY(theirs > 0);
        } else if (state == u"signed in"_s) {
            db.exec(u"update BServiceCompose set BSCDutyTime = ?, BSCAssess = '正常' where BSCNO = ?"_s,
                    {at("2024-03-11", QTime(9, 55)), lesson});
        } else if (state == u"void"_s) {
            db.exec(u"update BServiceCompose set BSCUnuseful = 1 where BSCNO = ?"_s, {lesson});
        }
        QCOMPARE(lineState(db, s.line), u"2 96"_s);

        const BookingOps::Booked out =
            BookingOps::removeBooking(db, s.bill.no, s.line, mine.key.toLongLong());
        QVERIFY(out.done);
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime where CCTNO = ?"_s, {mine.key}), 0);
        QCOMPARE(booked(db, s.line), QStringList{u"2024-03-12 10:00 A1"_s});
        QCOMPARE(lineState(db, s.line), u"1 48"_s);
        QCOMPARE(count(db, u"select count(*) from BServiceCompose where BSCNO = ?"_s, {lesson}),
                 lessonStays ? 1 : 0);
        if (theirs)
            QCOMPARE(count(db, u"select CCTSCNO from CCashServiceTime where CCTNO = ?"_s, {theirs}), lesson);

        // Gone already, or not of this line: refused, nothing moves.
        const QString before = snapshot(db);
        QCOMPARE(BookingOps::removeBooking(db, s.bill.no, s.line, mine.key.toLongLong()).refusal,
                 BookingOps::BookingGone);
        if (theirs)
            QCOMPARE(BookingOps::removeBooking(db, s.bill.no, s.line, theirs).refusal,
                     BookingOps::BookingGone);
        QCOMPARE(snapshot(db), before);
    }

    // Lines whose lessons can no longer change are refused by every booking action, the dialog too.
    void closedLines_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"settled bill", "settled line", "deleted line", "public class", "other bill"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void closedLines()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, how);
        School s(backend);
        TformDbMain &db = s.db;
        ScriptedPrompts prompts;
        const BookingOps::Booked first = s.book(at("2024-03-11"), u"A1"_s);
        QVERIFY(first.done);
        QString billNo = s.bill.no;
        qint64 line = s.line;
        qint64 booking = first.key.toLongLong();
        if (how == u"settled bill"_s) {
            db.exec(u"update CCashMain set CCMEnd = 1 where CCMNO = ?"_s, {billNo});
        } else if (how == u"settled line"_s) {
            db.exec(u"update CCashService set CCSEnd = 1 where CCSNO = ?"_s, {line});
        } else if (how == u"deleted line"_s) {
            must(CashOps::deleteCourseLine(db, s.bill, line));
        } else if (how == u"public class"_s) {
            line = must(CashOps::addPublicCourseLine(db, s.bill, course(db, u"P01"_s)));
            booking = key(db, u"select min(CCTNO) from CCashServiceTime where CCTCSNO = ?"_s, {line});
        } else if (how == u"other bill"_s) {
            billNo = openFor(db, u"1002"_s).no;
        }
        const QString before = snapshot(db);

        QCOMPARE(BookingOps::bookLesson(db, billNo, line, day("2024-03-12"), Ten, u"A1"_s).refusal,
                 BookingOps::LineNotOpen);
        QCOMPARE(BookingOps::bookSeries(db, billNo, line, day("2024-03-12"), Ten, u"A1"_s, 7, 2).refusal,
                 BookingOps::LineNotOpen);
        QCOMPARE(BookingOps::removeBooking(db, billNo, line, booking).refusal, BookingOps::LineNotOpen);
        QCOMPARE(snapshot(db), before);

        bool opened = false;
        whenModal([&](QDialog *d) {
            opened = true;
            d->reject();
        });
        QVERIFY(!TformCashServiceTime::design(nullptr, db, billNo, int(line)));
        QVERIFY(!opened);
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QCOMPARE(prompts.shown().first().caption, Caption);
        QCOMPARE(prompts.shown().first().text, BookingOps::LineNotOpen);
    }

    // The teacher's lessons with their bookings against the plan: live ones only, over a half-open
    // period (the dialog passes the day after its end date).
    void teacherSessions_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("course");
        QTest::addColumn<QStringList>("rows");
        struct Row
        {
            const char *name, *first, *last, *course;
            QStringList rows;
        };
        const QString nobodys = u"2024-03-20 10:00:00 三 色彩 A1 1/10"_s;
        const Row rows[] = {
            {"the month, every course",
             "2024-03-05",
             "2024-03-31",
             "",
             {u"2024-03-05 00:00:00 二 色彩 A1 0/10"_s, u"2024-03-09 09:00:00 六 素描 A1 1/10"_s,
              u"2024-03-11 10:00:00 一 色彩 B2 2/10"_s, u"2024-03-16 09:00:00 六 素描 A1 1/10"_s, nobodys,
              u"2024-03-23 09:00:00 六 素描 A1 1/10"_s, u"2024-03-31 23:59:59 日 色彩 A1 1/10"_s}},
            {"one course",
             "2024-03-05",
             "2024-03-31",
             "S01",
             {u"2024-03-05 00:00:00 二 色彩 A1 0/10"_s, u"2024-03-11 10:00:00 一 色彩 B2 2/10"_s, nobodys,
              u"2024-03-31 23:59:59 日 色彩 A1 1/10"_s}},
            {"the last day whole",
             "2024-03-31",
             "2024-03-31",
             "",
             {u"2024-03-31 23:59:59 日 色彩 A1 1/10"_s}},
            {"the next day alone",
             "2024-04-01",
             "2024-04-01",
             "",
             {u"2024-04-01 00:00:00 一 色彩 A1 1/10"_s}},
            {"a day without lessons", "2024-03-10", "2024-03-10", "", {}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << day(r.first) << day(r.last) << QString::fromLatin1(r.course) << r.rows;
    }
    void teacherSessions()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, course);
        School s(backend);
        buildTimetables(s);
        const qint64 courseNo = course.isEmpty() ? 0 : CashFixture::course(s.db, course);
        QStringList shown;
        for (const QSqlRecord &r :
             BookingOps::teacherSessions(s.db, staff(s.db, u"E02"_s), first, last.addDays(1), courseNo))
            shown << dbDateTime(readDateTime(r.value(u"BSCTime"_s))) + u' ' +
                         r.value(u"SCWeek"_s).toString() + u' ' + r.value(u"BSLName"_s).toString() + u' ' +
                         r.value(u"BSCRoom"_s).toString() + u' ' + r.value(u"SL"_s).toString() + u'/' +
                         r.value(u"BSLCount"_s).toString();
        QTEST(shown, "rows");
    }

    // The students' booked lessons: live ones only, never those of the reserved "nobody", of one card
    // when given, over a half-open period.
    void studentTimetable_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("rows");
        struct Row
        {
            const char *name, *first, *last;
            QString card;
            QStringList rows;
        };
        const Row rows[] = {
            {"every student",
             "2024-03-01",
             "2024-03-31",
             {},
             {u"1002 李四 2024-03-09 09:00:00 素描 李老师 A1"_s,
              u"1001 张三 2024-03-11 10:00:00 色彩 李老师 B2"_s,
              u"1002 李四 2024-03-11 10:00:00 色彩 李老师 B2"_s,
              u"1002 李四 2024-03-16 09:00:00 素描 李老师 A1"_s,
              u"1002 李四 2024-03-23 09:00:00 素描 李老师 A1"_s,
              u"1001 张三 2024-03-31 23:59:59 色彩 李老师 A1"_s}},
            {"one card",
             "2024-03-01",
             "2024-03-31",
             u"1001"_s,
             {u"1001 张三 2024-03-11 10:00:00 色彩 李老师 B2"_s,
              u"1001 张三 2024-03-31 23:59:59 色彩 李老师 A1"_s}},
            {"the next day alone",
             "2024-04-01",
             "2024-04-01",
             u"1001"_s,
             {u"1001 张三 2024-04-01 00:00:00 色彩 李老师 A1"_s}},
            {"unknown card", "2024-03-01", "2024-04-30", u"9999"_s, {}},
            {"card typed as a statement", "2024-03-01", "2024-04-30", u"1001' or '1'='1"_s, {}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << day(r.first) << day(r.last) << r.card << r.rows;
    }
    void studentTimetable()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, card);
        School s(backend);
        buildTimetables(s);
        const BookingOps::Statement st = BookingOps::studentTimetable(first, last.addDays(1), card);
        QStringList shown;
        for (const QSqlRecord &r : s.db.rows(st.sql, st.params))
            shown << r.value(u"BMLCardNO"_s).toString() + u' ' + r.value(u"BMLName"_s).toString() + u' ' +
                         dbDateTime(readDateTime(r.value(u"BSCTime"_s))) + u' ' +
                         r.value(u"BSLName"_s).toString() + u' ' + r.value(u"BELName"_s).toString() + u' ' +
                         r.value(u"BSCRoom"_s).toString();
        QTEST(shown, "rows");
    }

    // The dialog as the front desk uses it: one lesson, a refused room, a series, a removal.
    void designDialog()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        TformDbMain &db = s.db;
        ScriptedPrompts prompts;
        // 李四 is booked into 色彩 tomorrow at 09:00 in A1.
        CashOps::Bill other = openFor(db, u"1002"_s);
        const qint64 otherLine = must(CashOps::addSmallCourseLine(db, other, s.s01));
        QVERIFY(
            BookingOps::bookLesson(db, other.no, otherLine, day("2024-03-06"), QTime(9, 0), u"A1"_s).done);

        // Opened through the cashier's entry and left at once: nothing changed.
        QString opened;
        whenModal([&](QDialog *d) {
            opened = d->windowTitle();
            if (qobject_cast<TformCashServiceTime *>(d))
                press(d, u"btnBack"_s);
            else
                d->reject();
        });
        QVERIFY(!TformCashServiceTime::design(nullptr, db, s.bill.no, int(s.line)));
        QCOMPARE(opened, u"小班课程学员时间表"_s);

        TformCashServiceTime dlg(db, *BookingOps::loadLine(db, s.bill.no, s.line));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), u"小班课程学员时间表"_s);
        QCOMPARE(child<QGroupBox>(&dlg, u"grp1"_s)->title(), u"李老师授课时间安排参考"_s);
        QCOMPARE(child<QGroupBox>(&dlg, u"grp2"_s)->title(), u"张三上课时间表设计"_s);
        QCOMPARE(child<QLabel>(&dlg, u"lblCourseName"_s)->text(), u"色彩"_s);
        QCOMPARE(child<QDateEdit>(&dlg, u"dtpDateBegin"_s)->date(), day("2024-03-05"));
        QCOMPARE(child<QDateEdit>(&dlg, u"dtpDateEnd"_s)->date(), day("2024-04-04"));
        QCOMPARE(child<QDateEdit>(&dlg, u"dtpBSCDate"_s)->date(), day("2024-03-05"));
        QCOMPARE(child<QTimeEdit>(&dlg, u"dtpBSCTime"_s)->time(), QTime(9, 0));
        QVERIFY(!child<QPushButton>(&dlg, u"btnSave"_s)->isVisible());
        auto *tabs = child<QTabWidget>(&dlg, u"PageControl1"_s);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), u"课程时间表"_s);
        // The teacher's lessons: 素描 on Saturdays and 李四's 色彩 lesson, with bookings against plan.
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 0),
                 (QStringList{u"2024-03-06 09:00:00"_s, u"2024-03-09 09:00:00"_s, u"2024-03-16 09:00:00"_s,
                              u"2024-03-23 09:00:00"_s}));
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 1), (QStringList{u"三"_s, u"六"_s, u"六"_s, u"六"_s}));
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 4), (QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 5), (QStringList{u"10"_s, u"10"_s, u"10"_s, u"10"_s}));
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 0), QStringList());

        // Join 李四's lesson.
        child<QDateEdit>(&dlg, u"dtpBSCDate"_s)->setDate(day("2024-03-06"));
        auto *room = child<QLineEdit>(&dlg, u"edtBSCRoom"_s);
        retype(room, u"A1"_s);
        press(&dlg, u"btnSAdd"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 0), QStringList{u"2024-03-06 09:00:00"_s});
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 1), QStringList{u"三"_s});
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 2), QStringList{u"A1"_s});
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 4).first(), u"2"_s);
        QCOMPARE(lineState(db, s.line), u"1 48"_s);
        QVERIFY(dlg.changed());

        // Another room for the same lesson: the warning, and nothing booked.
        retype(room, u"B2"_s);
        press(&dlg, u"btnSAdd"_s);
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QCOMPARE(prompts.shown().first().caption, Caption);
        QCOMPARE(prompts.shown().first().text, BookingOps::RoomDiffers);
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 0).size(), 1);
        QCOMPARE(lineState(db, s.line), u"1 48"_s);

        // A series needs its interval and count.
        prompts.clear();
        typeText(child<QLineEdit>(&dlg, u"edtJS"_s), u"2"_s);
        press(&dlg, u"btnAddP"_s);
        QCOMPARE(prompts.texts(), QStringList{BookingOps::SeriesIncomplete});
        prompts.clear();
        typeText(child<QLineEdit>(&dlg, u"edtJG"_s), u"a7"_s); // digits only
        QCOMPARE(child<QLineEdit>(&dlg, u"edtJG"_s)->text(), u"7"_s);
        child<QDateEdit>(&dlg, u"dtpBSCDate"_s)->setDate(day("2024-03-07"));
        press(&dlg, u"btnAddP"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 0),
                 (QStringList{u"2024-03-06 09:00:00"_s, u"2024-03-07 09:00:00"_s, u"2024-03-14 09:00:00"_s}));
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 2), (QStringList{u"A1"_s, u"B2"_s, u"B2"_s}));
        QCOMPARE(lineState(db, s.line), u"3 144"_s);

        // Only this course in the teacher's grid.
        child<QRadioButton>(&dlg, u"rbCourse"_s)->setChecked(true);
        press(&dlg, u"btnFind"_s);
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 0),
                 (QStringList{u"2024-03-06 09:00:00"_s, u"2024-03-07 09:00:00"_s, u"2024-03-14 09:00:00"_s}));
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 4), (QStringList{u"2"_s, u"1"_s, u"1"_s}));

        // Removing the shared lesson's booking keeps the lesson for 李四.
        auto *grid = child<QTableView>(&dlg, u"dbgStudent"_s);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        press(&dlg, u"btnSDel"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(column(&dlg, u"dbgStudent"_s, 0),
                 (QStringList{u"2024-03-07 09:00:00"_s, u"2024-03-14 09:00:00"_s}));
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 4), (QStringList{u"1"_s, u"1"_s, u"1"_s}));
        QCOMPARE(lineState(db, s.line), u"2 96"_s);
        // Removing one of its own lessons takes that lesson away.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        press(&dlg, u"btnSDel"_s);
        QCOMPARE(column(&dlg, u"dbgTeacher"_s, 0),
                 (QStringList{u"2024-03-06 09:00:00"_s, u"2024-03-07 09:00:00"_s}));
        QCOMPARE(lineState(db, s.line), u"1 48"_s);
        QCOMPARE(prompts.texts(), QStringList());
        press(&dlg, u"btnBack"_s);
        QVERIFY(!dlg.isVisible());
    }

    // The student timetable opens on today's lessons and searches by card over a period.
    void studentTimetableScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        buildTimetables(s);
        QVERIFY(s.book(at("2024-03-05", QTime(18, 0)), u"C3"_s).done);
        ScriptedPrompts prompts;
        QPointer<TformMCashServiceTime> screen = new TformMCashServiceTime;
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QCOMPARE(screen->windowTitle(), u"学员课程表"_s);
        QCOMPARE(child<QTabWidget>(screen, u"pctmp"_s)->tabText(0), u"学员课程表"_s);
        QCOMPARE(child<QDateEdit>(screen, u"dtBegin"_s)->date(), day("2024-03-05"));
        QCOMPARE(child<QDateEdit>(screen, u"dtEnd"_s)->date(), day("2024-03-05"));
        QCOMPARE(column(screen, u"dbgTmpA"_s, 0), QStringList{u"1001"_s});
        QCOMPARE(column(screen, u"dbgTmpA"_s, 6), QStringList{u"2024-03-05 18:00:00"_s});
        QCOMPARE(column(screen, u"dbgTmpA"_s, 7), QStringList{u"C3"_s});

        child<QDateEdit>(screen, u"dtEnd"_s)->setDate(day("2024-03-31"));
        typeText(child<QLineEdit>(screen, u"edtName"_s), u"1002"_s);
        press(screen, u"btnSearch"_s);
        QCOMPARE(column(screen, u"dbgTmpA"_s, 6),
                 (QStringList{u"2024-03-09 09:00:00"_s, u"2024-03-11 10:00:00"_s, u"2024-03-16 09:00:00"_s,
                              u"2024-03-23 09:00:00"_s}));
        QCOMPARE(column(screen, u"dbgTmpA"_s, 1), QStringList(4, u"李四"_s));
        QCOMPARE(column(screen, u"dbgTmpA"_s, 2), QStringList(4, u"李老师"_s));
        QCOMPARE(column(screen, u"dbgTmpA"_s, 3), QStringList(4, u"美术"_s));
        QCOMPARE(column(screen, u"dbgTmpA"_s, 5), (QStringList{u"素描"_s, u"色彩"_s, u"素描"_s, u"素描"_s}));
        const FooterGrid *footer = screen->findChild<FooterGrid *>();
        QCOMPARE(footer->text(0), u"合计："_s);
        QCOMPARE(footer->text(1), u"4"_s);
        QCOMPARE(footer->text(2), u"4"_s);
        QVERIFY(prompts.shown().isEmpty());
        screen->close();
        QTRY_VERIFY(screen.isNull());
    }

    // Printed timetables: a small-class line prints its bookings, a public-class line every live lesson
    // of its course.
    void printTimetable()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        TformDbMain &db = s.db;
        ScriptedPrompts prompts;
        QList<Report::Document> previewed;
        Report::setPreviewHandler([&](const Report::Document &doc) { previewed << doc; });

        // Nothing of either kind on the bill yet.
        db.exec(u"delete from CCashService where CCSNO = ?"_s, {s.line});
        QVERIFY(!::printTimetable(nullptr, db, s.bill.no, 0, true));
        QVERIFY(!::printTimetable(nullptr, db, s.bill.no, 0, false));
        QCOMPARE(prompts.texts(), (QStringList{BookingOps::NothingToPrint, BookingOps::NothingToPrint}));
        QCOMPARE(prompts.shown().first().caption, Caption);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        QVERIFY(previewed.isEmpty());
        prompts.clear();

        s.line = must(CashOps::addSmallCourseLine(db, s.bill, s.s01));
        QVERIFY(BookingOps::bookSeries(db, s.bill.no, s.line, day("2024-03-11"), Ten, u"B2"_s, 7, 2).done);
        // Someone else's lesson of the same course is not on this timetable.
        CashOps::Bill other = openFor(db, u"1002"_s);
        const qint64 otherLine = must(CashOps::addSmallCourseLine(db, other, s.s01));
        QVERIFY(BookingOps::bookLesson(db, other.no, otherLine, day("2024-03-12"), Ten, u"B2"_s).done);
        const qint64 publicLine = must(CashOps::addPublicCourseLine(db, s.bill, course(db, u"P01"_s)));

        QVERIFY(::printTimetable(nullptr, db, s.bill.no, int(s.line), true));
        QCOMPARE(previewed.size(), 1);
        QString text = unwrapped(previewed.last().plainText());
        QCOMPARE(previewed.last().name, u"ServiceTime.rmf"_s);
        QVERIFY2(text.contains(u"岚溪艺术学校"_s), qPrintable(text));
        QVERIFY2(text.contains(u"课程：色彩教师：李老师每节：90分钟"_s), qPrintable(text));
        QVERIFY2(text.contains(u"2024-03-1110:00一B22024-03-1810:00一B2共2节课"_s), qPrintable(text));

        QVERIFY(::printTimetable(nullptr, db, s.bill.no, int(publicLine), false));
        QCOMPARE(previewed.size(), 2);
        text = unwrapped(previewed.last().plainText());
        QVERIFY2(text.contains(u"课程：素描教师：李老师"_s), qPrintable(text));
        QVERIFY2(
            text.contains(u"2024-03-0909:00星期六A12024-03-1609:00星期六A12024-03-2309:00星期六A1共3节课"_s),
            qPrintable(text));

        // A line of the other kind is nothing to print.
        QVERIFY(!::printTimetable(nullptr, db, s.bill.no, int(publicLine), true));
        QCOMPARE(prompts.texts(), QStringList{BookingOps::NothingToPrint});
        QCOMPARE(previewed.size(), 2);
    }

    // Two workstations at the same lesson at once: a booking waits for the other workstation's pending
    // booking or removal of the course's lessons, then joins the lesson it made or makes the one it
    // removed, so there is neither a second lesson nor a booking of a lesson that is gone.
    void simultaneousBookings_data()
    {
        QTest::addColumn<QString>("pending");
        for (const char *what : {"book", "remove"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void simultaneousBookings()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, pending);
        School s(backend);
        TformDbMain &db = s.db;
        CashOps::Bill other = openFor(db, u"1002"_s, u"收银员乙"_s);
        const qint64 otherLine = must(CashOps::addSmallCourseLine(db, other, s.s01));
        qint64 theirs = 0;
        if (pending == u"remove"_s)
            theirs = BookingOps::bookLesson(db, other.no, otherLine, day("2024-03-11"), Ten, u"A1"_s)
                         .key.toLongLong();

        // The other workstation has booked (or removed its booking) and not yet committed.
        std::unique_ptr<TformDbMain> there = s.t.connectAgain();
        auto tx = std::make_unique<Transaction>(*there);
        if (theirs)
            QVERIFY(BookingOps::removeBooking(*there, other.no, otherLine, theirs).done);
        else
            QVERIFY(
                BookingOps::bookLesson(*there, other.no, otherLine, day("2024-03-11"), Ten, u"A1"_s).done);

        BookingOps::Booked mine;
        QString failure;
        std::unique_ptr<QThread> here(QThread::create([&] {
            try {
                std::unique_ptr<TformDbMain> own = s.t.connectAgain();
                mine = BookingOps::bookLesson(*own, s.bill.no, s.line, day("2024-03-11"), Ten, u"A1"_s);
            } catch (const DbError &e) {
                failure = e.message();
            }
        }));
        const auto join = qScopeGuard([&] {
            tx.reset();
            here->wait();
        });
        here->start();
        QVERIFY2(!here->wait(500), "the booking did not wait for the other workstation");
        tx->commit();
        QVERIFY(here->wait(20000));
        QCOMPARE(failure, QString());
        QVERIFY(mine.done);
        QCOMPARE(lessons(db, s.s01), QStringList{u"2024-03-11 10:00 A1 E02"_s});
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime t inner join BServiceCompose a"
                           u" on a.BSCNO = t.CCTSCNO"_s),
                 theirs ? 1 : 2);
        QCOMPARE(count(db, u"select count(*) from CCashServiceTime"_s), theirs ? 1 : 2);
    }

    // A failure part-way through a booking action leaves nothing of it behind.
    void failureWritesNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        School s(backend);
        TformDbMain &db = s.db;
        const BookingOps::Booked kept = s.book(at("2024-03-11"), u"A1"_s);
        QVERIFY(kept.done);
        refuse(s.t, u"update"_s, u"CCashService"_s);
        const QString before = snapshot(db);
        QVERIFY_THROWS_EXCEPTION(DbError, s.book(at("2024-03-12"), u"A1"_s));
        QCOMPARE(snapshot(db), before);
        QVERIFY_THROWS_EXCEPTION(
            DbError, BookingOps::bookSeries(db, s.bill.no, s.line, day("2024-03-12"), Ten, u"A1"_s, 7, 3));
        QCOMPARE(snapshot(db), before);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 BookingOps::removeBooking(db, s.bill.no, s.line, kept.key.toLongLong()));
        QCOMPARE(snapshot(db), before);
        QCOMPARE(booked(db, s.line), QStringList{u"2024-03-11 10:00 A1"_s});
    }
};

QTEST_MAIN(TestBooking)
#include "tst_booking.moc"
