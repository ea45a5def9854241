#include "bookingops.h"

#include "core/changenotifier.h"
#include "data/statement.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/cashops.h"
#include "frontdesk/courseops.h"

#include <QSqlField>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace BookingOps {

namespace {

struct Session
{
    qint64 no = 0;
    QString room;
};

// Sessions start on whole seconds; the database keeps no more.
QDateTime moment(const QDate &date, const QTime &time)
{
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

bool sameRoom(const QString &stored, const QString &typed)
{
    return stored.trimmed() == typed.trimmed();
}

// The course's live session at that moment (the first one, should there be several).
std::optional<Session> liveSession(TformDbMain &db, qint64 course, const QDateTime &at)
{
    const QList<QSqlRecord> rows =
        db.rows(u"select BSCNO, BSCRoom from BServiceCompose"
                u" where BSCSLNO = ? and BSCTime = ? and BSCUnuseful = 0 order by BSCNO"_s,
                {course, at});
    if (rows.isEmpty())
        return std::nullopt;
    return Session{rows.first().value(0).toLongLong(), rows.first().value(1).toString()};
}

// Books the line's student into the session at that moment, creating the session first when the
// course has none. The room has been checked by the caller. Returns the booking's key.
qint64 bookOne(TformDbMain &db, const Line &l, const QDateTime &at, const QString &room)
{
    qint64 session = 0;
    if (const auto s = liveSession(db, l.course, at)) {
        session = s->no;
    } else {
        session = db.scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO)"
                            u" values (?, ?, ?, ?, ?) returning BSCNO"_s,
                            {l.course, at.date(), at, room.trimmed(), l.teacher})
                      .toLongLong();
    }
    return db
        .scalar(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice)"
                u" values (?, ?, ?, ?, ?) returning CCTNO"_s,
                {l.bill, l.line, l.student, session, l.lessonPrice()})
        .toLongLong();
}

// Moves the line's lesson count by delta and recomputes its amount from the stored price and
// discount. The relative update comes first so that it holds the row while the amount is computed.
// False when the amount would be beyond Money::Limit; the caller then leaves without committing.
bool adjustLine(TformDbMain &db, qint64 line, int delta)
{
    db.exec(u"update CCashService set CCSAmount = coalesce(CCSAmount, 0) + ? where CCSNO = ?"_s,
            {delta, line});
    const QSqlRecord r =
        db.rows(u"select CCSAmount, CCSPrice, CCSDiscount from CCashService where CCSNO = ?"_s, {line})
            .first();
    const std::optional<Money> subtotal = CashOps::boundedLineAmount(
        r.value(0).toLongLong(), Money::fromVariant(r.value(1)), Money::fromVariant(r.value(2)));
    if (!subtotal)
        return false;
    db.exec(u"update CCashService set CCSSubtotal = ? where CCSNO = ?"_s, {*subtotal, line});
    return true;
}

Booked refused(const QString &message)
{
    return {Outcome::refused(message)};
}

QString roomTooLong(const QString &room)
{
    return TextLimit::refusal({{u"教室"_s, room.trimmed(), TextLimit::Name}});
}

} // namespace

QList<QSqlRecord> withWeekday(QList<QSqlRecord> rows, QString (*name)(const QDate &))
{
    for (QSqlRecord &r : rows) {
        QSqlField f(u"SCWeek"_s, QMetaType::fromType<QString>());
        f.setValue(name(readDateTime(r.value(u"BSCTime"_s)).date()));
        r.append(f);
    }
    return rows;
}

std::optional<Line> loadLine(TformDbMain &db, const QString &bill, qint64 line)
{
    const QList<QSqlRecord> rows = db.rows(
        u"select c.CCSMLNO, c.CCSSLNO, c.CCSPrice, c.CCSDiscount, c.CCSAmount, c.CCSSubtotal, c.CCSEnd,"
        u" m.CCMEnd, b.BSLName, b.BSLForm, b.BSLELNO, e.BELName, s.BMLName"
        u" from CCashService c"
        u" inner join CCashMain m on m.CCMNO = c.CCSCMNO"
        u" inner join BServiceList b on b.BSLNO = c.CCSSLNO"
        u" left join BEmployeeList e on e.BELNO = b.BSLELNO"
        u" left join BMemberList s on s.BMLNO = c.CCSMLNO"
        u" where c.CCSNO = ? and c.CCSCMNO = ?"_s,
        {line, bill});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    Line l;
    l.bill = bill;
    l.line = line;
    l.student = r.value(u"CCSMLNO"_s).toLongLong();
    l.studentName = r.value(u"BMLName"_s).toString();
    l.course = r.value(u"CCSSLNO"_s).toLongLong();
    l.courseName = r.value(u"BSLName"_s).toString();
    l.form = r.value(u"BSLForm"_s).toInt();
    l.teacher = r.value(u"BSLELNO"_s).toLongLong();
    l.teacherName = r.value(u"BELName"_s).toString();
    l.price = Money::fromVariant(r.value(u"CCSPrice"_s));
    l.discount = Money::fromVariant(r.value(u"CCSDiscount"_s));
    l.amount = r.value(u"CCSAmount"_s).toInt();
    l.subtotal = Money::fromVariant(r.value(u"CCSSubtotal"_s));
    l.open = r.value(u"CCSEnd"_s).toInt() == 0 && r.value(u"CCMEnd"_s).toInt() == 0;
    return l;
}

QString weekdayLong(const QDate &date)
{
    const int day = CourseOps::weekdayOf(date);
    if (day == 0)
        return {};
    return u"星期"_s + (day == 1 ? u"天"_s : CourseOps::weekdayName(day));
}

QList<QSqlRecord> teacherSessions(TformDbMain &db, qint64 teacher, const QDate &first, const QDate &before,
                                  qint64 course)
{
    QString sql = u"select b.BSLName, a.BSCNO, a.BSCTime, a.BSCRoom, b.BSLCount, count(t.CCTNO) as SL"
                  u" from BServiceCompose a"
                  u" inner join BServiceList b on a.BSCSLNO = b.BSLNO"
                  u" left join CCashServiceTime t on t.CCTSCNO = a.BSCNO"
                  u" where b.BSLELNO = ? and a.BSCUnuseful = 0 and a.BSCTime >= ? and a.BSCTime < ?"_s;
    QVariantList params{teacher, first, before};
    if (course > 0) {
        sql += u" and b.BSLNO = ?"_s;
        params << course;
    }
    sql += u" group by b.BSLName, a.BSCNO, a.BSCTime, a.BSCRoom, b.BSLCount order by a.BSCTime, a.BSCNO"_s;
    return withWeekday(db.rows(sql, params), &CourseOps::weekdayNameOf);
}

QList<QSqlRecord> lineBookings(TformDbMain &db, const QString &bill, qint64 line)
{
    return withWeekday(db.rows(u"select a.BSCTime, a.BSCRoom, t.CCTNO, t.CCTSCNO"
                               u" from CCashServiceTime t inner join BServiceCompose a on a.BSCNO = t.CCTSCNO"
                               u" where t.CCTCSNO = ? and t.CCTCMNO = ? order by a.BSCTime, t.CCTNO"_s,
                               {line, bill}),
                       &CourseOps::weekdayNameOf);
}

namespace {

// Books the line's student at time on each of dates, all or none: a date whose live session meets in
// another room refuses the whole with roomDiffers. The key is that of the last booking.
Booked bookDates(TformDbMain &db, const QString &bill, qint64 line, const QList<QDate> &dates,
                 const QTime &time, const QString &room, const QString &roomDiffers)
{
    if (const QString refusal = roomTooLong(room); !refusal.isEmpty())
        return refused(refusal);
    return db.action([&]() -> Booked {
        Transaction tx(db);
        const std::optional<Line> l = loadLine(db, bill, line);
        if (!l || !l->bookable())
            return refused(LineNotOpen);
        CourseOps::lockSessions(db, l->course);
        // The very dates that are booked below are the ones checked here.
        for (const QDate &d : dates) {
            if (const auto s = liveSession(db, l->course, moment(d, time)); s && !sameRoom(s->room, room))
                return refused(roomDiffers);
        }
        qint64 key = 0;
        for (const QDate &d : dates)
            key = bookOne(db, *l, moment(d, time), room);
        const int count = int(dates.size());
        if (!adjustLine(db, line, count))
            return refused(Money::outOfLimit());
        tx.commit();
        return {Outcome::ok(key), count};
    });
}

} // namespace

Booked bookLesson(TformDbMain &db, const QString &bill, qint64 line, const QDate &date, const QTime &time,
                  const QString &room)
{
    return bookDates(db, bill, line, {date}, time, room, RoomDiffers);
}

QList<QDate> seriesDates(const QDate &start, int interval, int count)
{
    QList<QDate> dates;
    for (int k = 0; k < count; ++k)
        dates << start.addDays(qint64(k) * interval);
    return dates;
}

Booked bookSeries(TformDbMain &db, const QString &bill, qint64 line, const QDate &start, const QTime &time,
                  const QString &room, int interval, int count)
{
    if (interval < 1 || count < 1)
        return refused(SeriesIncomplete);
    return bookDates(db, bill, line, seriesDates(start, interval, count), time, room, SeriesRoomDiffers);
}

Booked removeBooking(TformDbMain &db, const QString &bill, qint64 line, qint64 booking)
{
    return db.action([&]() -> Booked {
        Transaction tx(db);
        const std::optional<Line> l = loadLine(db, bill, line);
        if (!l || !l->bookable())
            return refused(LineNotOpen);
        CourseOps::lockSessions(db, l->course);
        const QVariant session = db.scalar(
            u"select CCTSCNO from CCashServiceTime where CCTNO = ? and CCTCSNO = ?"_s, {booking, line});
        if (!session.isValid() || session.isNull())
            return refused(BookingGone);
        db.exec(u"delete from CCashServiceTime where CCTNO = ?"_s, {booking});
        CourseOps::removeUnusedSessions(db, l->course, session.toLongLong());
        if (!adjustLine(db, line, -1))
            return refused(Money::outOfLimit());
        tx.commit();
        return {Outcome::ok(booking), 1};
    });
}

QList<QSqlRecord> timetableRows(TformDbMain &db, const Line &line)
{
    if (line.form == 1)
        return withWeekday(
            db.rows(u"select b.BSLName, a.BSCTime, e.BELName, b.BSLLong, a.BSCRoom, t.CCTNO, t.CCTSCNO"
                    u" from CCashServiceTime t"
                    u" inner join BServiceCompose a on a.BSCNO = t.CCTSCNO"
                    u" inner join BServiceList b on b.BSLNO = a.BSCSLNO"
                    u" inner join BEmployeeList e on e.BELNO = b.BSLELNO"
                    u" where t.CCTCSNO = ? and t.CCTCMNO = ? and a.BSCUnuseful = 0"
                    u" order by a.BSCTime, t.CCTNO"_s,
                    {line.line, line.bill}),
            &CourseOps::weekdayNameOf);
    return withWeekday(db.rows(u"select b.BSLName, a.BSCTime, e.BELName, b.BSLLong, a.BSCRoom"
                               u" from BServiceCompose a"
                               u" inner join BServiceList b on b.BSLNO = a.BSCSLNO"
                               u" inner join BEmployeeList e on e.BELNO = b.BSLELNO"
                               u" where a.BSCSLNO = ? and a.BSCUnuseful = 0 order by a.BSCTime, a.BSCNO"_s,
                               {line.course}),
                       &weekdayLong);
}

QList<Line> printableLines(TformDbMain &db, const QString &bill, qint64 line, bool smallClass)
{
    QString sql = u"select c.CCSNO from CCashService c inner join BServiceList b on b.BSLNO = c.CCSSLNO"
                  u" where c.CCSCMNO = ? and b.BSLForm = ?"_s;
    QVariantList params{bill, smallClass ? 1 : 0};
    if (line > 0) {
        sql += u" and c.CCSNO = ?"_s;
        params << line;
    }
    sql += u" order by c.CCSNO"_s;
    QList<Line> lines;
    for (const QSqlRecord &r : db.rows(sql, params)) {
        if (auto l = loadLine(db, bill, r.value(0).toLongLong()))
            lines << *l;
    }
    return lines;
}

bool signIn(TformDbMain &db, qint64 booking, const QDateTime &at, const QString &assess,
            const QString &operatorName)
{
    return db.exec(u"update CCashServiceTime set CCTDutyTime = ?, CCTDutyAssess = ?, CCTOPName = ?"
                   u" where CCTNO = ? and CCTDutyAssess is null"_s,
                   {at, assess, operatorName, booking}) == 1;
}

bool registerMissed(TformDbMain &db, qint64 booking, const QDateTime &at, const QString &assess, Money refund,
                    const QString &operatorName, const QString &memo)
{
    return db.exec(u"update CCashServiceTime set CCTRefundment = ?, CCTDutyTime = ?, CCTDutyAssess = ?,"
                   u" CCTOPName = ?, CCTMemo = ? where CCTNO = ? and CCTDutyAssess is null"_s,
                   {refund, at, assess, operatorName, memo, booking}) == 1;
}

bool reopen(TformDbMain &db, qint64 booking)
{
    return db.exec(u"update CCashServiceTime set CCTRefundment = 0, CCTDutyTime = null, CCTDutyAssess = null,"
                   u" CCTOPName = null, CCTMemo = null where CCTNO = ? and CCTDutyAssess is not null"_s,
                   {booking}) == 1;
}

void bookLessons(TformDbMain &db, const QString &bill, qint64 line, qint64 student,
                 const QList<Lesson> &lessons)
{
    // A batch of rows per statement, well inside both databases' limits of bound values.
    constexpr qsizetype RowsPerStatement = 200;
    for (qsizetype first = 0; first < lessons.size(); first += RowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(RowsPerStatement, lessons.size() - first);
        QVariantList params;
        QString rows;
        for (qsizetype i = first; i < first + count; ++i) {
            params << bill << line << student << lessons.at(i).session << lessons.at(i).price;
            rows += i == first ? u"(?, ?, ?, ?, ?)"_s : u", (?, ?, ?, ?, ?)"_s;
        }
        db.exec(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) values "_s +
                    rows,
                params);
    }
    db.afterCommit([student] { Q_EMIT ChangeNotifier::instance().bookingsChanged(student); });
}

void bookWholeCourse(TformDbMain &db, const QString &bill, qint64 line, qint64 student, qint64 course,
                     Money lessonPrice)
{
    db.exec(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice)"
            u" select ?, ?, ?, BSCNO, ? from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"
            u" order by BSCTime, BSCNO"_s,
            {bill, line, student, lessonPrice, course});
}

void repriceLine(TformDbMain &db, qint64 line, Money lessonPrice)
{
    db.exec(u"update CCashServiceTime set CCTPrice = ? where CCTCSNO = ?"_s, {lessonPrice, line});
}

void removeLineBookings(TformDbMain &db, qint64 line)
{
    db.exec(u"delete from CCashServiceTime where CCTCSNO = ?"_s, {line});
}

void removeBillBookings(TformDbMain &db, const QStringList &bills)
{
    if (bills.isEmpty())
        return;
    QVariantList keys;
    for (const QString &b : bills)
        keys << b;
    db.exec(u"delete from CCashServiceTime where CCTCMNO"_s + inList(bills.size()), keys);
}

Statement studentTimetable(const QDate &first, const QDate &before, const QString &cardNo)
{
    Statement st;
    st.sql = u"select c.BELCode, c.BELName, b.BSLCode, b.BSLName, a.BSCTime, a.BSCRate, d.BSTName, a.BSCRoom,"
             u" a.BSCEnd, a.BSCUnuseful, e.BMLCardNO, e.BMLName, f.CCTDutyAssess"
             u" from BServiceCompose a"
             u" inner join BServiceList b on a.BSCSLNO = b.BSLNO"
             u" inner join BServiceType d on b.BSLType = d.BSTNO"
             u" inner join BEmployeeList c on a.BSCELNO = c.BELNO"
             u" inner join CCashServiceTime f on a.BSCNO = f.CCTSCNO"
             u" inner join BMemberList e on f.CCTMLNO = e.BMLNO"
             u" where c.BELNO <> 1 and a.BSCUnuseful = 0 and a.BSCTime >= ? and a.BSCTime < ?"_s;
    st.params = {first, before};
    if (!cardNo.isEmpty()) {
        st.sql += u" and e.BMLCardNO = ?"_s;
        st.params << cardNo;
    }
    st.sql += u" order by a.BSCTime, f.CCTNO"_s;
    return st;
}

} // namespace BookingOps
