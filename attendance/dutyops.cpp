#include "dutyops.h"

#include "cards/cardops.h"
#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace DutyOps {

QDateTime toSecond(const QDateTime &moment)
{
    return moment.addMSecs(-moment.time().msec());
}

std::optional<Person> firstPerson(TformDbMain &db, const QString &sql, const QVariantList &params)
{
    const QList<QSqlRecord> found = db.rows(sql, params);
    if (found.isEmpty())
        return std::nullopt;
    return Person{found[0].value(0).toLongLong(), found[0].value(1).toString(), found[0].value(2).toString()};
}

QDateTime registrationMoment(const TformDbMain &db)
{
    return toSecond(db.now());
}

QString assessment(const QDateTime &moment, const QDateTime &sessionStart)
{
    return toSecond(moment) > toSecond(sessionStart) ? Late : Normal;
}

std::optional<Money> readAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> amount = Money::parse(text);
    if (!amount || amount->isNegative() || !amount->isWithinLimit())
        return std::nullopt;
    return amount;
}

namespace {

const QString DayColumns =
    u"select BSLCode, BSLName, BSCTime, BSCRoom, CCTMLNO, BMLCardNO, BMLName, CCTNO, CCTCSNO, CCTDutyTime,"
    u" CCTDutyAssess, CCTPrice, CCTRefundment, CCTOPName, CCTMemo"_s;

QString stateCondition(DayState state, const QString &column)
{
    switch (state) {
    case DayState::Open:
        return u" and "_s + column + u" is null"_s;
    case DayState::Registered:
        return u" and "_s + column + u" is not null"_s;
    case DayState::All:
        break;
    }
    return {};
}

// The booking as a registration finds it inside its transaction, locked against other workstations.
struct Booking
{
    qint64 student = 0;
    Money price;
    Money refund;
    QVariant assess;
};

std::optional<Booking> lockBooking(TformDbMain &db, qint64 booking)
{
    const QList<QSqlRecord> rows =
        db.rows(u"select CCTMLNO, CCTPrice, CCTRefundment, CCTDutyAssess from CCashServiceTime"
                u" where CCTNO = ? and "_s +
                    SettledBooking + db.dialect().forUpdate(),
                {booking});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows[0];
    return Booking{r.value(0).toLongLong(), Money::fromVariant(r.value(1)), Money::fromVariant(r.value(2)),
                   r.value(3)};
}

} // namespace

QList<QSqlRecord> studentDay(TformDbMain &db, const QDate &day, DayState state, qint64 student)
{
    QVariantList params{day};
    QString person;
    if (student != 0) {
        person = u" and CCTMLNO = ?"_s;
        params << student;
    }
    return db.rows(DayColumns +
                       u" from CCashServiceTime"
                       u" join BMemberList on BMLNO = CCTMLNO"
                       u" join BServiceCompose on BSCNO = CCTSCNO"
                       u" join BServiceList on BSLNO = BSCSLNO"
                       u" where BSCDate = ? and "_s +
                       SettledBooking + stateCondition(state, u"CCTDutyAssess"_s) + person +
                       u" order by BSCTime, BMLCardNO, CCTNO"_s,
                   params);
}

namespace {

std::optional<Person> personOf(const std::optional<CardOps::Card> &card)
{
    if (!card)
        return std::nullopt;
    return Person{card->no, card->cardNo, card->name};
}

} // namespace

std::optional<Person> studentByCard(TformDbMain &db, const QString &card)
{
    return personOf(CardOps::find(db, card));
}

std::optional<Person> studentByNo(TformDbMain &db, qint64 student)
{
    return personOf(CardOps::byStudent(db, student));
}

qint64 openLessons(TformDbMain &db, qint64 line)
{
    return db
        .scalar(u"select count(*) from CCashServiceTime where CCTDutyAssess is null and CCTCSNO = ?"_s,
                {line})
        .toLongLong();
}

Outcome signIn(TformDbMain &db, qint64 booking, qint64 student, const QDateTime &moment,
               const QString &operatorName)
{
    const QDateTime at = toSecond(moment);
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        // Only the swiped student's open lesson of a session on the day of the sign-in.
        const QList<QSqlRecord> rows = db.rows(
            u"select BSCTime, CCTDutyAssess from CCashServiceTime join BServiceCompose on BSCNO = CCTSCNO"
            u" where CCTNO = ? and CCTMLNO = ? and BSCDate = ? and "_s +
                SettledBooking + db.dialect().forUpdate(),
            {booking, student, at.date()});
        if (rows.isEmpty())
            return Outcome::refused(BookingChanged);
        if (!rows[0].value(1).isNull())
            return Outcome::refused(AlreadyRegistered);
        const QString assess = assessment(at, readDateTime(rows[0].value(0)));
        if (!BookingOps::signIn(db, booking, at, assess, operatorName))
            return Outcome::refused(AlreadyRegistered);
        tx.commit();
        return Outcome::ok(booking);
    });
}

Outcome registerMissed(TformDbMain &db, qint64 booking, const QString &assess, const QString &refundText,
                       const QString &memo, const QString &operatorName)
{
    if (assess != Absent && assess != OnLeave && assess != Withdrawn)
        throw std::invalid_argument("DutyOps::registerMissed: not an assessment of a missed lesson");
    const std::optional<Money> refund = readAmount(refundText);
    if (!refund)
        return Outcome::refused(NotAnAmount);
    if (const QString tooLong = TextLimit::refusal({{u"备注"_s, memo, TextLimit::Memo}}); !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        const std::optional<Booking> b = lockBooking(db, booking);
        if (!b)
            return Outcome::refused(BookingChanged);
        if (!b->assess.isNull())
            return Outcome::refused(AlreadyRegistered);
        // More would pay back what was never paid and turn a share commission negative.
        if (*refund > b->price - b->refund)
            return Outcome::refused(RefundAboveFee);
        const QDateTime at = registrationMoment(db);
        if (!BookingOps::registerMissed(db, booking, at, assess, *refund, operatorName, memo))
            return Outcome::refused(AlreadyRegistered);
        if (!refund->isZero())
            if (const Outcome credited =
                    CardOps::refundLesson(db, b->student, booking, *refund, at.date(), operatorName, memo);
                !credited.done)
                return credited;
        tx.commit();
        return Outcome::ok(booking);
    });
}

Outcome cancelRegistration(TformDbMain &db, qint64 booking, const QString &operatorName)
{
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        const std::optional<Booking> b = lockBooking(db, booking);
        if (!b || b->assess.isNull())
            return Outcome::refused(BookingChanged);
        if (!BookingOps::reopen(db, booking))
            return Outcome::refused(BookingChanged);
        CardOps::takeBackLesson(db, b->student, booking, b->refund, operatorName);
        tx.commit();
        return Outcome::ok(booking);
    });
}

} // namespace DutyOps
