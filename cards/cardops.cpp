#include "cardops.h"

#include "core/changenotifier.h"
#include "data/tformdbmain.h"

#include <QSqlRecord>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace CardOps {

namespace {

// A grade without a rate sells at full price.
Money rateOf(const QVariant &value)
{
    return value.isNull() ? Money::fromInt(100) : Money::fromVariant(value);
}

std::optional<Card> findCard(TformDbMain &db, const QString &condition, const QVariant &key)
{
    const QList<QSqlRecord> rows =
        db.rows(u"select BMLNO, BMLCardNO, BMLName, BMLCash, BCTName, BCTGoodsRate, BCTServiceRate"
                u" from BMemberList left join BCardType on BMLCTNO = BCTNO where "_s +
                    UsableCard + u" and "_s + condition + u" order by BMLNO"_s,
                {key});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    Card c;
    c.no = r.value(u"BMLNO"_s).toLongLong();
    c.cardNo = r.value(u"BMLCardNO"_s).toString();
    c.name = r.value(u"BMLName"_s).toString();
    c.grade = r.value(u"BCTName"_s).toString();
    c.balance = Money::fromVariant(r.value(u"BMLCash"_s));
    c.goodsRate = rateOf(r.value(u"BCTGoodsRate"_s));
    c.serviceRate = rateOf(r.value(u"BCTServiceRate"_s));
    return c;
}

// Open windows showing the card read it again once the caller's transaction has committed.
void announce(TformDbMain &db, qint64 student)
{
    db.afterCommit([student] { Q_EMIT ChangeNotifier::instance().cardChanged(student); });
}

void requireTransaction(const TformDbMain &db)
{
    if (!db.inTransaction())
        throw std::logic_error("CardOps writes inside the caller's transaction");
}

// Adds amount (negative: takes it) to the card, relative to the stored balance so that changes from
// several workstations add up; a balance never set counts as 0 (adding to NULL would keep NULL and lose
// the money journalled). condition: further conditions on the card's row. False when no row matched.
bool add(TformDbMain &db, qint64 student, Money amount, const QString &condition = {},
         const QVariantList &params = {})
{
    return db.exec(u"update BMemberList set BMLCash = round(coalesce(BMLCash, 0) + cast(? as numeric), 4)"
                   u" where BMLNO = ?"_s +
                       condition,
                   QVariantList{amount, student} + params) == 1;
}

struct Entry
{
    qint64 student = 0;
    Money amount;
    QString type;
    bool out = false; // CMFSort: 0 money in, 1 money out
    QDate date;
    qint64 booking = 0; // CMFCTNO; 0: none
    QString operatorName;
    QString memo;
};

void journal(TformDbMain &db, const Entry &e)
{
    db.exec(u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFOPName,"
            u" CMFMemo) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {e.student, e.amount, e.type, e.out ? 1 : 0, e.date, e.booking, e.operatorName, e.memo});
}

// The balance as this transaction leaves it; read before the commit, so that a balance beyond the
// limit undoes the change.
Money balanceOf(TformDbMain &db, qint64 student)
{
    return Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {student}));
}

Moved moved(TformDbMain &db, qint64 student)
{
    Moved out;
    out.after = balanceOf(db, student);
    if (!out.after.isWithinLimit()) {
        out.refusal = Money::outOfLimit();
        return out;
    }
    out.done = true;
    out.key = student;
    announce(db, student);
    return out;
}

Moved refusedMove(const QString &text)
{
    Moved out;
    out.refusal = text;
    return out;
}

} // namespace

std::optional<Card> find(TformDbMain &db, const QString &cardNo)
{
    const QString card = cardNo.trimmed();
    if (card.isEmpty())
        return std::nullopt;
    return findCard(db, u"BMLCardNO = ?"_s, card);
}

std::optional<Card> byStudent(TformDbMain &db, qint64 student)
{
    return findCard(db, u"BMLNO = ?"_s, student);
}

SqlStatement pickList()
{
    return {u"select BMLNO, BMLCardNO, BMLName, BMLPhoneCode, BMLSpelling from BMemberList where "_s +
                UsableCard + u" order by BMLCardNO"_s,
            {}};
}

Card walkIn(TformDbMain &db)
{
    Card c;
    c.no = Reserved::WalkInStudent;
    c.name = db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLNO"_s, Reserved::WalkInStudent, false);
    return c;
}

Moved recharge(TformDbMain &db, const Movement &m)
{
    requireTransaction(db);
    if (!add(db, m.student, m.amount, u" and "_s + UsableCard))
        return refusedMove(NoCard);
    journal(db, {m.student, m.amount, m.kind, false, db.today(), 0, m.operatorName, m.memo});
    return moved(db, m.student);
}

Moved withdraw(TformDbMain &db, const Movement &m)
{
    requireTransaction(db);
    // Only while the stored balance covers it.
    if (!add(db, m.student, -m.amount,
             u" and "_s + UsableCard + u" and coalesce(BMLCash, 0) >= cast(? as numeric)"_s, {m.amount})) {
        const bool usable =
            db.scalar(u"select count(*) from BMemberList where BMLNO = ? and "_s + UsableCard, {m.student})
                .toLongLong() > 0;
        return refusedMove(usable ? ShortOfMoney : NoCard);
    }
    journal(db, {m.student, m.amount, m.kind, true, db.today(), 0, m.operatorName, m.memo});
    return moved(db, m.student);
}

Charge charge(TformDbMain &db, qint64 student, Money card, Money arrear, const QDate &day)
{
    requireTransaction(db);
    QString sql =
        u"update BMemberList set BMLEndDate = ?, BMLTimes = coalesce(BMLTimes, 0) + 1,"
        u" BMLCash = round(coalesce(BMLCash, 0) - ? - ?, 4) where BMLNO = ?"
        u" and coalesce(BMLCash, 0) - cast(? as numeric) - cast(? as numeric) >= cast(? as numeric)"_s;
    QVariantList params{day, card, arrear, student, card, arrear, -Money::Limit};
    if (card.isPositive()) {
        sql += u" and BMLCash >= ?"_s;
        params << card;
    }
    if (db.exec(sql, params) != 0) {
        announce(db, student);
        return Charge::Done;
    }
    // Which condition failed; a row that is gone holds no money.
    const QVariant stored =
        db.scalar(u"select coalesce(BMLCash, 0) from BMemberList where BMLNO = ?"_s, {student});
    const bool beyond = stored.isValid() && !(Money::fromVariant(stored) - card - arrear).isWithinLimit();
    return beyond ? Charge::BeyondLimit : Charge::Short;
}

Outcome refundLesson(TformDbMain &db, qint64 student, qint64 booking, Money refund, const QDate &day,
                     const QString &operatorName, const QString &memo)
{
    requireTransaction(db);
    add(db, student, refund);
    journal(db, {student, refund, LessonRefund, false, day, booking, operatorName, memo});
    return moved(db, student);
}

void takeBackLesson(TformDbMain &db, qint64 student, qint64 booking, Money refund,
                    const QString &operatorName)
{
    requireTransaction(db);
    const qint64 journalled =
        db.scalar(u"select count(*) from CMemberFund where CMFCTNO = ?"_s, {booking}).toLongLong();
    if (!refund.isZero())
        add(db, student, -refund);
    // Course withdrawal journals its lessons' refunds as one row: this lesson's share is taken back by a
    // row of its own, not tied to the booking, so that a later registration of it and its cancelling
    // journal only their own money.
    if (!refund.isZero() && journalled == 0)
        journal(db, {student, -refund, LessonRefund, false, db.today(), 0, operatorName, WithdrawalUndone});
    // Also the journal rows of nothing that earlier versions wrote for a refund of "0.00".
    db.exec(u"delete from CMemberFund where CMFCTNO = ?"_s, {booking});
    announce(db, student);
}

Outcome refundWithdrawal(TformDbMain &db, qint64 student, Money refund, const QDate &day,
                         const QString &operatorName, const QString &reason)
{
    requireTransaction(db);
    if (!add(db, student, refund, u" and "_s + UsableCard))
        return Outcome::refused(NoCard);
    journal(db, {student, refund, LessonRefund, false, day, 0, operatorName, reason});
    return moved(db, student);
}

} // namespace CardOps
