// The front desk's actions on years of data: a card swipe, adding a line, booking a lesson, a recharge,
// a registration with a course, a term's public class, settling a bill, and the timetable queries.
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "cards/cardops.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/cashops.h"
#include "frontdesk/courseops.h"
#include "frontdesk/paymentcalc.h"
#include "frontdesk/settlementops.h"
#include "frontdesk/timetableops.h"
#include "students/cardfundops.h"
#include "students/registrationops.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void must(bool done, const QString &what)
{
    if (!done)
        qFatal("%s refused", qPrintable(what));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args =
        BenchDatabase::arguments(app.arguments(), u"The front desk's actions on years of data."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const DataSize size = bench.size();
    const QDate lastDay = bench.lastDay();
    QRandomGenerator rng(11);
    const Floor floor = measureFloor(db, out);
    const QString cashier = u"收银员"_s;

    // The front desk sells the public classes of the coming term. The school puts them on sale four
    // weeks before the term; before that, one is added here (untimed), as the office would, copying
    // the last term's latest class: 16 weekly lessons from the first Saturday of March.
    auto latest = [&](int form) {
        return db.rows(u"select BSLNO, BSLELNO, BSLType, BSLPrice, BSLRate, BSLRateType from BServiceList"
                       u" where BSLForm = ? order by BSLCode desc limit 1"_s,
                       {form});
    };
    QList<QSqlRecord> termCourse = latest(0);
    const qint64 lastTerm = termCourse.first().value(0).toLongLong();
    if (db.scalar(u"select count(*) from BServiceCompose where BSCSLNO = ? and BSCTime < ?"_s,
                  {lastTerm, QDateTime(lastDay.addDays(1), QTime(0, 0))})
            .toInt() > 0) {
        const QSqlRecord &c = termCourse.first();
        QDate start(lastDay.year() + 1, 3, 1);
        while (start.dayOfWeek() != 6)
            start = start.addDays(1);
        CourseOps::CourseForm f;
        f.code = u"P%1001"_s.arg(start.toString(u"yyMM"_s));
        f.name = u"公共班%1"_s.arg(start.toString(u"yyyy年M月"_s));
        f.spelling = u"GGB"_s;
        f.type = c.value(2).toLongLong();
        f.price = Money::fromVariant(c.value(3)).toString();
        f.minutes = u"90"_s;
        f.count = u"30"_s;
        f.teacher = c.value(1).toLongLong();
        f.rateKind = c.value(5).toInt();
        f.rate = Money::fromVariant(c.value(4)).toString();
        QList<CourseOps::Session> lessons;
        for (int l = 0; l < 16; ++l)
            lessons.append({start.addDays(7 * l), QTime(9, 0), u"多功能厅1"_s, {}});
        const Outcome added = CourseOps::savePublicCourse(db, 0, f, lessons);
        if (!added.done)
            qFatal("coming term refused: %s", qPrintable(added.refusal));
        termCourse = latest(0);
    }
    const QList<QSqlRecord> smallCourse = latest(1);
    const qint64 publicCourse = termCourse.first().value(0).toLongLong();
    const qint64 small = smallCourse.first().value(0).toLongLong();
    const int publicSessions =
        db.scalar(u"select count(*) from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"_s,
                  {publicCourse})
            .toInt();

    measure(out, db, floor, u"Swipe: find the buyer by card"_s, 1000, 0,
            [&] { CardOps::find(db, bench.anyStudent(rng).card); });

    const CashOps::Bill goodsBill =
        CashOps::openBill(db, *CardOps::find(db, bench.anyStudent(rng).card), cashier);
    measure(out, db, floor, u"Add a line: one goods line"_s, 300, 1,
            [&] { must(CashOps::addGoodsLine(db, goodsBill, bench.anyArticle(rng)).done, u"goods line"_s); });
    must(CashOps::cancelBill(db, goodsBill).done, u"cancel"_s);

    const CashOps::Bill lessonBill =
        CashOps::openBill(db, *CardOps::find(db, bench.anyStudent(rng).card), cashier);
    const Outcome lessonLine = CashOps::addSmallCourseLine(db, lessonBill, small);
    must(lessonLine.done, u"small line"_s);
    int lessonDay = 0;
    measure(out, db, floor, u"Book one lesson (small class)"_s, 200, 1, [&] {
        must(BookingOps::bookLesson(db, lessonBill.no, lessonLine.key.toLongLong(),
                                    lastDay.addDays(++lessonDay), QTime(19, 30), u"201室"_s)
                 .done,
             u"booking"_s);
    });
    must(CashOps::cancelBill(db, lessonBill).done, u"cancel"_s);

    measure(out, db, floor, u"Recharge: journal row and balance"_s, 300, 1, [&] {
        const BenchDatabase::Student &s = bench.anyStudent(rng);
        CardFundOps::Movement m;
        m.student = s.no;
        m.cardNo = s.card;
        m.amount = u"100"_s;
        m.kind = u"现金"_s;
        m.operatorName = cashier;
        must(CardFundOps::apply(db, m).done, u"recharge"_s);
    });

    // New cards R1, R2, ... go on from those of earlier runs on a kept database.
    qint64 serial = db.scalar(u"select count(*) from BMemberList where BMLCardNO like 'R%'"_s).toLongLong();
    auto registration = [&](const QDate &start) {
        RegistrationOps::Registration r;
        r.student.cardNo = u"R%1"_s.arg(++serial);
        r.student.name = u"新生"_s;
        r.student.spelling = u"XS"_s;
        r.student.sex = u"男"_s;
        r.student.grade = 1;
        r.student.beginDate = lastDay;
        RegistrationOps::Enrolment e;
        const QSqlRecord &c = smallCourse.first();
        e.course = {small, c.value(1).toLongLong(), c.value(2).toLongLong(), Money::fromVariant(c.value(3))};
        e.bought = u"10"_s;
        e.free = u"0"_s;
        e.rate = u"100"_s;
        e.slots = {{3, u"18:00:00"_s, u"201室"_s}};
        e.start = start;
        e.received = u"1000"_s;
        r.enrolment = e;
        r.operatorName = cashier;
        must(RegistrationOps::save(db, r, true).done, u"registration"_s);
    };
    // A new class: every run ten weeks further on, all ten sessions written.
    int block = 0;
    measure(out, db, floor, u"Registration with 10 lessons, new sessions"_s, 100, 1,
            [&] { registration(lastDay.addDays(70 * ++block)); });
    // A running class: the ten sessions exist, the student joins them.
    measure(out, db, floor, u"Registration with 10 lessons, joining them"_s, 100, 1,
            [&] { registration(lastDay.addDays(70)); });

    const CashOps::Bill termBill =
        CashOps::openBill(db, *CardOps::find(db, bench.anyStudent(rng).card), cashier);
    measure(out, db, floor, u"Public-class line of a term (%1 sessions)"_s.arg(publicSessions), 100, 1,
            [&] { must(CashOps::addPublicCourseLine(db, termBill, publicCourse).done, u"public line"_s); });
    must(CashOps::cancelBill(db, termBill).done, u"cancel"_s);

    std::optional<CashOps::Bill> bill;
    std::optional<PaymentCalc> calc;
    measure(
        out, db, floor, u"Settlement of a 5-line bill by cash"_s, 100, 1,
        [&] {
            const CardOps::Card buyer = *CardOps::find(db, bench.anyStudent(rng).card);
            bill = CashOps::openBill(db, buyer, cashier);
            for (int i = 0; i < 5; ++i)
                must(CashOps::addGoodsLine(db, *bill, bench.anyArticle(rng)).done, u"goods line"_s);
            calc.emplace(CashOps::readTotals(db, bill->no).discounted, buyer.balance, false,
                         Money::fromInt(1));
            calc->tick(PaymentCalc::Cash);
        },
        [&] {
            must(SettlementOps::settle(db, {bill->no, bill->member, {}, cashier}, *calc).done, u"settle"_s);
        });

    const int days = 365 * size.years;
    measure(out, db, floor, u"Teacher's sessions of one week with bookings"_s, 200, 0, [&] {
        const QDate first = lastDay.addDays(-rng.bounded(days));
        BookingOps::teacherSessions(db, bench.anyTeacher(rng), first, first.addDays(7));
    });
    measure(out, db, floor, u"Teacher timetable of one day, every teacher"_s, 200, 0, [&] {
        const QDate day = lastDay.addDays(-rng.bounded(days));
        const TimetableOps::Statement s = TimetableOps::teacherTimetable(day, day.addDays(1));
        db.rows(s.sql, s.params);
    });
    measure(out, db, floor, u"Student timetable of one day, every student"_s, 200, 0, [&] {
        const QDate day = lastDay.addDays(-rng.bounded(days));
        const BookingOps::Statement s = BookingOps::studentTimetable(day, day.addDays(1));
        db.rows(s.sql, s.params);
    });
    measure(out, db, floor, u"Student timetable of one card over a year"_s, 200, 0, [&] {
        const BookingOps::Statement s = BookingOps::studentTimetable(lastDay.addYears(-1), lastDay.addDays(1),
                                                                     bench.anyStudent(rng).card);
        db.rows(s.sql, s.params);
    });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
