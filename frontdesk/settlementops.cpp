#include "settlementops.h"

#include "cards/cardops.h"
#include "core/changenotifier.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/cashops.h"
#include "frontdesk/courseops.h"
#include "frontdesk/paymentcalc.h"
#include "inventory/stockops.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace SettlementOps {

namespace {

Settled refused(const QString &warning)
{
    return {Outcome::refused(warning)};
}

} // namespace

Settled settle(TformDbMain &db, const Request &request, const PaymentCalc &payment)
{
    const QString refusal = payment.confirmRefusal();
    if (!refusal.isEmpty())
        return refused(refusal);
    if (const QString tooLong = TextLimit::refusal({{u"帐单备注"_s, request.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return refused(tooLong);
    using K = PaymentCalc::Kind;
    const Money card = payment.amount(K::Card);
    const Money arrear = payment.amount(K::Arrear);
    if (request.member == CashOps::WalkInCustomer && (!card.isZero() || !arrear.isZero()))
        return refused(PaymentCalc::CardShort);

    const Settled out = db.action([&] {
        Transaction tx(db);
        const QDateTime at = db.now();
        if (db.exec(u"update CCashMain set CCMEnd = 0 where CCMNO = ? and CCMEnd = 0 and CCMMLNO = ?"_s,
                    {request.billNo, request.member}) == 0)
            return refused(CashOps::BillGone);
        // The bill is paid and booked at the amounts shown, to the fen.
        const CashOps::Totals totals = CashOps::readTotals(db, request.billNo).rounded();
        if (totals.discounted != payment.fullDue())
            return refused(BillChanged);
        for (const Money m : {totals.goods, totals.service, totals.discount()})
            if (!m.isWithinLimit())
                return refused(Money::outOfLimit());

        // The card is charged only while it still holds the card amount: another workstation may have
        // spent it since the dialog read the balance. On-account amounts may take it below zero, but not
        // beyond the limit.
        switch (CardOps::charge(db, request.member, card, arrear, at.date())) {
        case CardOps::Charge::Done:
            break;
        case CardOps::Charge::Short:
            return refused(PaymentCalc::CardShort);
        case CardOps::Charge::BeyondLimit:
            return refused(Money::outOfLimit());
        }

        db.exec(
            u"update CCashMain set CCMGoods = ?, CCMService = ?, CCMDiscount = ?, CCMDibs = ?, CCMCardPay = "
            u"?,"
            u" CCMCashPay = ?, CCMBankPay = ?, CCMTokenPay = ?, CCMFree = ?, CCMArrear = ?, CCMCashTime = ?,"
            u" CCMEnd = 1, CCMOPName = ?, CCMMemo = ? where CCMNO = ?"_s,
            {totals.goods, totals.service, totals.discount(), payment.amount(K::Dibs), card,
             payment.cashKept(), payment.amount(K::Bank), payment.amount(K::Token), payment.amount(K::Free),
             arrear, at, request.operatorName, request.memo, request.billNo});

        // The stock goes down by what the bill sold of each article. Stock rows are shared by every
        // till: the stock operation takes them in key order, so that two bills holding the same goods in
        // opposite line order wait for each other instead of deadlocking.
        QList<StockOps::Change> sold;
        for (const QSqlRecord &g :
             db.rows(u"select CCGGLNO, sum(CCGAmount) from CCashGoods where CCGCMNO = ? and CCGEnd = 0"
                     u" group by CCGGLNO"_s,
                     {request.billNo}))
            sold.append({g.value(0).toLongLong(), -Money::fromVariant(g.value(1))});
        if (const Outcome lowered = StockOps::adjust(db, sold); !lowered.done)
            return refused(lowered.refusal);
        db.exec(u"update CCashGoods set CCGDate = ?, CCGEnd = 1 where CCGCMNO = ?"_s, {at, request.billNo});

        db.exec(u"update CCashService set CCSDate = ?, CCSEnd = 1 where CCSCMNO = ?"_s, {at, request.billNo});
        // Counted from scratch over every bill, so the figure mends itself whatever happened before; the
        // courses in key order, like the stock.
        for (const QSqlRecord &c :
             db.rows(u"select distinct CCSSLNO from CCashService where CCSCMNO = ? order by CCSSLNO"_s,
                     {request.billNo}))
            CourseOps::recountEnrolment(db, c.value(0).toLongLong());
        db.afterCommit([bill = request.billNo] { Q_EMIT ChangeNotifier::instance().billSettled(bill); });
        tx.commit();
        return Settled{Outcome::ok(), at};
    });
    // The till is done with the bill.
    if (out.done)
        db.releaseLock(CashOps::billLock(request.billNo));
    return out;
}

SoldCourse sellCourse(TformDbMain &db, const CourseSale &s)
{
    if (!db.inTransaction())
        throw std::logic_error("SettlementOps::sellCourse runs inside the caller's transaction");
    const QDateTime now = db.now();
    SoldCourse out;
    out.bill = db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
    db.exec(
        u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMDiscount, CCMCashPay, CCMBankPay,"
        u" CCMArrear, CCMCashTime, CCMEnd, CCMOPName) values (?, ?, 0, ?, ?, ?, ?, ?, ?, 1, ?)"_s,
        {out.bill, s.student, s.value, s.discount, s.cash, s.bank, s.arrear, now, s.operatorName});
    out.line =
        db.scalar(u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSPresent,"
                  u" CCSDiscount, CCSSubtotal, CCSDate, CCSEnd) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"
                  u" returning CCSNO"_s,
                  {out.bill, s.student, s.course, s.price, s.bought, s.free, s.rate, s.due, now})
            .toLongLong();
    // The line is settled as it is written: the course counts it among its enrolments.
    CourseOps::recountEnrolment(db, s.course);
    db.afterCommit([bill = out.bill] { Q_EMIT ChangeNotifier::instance().billSettled(bill); });
    return out;
}

QList<QSqlRecord> receiptItems(TformDbMain &db, const QString &billNo)
{
    return db.rows(
        u"select XM, SL, DJ, ZK, XJ from ("
        u" select BGLName as XM, CCGAmount as SL, CCGPrice as DJ, CCGDiscount as ZK, CCGSubtotal as XJ,"
        u" 0 as KindOrder, CCGNO as LineOrder"
        u" from CCashGoods inner join BGoodsList on CCGGLNO = BGLNO where CCGCMNO = ?"
        u" union all"
        u" select BSLName as XM, 1 as SL, CCSPrice as DJ, CCSDiscount as ZK, CCSSubtotal as XJ,"
        u" 1 as KindOrder, CCSNO as LineOrder"
        u" from CCashService inner join BServiceList on CCSSLNO = BSLNO where CCSCMNO = ?"
        u") items order by KindOrder, LineOrder"_s,
        {billNo, billNo});
}

} // namespace SettlementOps
