#pragma once

#include "data/outcome.h"

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <optional>

class TformDbMain;

// Lessons booked on course lines: a small-class line gets its lessons one by one, each booking
// joining the course's live session at that moment or creating it; the line's lesson count and
// amount follow the bookings. No widgets here.
namespace BookingOps {

inline const QString RoomDiffers = QStringLiteral("您设置的教室和以前本节课不符,请确定教室!  ");
inline const QString SeriesRoomDiffers = QStringLiteral("您设置的教室和以前课节不符,请确定教室!  ");
inline const QString SeriesIncomplete = QStringLiteral("请确定间隔天数和节数!  ");
inline const QString LineNotOpen = QStringLiteral("此课程已结算或已删除,不能再修改时间表!  ");
inline const QString BookingGone = QStringLiteral("此上课记录已不存在!  ");
inline const QString NothingToPrint = QStringLiteral("没有要打印的课程!  ");

// A course line with what its bookings need.
struct Line
{
    QString bill;
    qint64 line = 0;
    qint64 student = 0;
    QString studentName;
    qint64 course = 0;
    QString courseName;
    int form = 0; // 0 public class, 1 small class
    qint64 teacher = 0;
    QString teacherName;
    Money price;    // per lesson before the discount
    Money discount; // percent of the price paid
    int amount = 0;
    Money subtotal;
    bool open = false; // line and bill not settled

    // What one lesson costs after the line's discount.
    Money lessonPrice() const { return price.percent(discount); }
    // Lessons can be booked and removed only on an open small-class line.
    bool bookable() const { return open && form == 1; }
};

// The line on that bill; nothing when the bill has no such line. Throws DbError.
std::optional<Line> loadLine(TformDbMain &db, const QString &bill, qint64 line);

// "星期天" ... "星期六" for the day of a moment, the long form of the public-class timetables.
QString weekdayLong(const QDate &date);
// Appends to each row the weekday of its field BSCTime, as name writes it, in field SCWeek.
QList<QSqlRecord> withWeekday(QList<QSqlRecord> rows, QString (*name)(const QDate &));

// The live sessions of every course the teacher teaches from first up to, not including, before, in
// time order: BSLName, BSCNO, BSCTime, BSCRoom, BSLCount (planned), SL (bookings), SCWeek.
// course narrows them to one course. Throws DbError.
QList<QSqlRecord> teacherSessions(TformDbMain &db, qint64 teacher, const QDate &first, const QDate &before,
                                  qint64 course = 0);

// The bookings of one course line in time order: BSCTime, BSCRoom, CCTNO, CCTSCNO, SCWeek.
QList<QSqlRecord> lineBookings(TformDbMain &db, const QString &bill, qint64 line);

// Done with the key of the last booking written and the number of bookings written, or refused.
struct Booked : Outcome
{
    int count = 0;
};

// One lesson at date and time in room: joins the course's live session at that moment when its room
// matches, refuses when it does not, creates the session (course's teacher, typed room) when there is
// none. Void sessions are never joined. The booking and the line's new count and amount are written
// together; a room past TextLimit::Name and a line amount beyond Money::Limit are refused. Throws
// DbError.
Booked bookLesson(TformDbMain &db, const QString &bill, qint64 line, const QDate &date, const QTime &time,
                  const QString &room);

// The lesson dates of a series: start, then every interval days after it, count dates in all.
QList<QDate> seriesDates(const QDate &start, int interval, int count);

// count lessons at time, on the dates of seriesDates(). Interval and count must be at least 1. The
// rooms of the whole series are checked before anything is written, and the series is booked
// completely or not at all. Throws DbError.
Booked bookSeries(TformDbMain &db, const QString &bill, qint64 line, const QDate &start, const QTime &time,
                  const QString &room, int interval, int count);

// Removes one booking of the line and takes one lesson off it; the session goes with its last
// booking unless attendance has already been registered on it or it is void. Throws DbError.
Booked removeBooking(TformDbMain &db, const QString &bill, qint64 line, qint64 booking);

// The rows of a printed timetable for one line: a small-class line prints its booked lessons, a
// public-class line every live session of its course. Fields BSLName, BSCTime, BELName, BSLLong,
// BSCRoom, SCWeek, and for small classes CCTNO and CCTSCNO. Throws DbError.
QList<QSqlRecord> timetableRows(TformDbMain &db, const Line &line);

// The lines of one form on a bill (line 0: all of them, in the order added; else that line when it
// has that form). Throws DbError.
QList<Line> printableLines(TformDbMain &db, const QString &bill, qint64 line, bool smallClass);

// The bookings' state as attendance and course withdrawal change it, inside the caller's transaction.
// Each is a guarded update: false, writing nothing, when the booking is no longer in the state the
// caller read (registered at another workstation meanwhile, say).

// An open booking is signed in at moment with assess ("正常" or "迟到").
[[nodiscard]] bool signIn(TformDbMain &db, qint64 booking, const QDateTime &at, const QString &assess,
                          const QString &operatorName);
// An open booking is registered as missed or withdrawn (assess), refund of its fee given back.
[[nodiscard]] bool registerMissed(TformDbMain &db, qint64 booking, const QDateTime &at, const QString &assess,
                                  Money refund, const QString &operatorName, const QString &memo);
// A registered booking becomes open again, without refund.
[[nodiscard]] bool reopen(TformDbMain &db, qint64 booking);

// The lessons of a course sold with its line settled at once (registration): one booking per
// session, with its price, in the order given, so that the bookings' keys follow the lessons.
struct Lesson
{
    qint64 session = 0; // BSCNO
    Money price;
};
void bookLessons(TformDbMain &db, const QString &bill, qint64 line, qint64 student,
                 const QList<Lesson> &lessons);

// The bookings of a bill's lines while the bill is open, inside the caller's transaction.

// A public class is sold whole: one booking at lessonPrice for every live session of course, in time order.
void bookWholeCourse(TformDbMain &db, const QString &bill, qint64 line, qint64 student, qint64 course,
                     Money lessonPrice);
// Every booking of a line takes its new price (its discount changed).
void repriceLine(TformDbMain &db, qint64 line, Money lessonPrice);
// The bookings of a line, or of whole bills, go with them.
void removeLineBookings(TformDbMain &db, qint64 line);
void removeBillBookings(TformDbMain &db, const QStringList &bills);

using Statement = SqlStatement;

// Booked lessons of every student (cardNo given: of that card) on live sessions from first up to,
// not including, before, in time order; sessions of the reserved "nobody" are left out.
Statement studentTimetable(const QDate &first, const QDate &before, const QString &cardNo = {});

} // namespace BookingOps
