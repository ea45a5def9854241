#include "withdrawalops.h"

#include "cards/cardops.h"
#include "data/reserved.h"
#include "data/textlimit.h"
#include "frontdesk/bookingops.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace WithdrawalOps {

Distribution distribute(Mode mode, const QString &amount, int lessons)
{
    Distribution d;
    if (lessons < 1) {
        d.refusal = TextNoLessons;
        return d;
    }
    Money typed;
    if (mode != Mode::None && !amount.trimmed().isEmpty()) {
        // A refund is paid to the fen.
        if (const TypedAmount t = Money::typed(amount); t.refusal == Money::finerThanFen()) {
            d.refusal = u"退款"_s + t.refusal;
            return d;
        }
        const std::optional<Money> parsed = Money::parse(amount);
        if (!parsed || parsed->isNegative()) {
            d.refusal = TextNotAnAmount;
            return d;
        }
        typed = *parsed;
    }
    try {
        if (mode == Mode::PerLesson) {
            d.average = typed;
            d.total = typed * lessons;
            d.refunds = QList<Money>(lessons, typed);
        } else {
            d.total = typed;
            d.average = typed.div(lessons).roundTo(2);
            d.refunds = typed.shares(lessons);
        }
    } catch (const std::overflow_error &) {
        d.refusal = Money::outOfLimit();
        return d;
    }
    if (!d.total.isWithinLimit()) {
        d.refusal = Money::outOfLimit();
        return d;
    }
    d.done = true;
    return d;
}

SqlStatement courseLines(qint64 student)
{
    return {u"select s.CCSNO, c.BSLNO, c.BSLName, s.CCSAmount, s.CCSPresent, s.CCSPrice, s.CCSDiscount,"
            u" s.CCSSubtotal, s.CCSDate from CCashService s inner join BServiceList c on s.CCSSLNO = c.BSLNO"
            u" where s.CCSMLNO = ? and s.CCSEnd = 1 order by s.CCSDate, s.CCSNO"_s,
            {student}};
}

QList<Lesson> lessons(TformDbMain &db, qint64 student, qint64 course)
{
    QList<Lesson> out;
    const QList<QSqlRecord> rows =
        db.rows(u"select t.CCTNO, c.BSCTime, t.CCTPrice, t.CCTRefundment, t.CCTDutyAssess"
                u" from CCashServiceTime t inner join BServiceCompose c on t.CCTSCNO = c.BSCNO"
                u" where t.CCTMLNO = ? and c.BSCSLNO = ? and "_s +
                    Reserved::SettledBooking + u" order by c.BSCTime, t.CCTNO"_s,
                {student, course});
    for (const QSqlRecord &r : rows)
        out.append({r.value(0).toLongLong(), readDateTime(r.value(1)), Money::fromVariant(r.value(2)),
                    Money::fromVariant(r.value(3)), r.isNull(4)});
    return out;
}

namespace {

Withdrawn refused(const QString &text, bool reload = false)
{
    Withdrawn w;
    w.refusal = text;
    w.reload = reload;
    return w;
}

Withdrawn write(TformDbMain &db, const Withdrawal &w, const Distribution &refund)
{
    Transaction tx(db);
    // The ticked lessons as they stand now, locked, in key order as every writer takes them.
    QList<qint64> keys = w.lessons;
    std::sort(keys.begin(), keys.end());
    QVariantList params{w.student};
    for (qint64 k : keys)
        params << k;
    const QList<QSqlRecord> rows = db.rows(u"select CCTNO, CCTPrice, CCTRefundment from CCashServiceTime"
                                           u" where CCTMLNO = ? and CCTDutyAssess is null and CCTNO"_s +
                                               inList(keys.size()) + u" and "_s + Reserved::SettledBooking +
                                               u" order by CCTNO"_s + db.dialect().forUpdate(),
                                           params);
    if (rows.size() != keys.size())
        return refused(TextChanged, true);
    Money cost;
    for (const QSqlRecord &r : rows)
        cost += Money::fromVariant(r.value(1)) - Money::fromVariant(r.value(2));
    if (refund.total > cost)
        return refused(TextAboveCost);

    QHash<qint64, Money> share;
    for (qsizetype i = 0; i < w.lessons.size(); ++i)
        share.insert(w.lessons[i], refund.refunds[i]);
    const QDateTime now = db.now();
    // Only while still open: a lesson signed in meanwhile is neither overwritten nor refunded.
    for (qint64 k : keys) {
        if (!BookingOps::registerMissed(db, k, now, Assessment::Withdrawn, share.value(k), w.operatorName,
                                        w.reason))
            return refused(TextChanged, true);
    }
    // Nothing to credit: no journal row of nothing, as attendance keeps it.
    if (refund.total.isPositive())
        if (const Outcome credited =
                CardOps::refundWithdrawal(db, w.student, refund.total, now.date(), w.operatorName, w.reason);
            !credited.done)
            return refused(credited.refusal);
    tx.commit();
    Withdrawn done;
    done.done = true;
    done.key = w.student;
    done.refund = refund;
    return done;
}

} // namespace

Withdrawn withdraw(TformDbMain &db, const Withdrawal &w)
{
    if (w.reason.trimmed().isEmpty() || w.lessons.isEmpty() || w.student == 0)
        return refused(TextIncomplete);
    const QString tooLong = TextLimit::refusal({{u"退款理由"_s, w.reason, TextLimit::Memo}});
    if (!tooLong.isEmpty())
        return refused(tooLong);
    const Distribution refund = distribute(w.mode, w.amount, static_cast<int>(w.lessons.size()));
    if (!refund.done) {
        Withdrawn out = refused(refund.refusal);
        out.refund = refund;
        return out;
    }
    try {
        return db.action([&] { return write(db, w, refund); });
    } catch (const std::overflow_error &) {
        // A stored balance or fee beyond any amount; the transaction was rolled back on the way out.
        return refused(Money::outOfLimit());
    }
}

} // namespace WithdrawalOps
