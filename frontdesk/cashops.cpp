#include "cashops.h"

#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/courseops.h"

#include <QSqlRecord>
#include <functional>

using namespace Qt::StringLiterals;

namespace CashOps {

namespace {

// Takes the bill for this transaction: true while it is still open. The row lock keeps another
// workstation's clean-up or settlement away from it until the transaction ends.
bool holdBill(TformDbMain &db, const Bill &bill)
{
    if (!bill.isOpen())
        return false;
    return db.exec(u"update CCashMain set CCMMLNO = CCMMLNO where CCMNO = ? and CCMEnd = 0"_s, {bill.no}) > 0;
}

struct GoodsLine
{
    qint64 quantity = 0;
    Money price;
    Money discount;
    qint64 consultant = NoConsultant;
    Money rate;
    QString rateKind;
};

std::optional<GoodsLine> readGoodsLine(TformDbMain &db, const Bill &bill, qint64 line)
{
    const QList<QSqlRecord> rows =
        db.rows(u"select CCGAmount, CCGPrice, CCGDiscount, CCGELNO, BGLRate, BGLRateType"
                u" from CCashGoods left join BGoodsList on CCGGLNO = BGLNO"
                u" where CCGNO = ? and CCGCMNO = ? and CCGEnd = 0"_s,
                {line, bill.no});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    GoodsLine g;
    g.quantity = r.value(u"CCGAmount"_s).toLongLong();
    g.price = Money::fromVariant(r.value(u"CCGPrice"_s));
    g.discount = Money::fromVariant(r.value(u"CCGDiscount"_s));
    g.consultant = r.value(u"CCGELNO"_s).toLongLong();
    g.rate = Money::fromVariant(r.value(u"BGLRate"_s));
    g.rateKind = r.value(u"BGLRateType"_s).toString();
    return g;
}

// Writes quantity and discount of a goods line with its amount, and the commission when the line has a
// consultant (a line without one keeps its commission of 0). False, writing nothing, when the amount
// would lie beyond the bound on amounts.
bool writeGoodsLine(TformDbMain &db, qint64 line, const GoodsLine &g)
{
    const std::optional<Money> bounded = boundedLineAmount(g.quantity, g.price, g.discount);
    if (!bounded)
        return false;
    const Money amount = *bounded;
    if (g.consultant == NoConsultant) {
        db.exec(u"update CCashGoods set CCGAmount = ?, CCGDiscount = ?, CCGSubtotal = ? where CCGNO = ?"_s,
                {g.quantity, g.discount, amount, line});
        return true;
    }
    db.exec(u"update CCashGoods set CCGAmount = ?, CCGDiscount = ?, CCGSubtotal = ?, CCGELNO = ?, CCGRate = ?"
            u" where CCGNO = ?"_s,
            {g.quantity, g.discount, amount, g.consultant,
             goodsCommission(g.rateKind, g.rate, g.quantity, amount), line});
    return true;
}

Outcome addCourseLine(TformDbMain &db, const Bill &bill, qint64 course, int form)
{
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        const QList<QSqlRecord> rows = db.rows(
            u"select BSLPrice, BSLAmount, BSLStart, BSLEnd from BServiceList where BSLNO = ? and BSLForm = ?"_s,
            {course, form});
        if (rows.isEmpty())
            return Outcome::refused(ItemGone);
        // The catalogue offers public classes not yet begun; one may have begun since it was read.
        if (form == 0 &&
            (rows.first().value(u"BSLStart"_s).toInt() != 0 || rows.first().value(u"BSLEnd"_s).toInt() != 0))
            return Outcome::refused(CourseBegun);
        const Money price = Money::fromVariant(rows.first().value(u"BSLPrice"_s));
        // A small class starts without lessons; they are booked one by one.
        const qint64 lessons = form == 0 ? rows.first().value(u"BSLAmount"_s).toLongLong() : 0;
        const qint64 line =
            db.scalar(
                  u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSDiscount,"
                  u" CCSSubtotal) values (?, ?, ?, ?, ?, ?, ?) returning CCSNO"_s,
                  {bill.no, bill.member, course, price, lessons, bill.serviceRate,
                   lineAmount(lessons, price, bill.serviceRate)})
                .toLongLong();
        if (form == 0) {
            // A public class is sold whole: the student takes every lesson that will be given.
            const Money lessonPrice = price.percent(bill.serviceRate);
            BookingOps::bookWholeCourse(db, bill.no, line, bill.member, course, lessonPrice);
        }
        tx.commit();
        return Outcome::ok(line);
    });
}

} // namespace

int removeAbandonedBills(TformDbMain &db, const QString &operatorName)
{
    return db.action([&] {
        Transaction tx(db);
        const QString today = db.today().toString(u"yyyyMMdd"_s);
        // A bill a till holds is a sale in progress, whoever logged in there; the rest are taken here
        // one by one, in key order, and kept from every till until this transaction ends.
        QStringList bills;
        for (const QSqlRecord &r :
             db.rows(u"select CCMNO from CCashMain where CCMEnd = 0 and (CCMOPName = ? or CCMNO < ?)"
                     u" order by CCMNO"_s,
                     {operatorName, today})) {
            const QString no = r.value(0).toString();
            if (db.tryLockForTransaction(billLock(no)) && holdBill(db, Bill{no, 0, {}, {}}))
                bills << no;
        }
        if (bills.isEmpty()) {
            tx.commit();
            return 0;
        }
        const QString in = inList(bills.size());
        QVariantList keys;
        for (const QString &b : std::as_const(bills))
            keys << b;
        QList<qint64> smallCourses;
        for (const QSqlRecord &r :
             db.rows(u"select distinct CCSSLNO from CCashService, BServiceList"
                     u" where CCSSLNO = BSLNO and BSLForm = 1 and CCSEnd = 0 and CCSCMNO"_s +
                         in + u" order by CCSSLNO"_s,
                     keys))
            smallCourses << r.value(0).toLongLong();
        BookingOps::removeBillBookings(db, bills);
        db.exec(u"delete from CCashGoods where CCGCMNO"_s + in, keys);
        db.exec(u"delete from CCashService where CCSCMNO"_s + in, keys);
        const int removed = db.exec(u"delete from CCashMain where CCMEnd = 0 and CCMNO"_s + in, keys);
        for (qint64 course : smallCourses)
            CourseOps::removeUnusedSessions(db, course);
        tx.commit();
        return removed;
    });
}

QString billLock(const QString &billNo)
{
    return u"bill:"_s + billNo;
}

void leaveBill(TformDbMain &db, const Bill &bill)
{
    if (bill.isOpen())
        db.releaseLock(billLock(bill.no));
}

Bill openBill(TformDbMain &db, const CardOps::Card &buyer, const QString &operatorName)
{
    return db.action([&] {
        Transaction tx(db);
        Bill bill;
        bill.no = db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
        bill.member = buyer.no;
        bill.goodsRate = buyer.isWalkIn() ? Money::fromInt(100) : buyer.goodsRate;
        bill.serviceRate = buyer.isWalkIn() ? Money::fromInt(100) : buyer.serviceRate;
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMOPName) values (?, ?, ?)"_s,
                {bill.no, bill.member, operatorName});
        // Taken before the row is visible to anyone, so no clean-up ever sees this bill unheld.
        db.holdLock(billLock(bill.no));
        try {
            tx.commit();
        } catch (...) {
            db.releaseLock(billLock(bill.no));
            throw;
        }
        return bill;
    });
}

Outcome addGoodsLine(TformDbMain &db, const Bill &bill, qint64 goods)
{
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        const QList<QSqlRecord> rows = db.rows(u"select BGLPrice from BGoodsList where BGLNO = ?"_s, {goods});
        if (rows.isEmpty())
            return Outcome::refused(ItemGone);
        const Money price = Money::fromVariant(rows.first().value(0));
        const qint64 line =
            db.scalar(u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount,"
                      u" CCGSubtotal, CCGELNO, CCGRate) values (?, ?, ?, 1, ?, ?, ?, ?, 0) returning CCGNO"_s,
                      {bill.no, bill.member, goods, price, bill.goodsRate,
                       lineAmount(1, price, bill.goodsRate), NoConsultant})
                .toLongLong();
        tx.commit();
        return Outcome::ok(line);
    });
}

Outcome addPublicCourseLine(TformDbMain &db, const Bill &bill, qint64 course)
{
    return addCourseLine(db, bill, course, 0);
}

Outcome addSmallCourseLine(TformDbMain &db, const Bill &bill, qint64 course)
{
    return addCourseLine(db, bill, course, 1);
}

Outcome deleteGoodsLine(TformDbMain &db, const Bill &bill, qint64 line)
{
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        if (db.exec(u"delete from CCashGoods where CCGNO = ? and CCGCMNO = ? and CCGEnd = 0"_s,
                    {line, bill.no}) == 0)
            return Outcome::refused(LineGone);
        tx.commit();
        return Outcome::ok(line);
    });
}

Outcome deleteCourseLine(TformDbMain &db, const Bill &bill, qint64 line)
{
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        const QList<QSqlRecord> rows =
            db.rows(u"select CCSSLNO, BSLForm from CCashService left join BServiceList on CCSSLNO = BSLNO"
                    u" where CCSNO = ? and CCSCMNO = ? and CCSEnd = 0"_s,
                    {line, bill.no});
        if (rows.isEmpty())
            return Outcome::refused(LineGone);
        const qint64 course = rows.first().value(u"CCSSLNO"_s).toLongLong();
        const bool small = rows.first().value(u"BSLForm"_s).toInt() == 1;
        BookingOps::removeLineBookings(db, line);
        db.exec(u"delete from CCashService where CCSNO = ?"_s, {line});
        if (small)
            CourseOps::removeUnusedSessions(db, course);
        tx.commit();
        return Outcome::ok(line);
    });
}

namespace {

// Changes one goods line of the open bill in one transaction: change() alters the line as read, which
// is then written again with its amount and commission recomputed (unless change() wrote it itself
// and returned false).
Outcome changeGoodsLine(TformDbMain &db, const Bill &bill, qint64 line,
                        const std::function<bool(GoodsLine &)> &change)
{
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        std::optional<GoodsLine> g = readGoodsLine(db, bill, line);
        if (!g)
            return Outcome::refused(LineGone);
        if (change(*g) && !writeGoodsLine(db, line, *g))
            return Outcome::refused(Money::outOfLimit());
        tx.commit();
        return Outcome::ok(line);
    });
}

} // namespace

Outcome changeGoodsQuantity(TformDbMain &db, const Bill &bill, qint64 line, const QString &quantity)
{
    bool ok = false;
    const int n = quantity.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > MaxQuantity)
        return Outcome::refused(BadQuantity);
    return changeGoodsLine(db, bill, line, [n](GoodsLine &g) {
        g.quantity = n;
        return true;
    });
}

Outcome changeGoodsDiscount(TformDbMain &db, const Bill &bill, qint64 line, const QString &discount)
{
    const std::optional<Money> d = parseDiscount(discount);
    if (!d)
        return Outcome::refused(BadDiscount);
    return changeGoodsLine(db, bill, line, [d](GoodsLine &g) {
        g.discount = *d;
        return true;
    });
}

Outcome setGoodsConsultant(TformDbMain &db, const Bill &bill, qint64 line, qint64 employee)
{
    return changeGoodsLine(db, bill, line, [&](GoodsLine &g) {
        if (employee != NoConsultant) {
            g.consultant = employee;
            return true;
        }
        db.exec(u"update CCashGoods set CCGELNO = ?, CCGRate = 0 where CCGNO = ?"_s, {NoConsultant, line});
        return false;
    });
}

Outcome changeCourseDiscount(TformDbMain &db, const Bill &bill, qint64 line, const QString &discount)
{
    const std::optional<Money> d = parseDiscount(discount);
    if (!d)
        return Outcome::refused(BadDiscount);
    return db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        const QList<QSqlRecord> rows = db.rows(
            u"select CCSPrice, CCSAmount from CCashService where CCSNO = ? and CCSCMNO = ? and CCSEnd = 0"_s,
            {line, bill.no});
        if (rows.isEmpty())
            return Outcome::refused(LineGone);
        const Money price = Money::fromVariant(rows.first().value(u"CCSPrice"_s));
        const qint64 lessons = rows.first().value(u"CCSAmount"_s).toLongLong();
        const std::optional<Money> amount = boundedLineAmount(lessons, price, *d);
        if (!amount)
            return Outcome::refused(Money::outOfLimit());
        db.exec(u"update CCashService set CCSDiscount = ?, CCSSubtotal = ? where CCSNO = ?"_s,
                {*d, *amount, line});
        BookingOps::repriceLine(db, line, price.percent(*d));
        tx.commit();
        return Outcome::ok(line);
    });
}

Outcome cancelBill(TformDbMain &db, const Bill &bill)
{
    const Outcome out = db.action([&] {
        Transaction tx(db);
        if (!holdBill(db, bill))
            return Outcome::refused(BillGone);
        // Only lessons of the small classes on this bill can have lost their last booking.
        QList<qint64> smallCourses;
        for (const QSqlRecord &r :
             db.rows(u"select distinct CCSSLNO from CCashService, BServiceList"
                     u" where CCSSLNO = BSLNO and BSLForm = 1 and CCSCMNO = ? order by CCSSLNO"_s,
                     {bill.no}))
            smallCourses << r.value(0).toLongLong();
        BookingOps::removeBillBookings(db, {bill.no});
        db.exec(u"delete from CCashGoods where CCGCMNO = ?"_s, {bill.no});
        db.exec(u"delete from CCashService where CCSCMNO = ?"_s, {bill.no});
        db.exec(u"delete from CCashMain where CCMNO = ?"_s, {bill.no});
        for (qint64 course : smallCourses)
            CourseOps::removeUnusedSessions(db, course);
        tx.commit();
        return Outcome::ok();
    });
    if (out.done)
        leaveBill(db, bill);
    return out;
}

Money lineAmount(qint64 quantity, Money price, Money discount)
{
    return (price * quantity).percent(discount);
}

std::optional<Money> boundedLineAmount(qint64 quantity, Money price, Money discount)
{
    try {
        // The fee of one lesson too: a line without lessons yet still gives its lessons this price.
        const Money amount = lineAmount(quantity, price, discount);
        if (amount.isWithinLimit() && price.percent(discount).isWithinLimit())
            return amount;
    } catch (const std::overflow_error &) {
    }
    return std::nullopt;
}

Money goodsCommission(const QString &rateKind, Money rate, qint64 quantity, Money lineAmount)
{
    if (rateKind.trimmed() == u"%"_s)
        return lineAmount.percent(rate).roundTo(2);
    return (rate * quantity).roundTo(2);
}

std::optional<Money> parseDiscount(const QString &text)
{
    const std::optional<Money> d = Money::parse(text.trimmed());
    if (!d || d->isNegative())
        return std::nullopt;
    return d;
}

Totals readTotals(TformDbMain &db, const QString &billNo)
{
    Totals t;
    for (const QSqlRecord &r :
         db.rows(u"select CCGPrice, CCGAmount, CCGSubtotal from CCashGoods where CCGCMNO = ?"_s, {billNo})) {
        t.goods += Money::fromVariant(r.value(0)) * r.value(1).toLongLong();
        t.discounted += Money::fromVariant(r.value(2));
    }
    for (const QSqlRecord &r : db.rows(
             u"select CCSPrice, CCSAmount, CCSSubtotal from CCashService where CCSCMNO = ?"_s, {billNo})) {
        t.service += Money::fromVariant(r.value(0)) * r.value(1).toLongLong();
        t.discounted += Money::fromVariant(r.value(2));
    }
    return t;
}

} // namespace CashOps
