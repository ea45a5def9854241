// The front desk's actions on years of data: a card swipe, a whole sale from opening the bill to
// settling it, a recharge, a registration with a course, lesson booking and the timetable queries.
//   bench_frontdesk [--postgres "host=... port=... dbname=... user=..."] [--years N] [--students N]
#include "bench/benchkit.h"
#include "bench/datagen.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/cashops.h"
#include "frontdesk/paymentcalc.h"
#include "frontdesk/settlementops.h"
#include "frontdesk/timetableops.h"
#include "students/cardfundops.h"
#include "students/registrationops.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Course i of the generated school (key i + 1) is a public class when i is even, a small class when odd.
constexpr qint64 PublicCourse = 1;
constexpr qint64 SmallCourse = 2;

QString cardOf(QRandomGenerator &rng, const DataSize &size)
{
    return QString::number(100000 + rng.bounded(size.students));
}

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
    BenchDatabase bench(app.arguments().mid(1), out);
    TformDbMain &db = bench.db();
    const DataSize size = bench.size();
    const QDate lastDay = bench.lastDay();
    QRandomGenerator rng(11);

    measure(out, u"Card swipe: find the buyer"_s, 1000, [&] { CashOps::findByCard(db, cardOf(rng, size)); });

    measure(out, u"Sale: open, 3 goods lines, totals, settle by cash"_s, 100, [&] {
        const CashOps::Buyer buyer = *CashOps::findByCard(db, cardOf(rng, size));
        const CashOps::Bill bill = CashOps::openBill(db, buyer, u"收银员"_s);
        for (int i = 0; i < 3; ++i)
            must(CashOps::addGoodsLine(db, bill, 1 + rng.bounded(size.goods)).done, u"goods line"_s);
        PaymentCalc calc(CashOps::readTotals(db, bill.no).discounted, buyer.balance, false,
                         Money::fromInt(1));
        calc.tick(PaymentCalc::Cash);
        must(SettlementOps::settle(db, {bill.no, bill.member, {}, u"收银员"_s}, calc).done, u"settle"_s);
    });

    // Every live session of the generated public course: a weekly class over all the years.
    const int publicSessions =
        db.scalar(u"select count(*) from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"_s,
                  {PublicCourse})
            .toInt();
    measure(out, u"Public-class line booking %1 sessions, then cancel"_s.arg(publicSessions), 20, [&] {
        const CashOps::Bill bill =
            CashOps::openBill(db, *CashOps::findByCard(db, cardOf(rng, size)), u"收银员"_s);
        must(CashOps::addPublicCourseLine(db, bill, PublicCourse).done, u"public line"_s);
        must(CashOps::cancelBill(db, bill).done, u"cancel"_s);
    });

    measure(out, u"Small-class line: book one lesson, remove it"_s, 100, [&] {
        const CashOps::Bill bill =
            CashOps::openBill(db, *CashOps::findByCard(db, cardOf(rng, size)), u"收银员"_s);
        const Outcome line = CashOps::addSmallCourseLine(db, bill, SmallCourse);
        must(line.done, u"small line"_s);
        const QDate day = lastDay.addDays(1 + rng.bounded(60));
        const BookingOps::Booked booked =
            BookingOps::bookLesson(db, bill.no, line.key.toLongLong(), day, QTime(19, 30), u"201室"_s);
        must(booked.done, u"booking"_s);
        must(BookingOps::removeBooking(db, bill.no, line.key.toLongLong(), booked.key.toLongLong()).done,
             u"removal"_s);
        must(CashOps::cancelBill(db, bill).done, u"cancel"_s);
    });

    measure(out, u"Recharge: journal row and balance"_s, 200, [&] {
        const QString card = cardOf(rng, size);
        const CardFundOps::Card found = *CardFundOps::findCard(db, card);
        CardFundOps::Movement m;
        m.student = found.no;
        m.cardNo = card;
        m.amount = u"100"_s;
        m.kind = u"现金"_s;
        m.operatorName = u"收银员"_s;
        must(CardFundOps::apply(db, m).done, u"recharge"_s);
    });

    int serial = 0;
    measure(out, u"Registration with a course of 10 lessons"_s, 50, [&] {
        RegistrationOps::Registration r;
        r.student.cardNo = u"R%1"_s.arg(++serial);
        r.student.name = u"新生"_s;
        r.student.spelling = u"XS"_s;
        r.student.sex = u"男"_s;
        r.student.grade = 1;
        r.student.beginDate = lastDay;
        RegistrationOps::Enrolment e;
        e.course = {SmallCourse, 3, 2, Money::fromInt(100)};
        e.bought = u"10"_s;
        e.free = u"0"_s;
        e.rate = u"100"_s;
        e.slots = {{3, u"18:00:00"_s, u"201室"_s}};
        e.start = lastDay;
        e.received = u"1000"_s;
        r.enrolment = e;
        r.operatorName = u"收银员"_s;
        must(RegistrationOps::save(db, r, true).done, u"registration"_s);
    });

    measure(out, u"Teacher's sessions of one week with bookings"_s, 200, [&] {
        const QDate first = lastDay.addDays(-rng.bounded(365 * size.years));
        BookingOps::teacherSessions(db, 2 + rng.bounded(size.staff), first, first.addDays(7));
    });
    measure(out, u"Teacher timetable of one day, every teacher"_s, 200, [&] {
        const QDate day = lastDay.addDays(-rng.bounded(365 * size.years));
        const TimetableOps::Statement s = TimetableOps::teacherTimetable(day, day.addDays(1));
        db.rows(s.sql, s.params);
    });
    measure(out, u"Student timetable of one day, every student"_s, 200, [&] {
        const QDate day = lastDay.addDays(-rng.bounded(365 * size.years));
        const BookingOps::Statement s = BookingOps::studentTimetable(day, day.addDays(1));
        db.rows(s.sql, s.params);
    });
    measure(out, u"Student timetable of one card over a year"_s, 200, [&] {
        const BookingOps::Statement s =
            BookingOps::studentTimetable(lastDay.addYears(-1), lastDay.addDays(1), cardOf(rng, size));
        db.rows(s.sql, s.params);
    });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
