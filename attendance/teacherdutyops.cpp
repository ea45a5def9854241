#include "teacherdutyops.h"

#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/courseops.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace TeacherDutyOps {

namespace {

// A session still waiting for its teacher: not registered and not a void record.
const QString OpenSession = u"BSCAssess is null and BSCUnuseful = 0"_s;
// The same, still at the moment and with the teacher it was read with.
const QString UnchangedSession = OpenSession + u" and BSCTime = ? and BSCELNO = ?"_s;

// The session as it is now, read inside the action's transaction.
struct Session
{
    qint64 course = 0;
    QDate date;
    QDateTime time;
    QString room;
    qint64 teacher = 0;
    QString assess; // empty: open
    bool live = false;
    bool open() const { return live && assess.isEmpty(); }
};

std::optional<Session> readSession(TformDbMain &db, qint64 session)
{
    const QList<QSqlRecord> rows =
        db.rows(u"select BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCAssess, BSCUnuseful"
                u" from BServiceCompose where BSCNO = ?"_s,
                {session});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    return Session{r.value(0).toLongLong(), readDate(r.value(1)),    readDateTime(r.value(2)),
                   r.value(3).toString(),   r.value(4).toLongLong(), r.value(5).toString(),
                   r.value(6).toInt() == 0};
}

std::optional<DutyOps::Person> person(TformDbMain &db, const QString &where, const QVariant &key)
{
    return DutyOps::firstPerson(
        db,
        u"select BELNO, BELCode, BELName from BEmployeeList where BELStay = 1 and BELNO <> ? and "_s + where +
            u" order by BELNO"_s,
        {Reserved::NoStaff, key});
}

// The refusal of a fine or remark the operator typed, empty when both can be stored.
QString entryRefusal(const QString &fineText, const QString &memo)
{
    if (!DutyOps::readAmount(fineText))
        return DutyOps::NotAnAmount;
    return TextLimit::refusal({{u"备注"_s, memo, TextLimit::Memo}});
}

// Takes one lesson off a public class; its total fee follows, exactly. A small class is left as it is.
// The relative update holds the row while the total is computed.
void dropPublicLesson(TformDbMain &db, qint64 course)
{
    if (db.exec(u"update BServiceList set BSLAmount = BSLAmount - 1 where BSLNO = ? and BSLForm = 0"_s,
                {course}) == 0)
        return;
    const QSqlRecord r =
        db.rows(u"select BSLAmount, BSLPrice from BServiceList where BSLNO = ?"_s, {course}).first();
    db.exec(u"update BServiceList set BSLSum = ? where BSLNO = ?"_s,
            {CourseOps::courseTotal(r.value(0).toInt(), Money::fromVariant(r.value(1))), course});
}

// Cancelled: the session itself becomes the void record of the absence.
Outcome cancelSession(TformDbMain &db, qint64 session, const Session &s, const Missed &m, Money fine,
                      const QDateTime &now)
{
    // Every booking counts, settled or not: a cancelled session would leave an open bill's booking
    // pointing at a lesson that is no longer given. Withdrawn students have been refunded already.
    const qint64 booked = db.scalar(u"select count(*) from CCashServiceTime where CCTSCNO = ?"
                                    u" and (CCTDutyAssess is null or CCTDutyAssess <> ?)"_s,
                                    {session, DutyOps::Withdrawn})
                              .toLongLong();
    if (booked > 0)
        return Outcome::refused(StudentsStillBooked);
    if (db.exec(u"update BServiceCompose set BSCDutyTime = ?, BSCAssess = ?, BSCAmerce = ?, BSCUnuseful = 1,"
                u" BSCOPName = ?, BSCMemo = ? where BSCNO = ? and "_s +
                    UnchangedSession,
                {now, m.assess, fine, m.operatorName, m.memo, session, s.time, s.teacher}) == 0)
        return Outcome::refused(AlreadyRegistered);
    dropPublicLesson(db, s.course);
    return Outcome::ok(session);
}

// Moved or handed over: the live session changes, and a void copy keeps the absence at its old
// moment with its old teacher.
Outcome passSession(TformDbMain &db, qint64 session, const Session &s, const Missed &m, Money fine,
                    const QDateTime &now)
{
    if (m.handling == Handling::Move) {
        const QDateTime at(m.newDate, QTime(m.newTime.hour(), m.newTime.minute(), m.newTime.second()));
        // Bookings join the first live session at a moment; a second one there would lose them.
        if (db.scalar(u"select count(*) from BServiceCompose"
                      u" where BSCSLNO = ? and BSCTime = ? and BSCUnuseful = 0 and BSCNO <> ?"_s,
                      {s.course, at, session})
                .toLongLong() > 0)
            return Outcome::refused(MovedOntoSession);
        if (db.exec(u"update BServiceCompose set BSCDate = ?, BSCTime = ? where BSCNO = ? and "_s +
                        UnchangedSession,
                    {m.newDate, at, session, s.time, s.teacher}) == 0)
            return Outcome::refused(AlreadyRegistered);
    } else {
        if (m.substitute == 0)
            return Outcome::refused(ChooseSubstitute);
        if (m.substitute == s.teacher)
            return Outcome::refused(SubstituteIsTeacher);
        if (!teacherByNo(db, m.substitute))
            return Outcome::refused(NoTeacher);
        if (db.exec(u"update BServiceCompose set BSCELNO = ? where BSCNO = ? and "_s + UnchangedSession,
                    {m.substitute, session, s.time, s.teacher}) == 0)
            return Outcome::refused(AlreadyRegistered);
    }
    const qint64 copy =
        db.scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCDutyTime,"
                  u" BSCAssess, BSCAmerce, BSCUnuseful, BSCOPName, BSCMemo, BSCFromNO)"
                  u" values (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?) returning BSCNO"_s,
                  {s.course, s.date, s.time, s.room, s.teacher, now, m.assess, fine, m.operatorName, m.memo,
                   session})
            .toLongLong();
    return Outcome::ok(copy);
}

} // namespace

QList<QSqlRecord> teacherDay(TformDbMain &db, const QDate &day, DutyOps::DayState state, qint64 teacher)
{
    QString sql =
        u"select l.BSLCode, l.BSLName, s.BSCNO, s.BSCSLNO, s.BSCDate, s.BSCTime, s.BSCRoom, e.BELCode,"
        u" e.BELName, s.BSCELNO, s.BSCDutyTime, s.BSCAssess, s.BSCAmerce, s.BSCEnd, s.BSCOPName,"
        u" s.BSCMemo"
        u" from BServiceCompose s"
        u" inner join BServiceList l on l.BSLNO = s.BSCSLNO"
        u" inner join BEmployeeList e on e.BELNO = s.BSCELNO"
        u" where s.BSCDate = ?"_s;
    if (state == DutyOps::DayState::Open)
        sql += u" and s.BSCAssess is null"_s;
    else if (state == DutyOps::DayState::Registered)
        sql += u" and s.BSCAssess is not null"_s;
    QVariantList params{day};
    if (teacher != 0) {
        sql += u" and s.BSCELNO = ?"_s;
        params << teacher;
    }
    sql += u" order by s.BSCTime, e.BELCode, s.BSCNO"_s;
    return db.rows(sql, params);
}

std::optional<DutyOps::Person> teacherByCard(TformDbMain &db, const QString &code)
{
    return person(db, u"BELCode = ?"_s, code);
}

std::optional<DutyOps::Person> teacherByNo(TformDbMain &db, qint64 employee)
{
    return person(db, u"BELNO = ?"_s, employee);
}

Outcome signIn(TformDbMain &db, qint64 session, qint64 teacher, const QDateTime &moment,
               const QString &fineText, const QString &memo, const QString &operatorName)
{
    if (const QString refusal = entryRefusal(fineText, memo); !refusal.isEmpty())
        return Outcome::refused(refusal);
    const Money fine = *DutyOps::readAmount(fineText);
    const QDateTime at = DutyOps::toSecond(moment);
    return db.action([&] {
        Transaction tx(db);
        const std::optional<Session> s = readSession(db, session);
        // Job numbers are not unique: only the found teacher's own session is theirs to sign.
        if (!s || !s->open() || s->teacher != teacher)
            return Outcome::refused(AlreadyRegistered);
        // A sign-in is for a session of its own day: one moved meanwhile is signed on its new day.
        if (s->date != at.date())
            return Outcome::refused(DutyOps::BookingChanged);
        if (db.exec(
                u"update BServiceCompose set BSCDutyTime = ?, BSCAssess = ?, BSCAmerce = ?, BSCOPName = ?,"
                u" BSCMemo = ? where BSCNO = ? and BSCELNO = ? and "_s +
                    OpenSession,
                {at, DutyOps::assessment(at, s->time), fine, operatorName, memo, session, teacher}) == 0)
            return Outcome::refused(AlreadyRegistered);
        // Void records carry an assessment, so they hold no course open.
        const qint64 open =
            db.scalar(u"select count(*) from BServiceCompose where BSCAssess is null and BSCSLNO = ?"_s,
                      {s->course})
                .toLongLong();
        db.exec(u"update BServiceList set BSLStart = 1, BSLEnd = ? where BSLNO = ?"_s,
                {open == 0 ? 1 : 0, s->course});
        tx.commit();
        return Outcome::ok(session);
    });
}

Outcome registerMissed(TformDbMain &db, qint64 session, const Missed &missed)
{
    if (missed.assess != DutyOps::AbsentFromWork && missed.assess != DutyOps::OnLeave)
        throw std::invalid_argument("registerMissed: not an assessment of a missed session");
    if (const QString refusal = entryRefusal(missed.fineText, missed.memo); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (missed.handling == Handling::Move && (!missed.newDate.isValid() || !missed.newTime.isValid()))
        throw std::invalid_argument("registerMissed: a move needs a new day and time");
    if (!missed.shownTime.isValid() || missed.shownTeacher == 0)
        throw std::invalid_argument("registerMissed: the session as shown is needed");
    const Money fine = *DutyOps::readAmount(missed.fineText);
    return db.action([&] {
        Transaction tx(db);
        std::optional<Session> s = readSession(db, session);
        if (!s)
            return Outcome::refused(AlreadyRegistered);
        // Bookings join and leave sessions under this lock; the session is read again under it.
        CourseOps::lockSessions(db, s->course);
        s = readSession(db, session);
        if (!s || !s->open() || s->time != DutyOps::toSecond(missed.shownTime) ||
            s->teacher != missed.shownTeacher)
            return Outcome::refused(AlreadyRegistered);
        const QDateTime now = DutyOps::registrationMoment(db);
        const Outcome out = missed.handling == Handling::Cancel
                                ? cancelSession(db, session, *s, missed, fine, now)
                                : passSession(db, session, *s, missed, fine, now);
        if (out.done)
            tx.commit();
        return out;
    });
}

Money commission(const QVariant &kind, Money rate, qint64 present, Money fees)
{
    bool known = false;
    const int k = kind.isNull() ? -1 : kind.toInt(&known);
    if (!known)
        return Money();
    switch (k) {
    case 0:
        return rate.roundTo(2);
    case 1:
        return (rate * present).roundTo(2);
    case 2:
        return fees.percent(rate).roundTo(2);
    default:
        return Money();
    }
}

Outcome confirm(TformDbMain &db, qint64 session)
{
    return db.action([&] {
        Transaction tx(db);
        const std::optional<Session> s = readSession(db, session);
        if (!s || (s->assess != DutyOps::Normal && s->assess != DutyOps::Late))
            return Outcome::refused(NotSignedIn);
        const QSqlRecord course =
            db.rows(u"select BSLRate, BSLRateType from BServiceList where BSLNO = ?"_s, {s->course}).value(0);
        // Students present and the fees less refunds, over the session's paid bookings.
        const QSqlRecord booked =
            db.rows(u"select count(case when CCTDutyAssess = ? or CCTDutyAssess = ? then 1 end),"
                    u" sum(CCTPrice - coalesce(CCTRefundment, 0))"
                    u" from CCashServiceTime where CCTSCNO = ? and "_s +
                        DutyOps::SettledBooking,
                    {DutyOps::Normal, DutyOps::Late, session})
                .value(0);
        const qint64 present = booked.value(0).toLongLong();
        const Money fees = Money::fromVariant(booked.value(1));
        const Money rate = commission(course.value(u"BSLRateType"_s),
                                      Money::fromVariant(course.value(u"BSLRate"_s)), present, fees);
        if (db.exec(u"update BServiceCompose set BSCEnd = 1, BSCRate = ? where BSCNO = ?"
                    u" and (BSCAssess = ? or BSCAssess = ?)"_s,
                    {rate, session, DutyOps::Normal, DutyOps::Late}) == 0)
            return Outcome::refused(NotSignedIn);
        tx.commit();
        return Outcome::ok(rate.toVariant());
    });
}

} // namespace TeacherDutyOps
