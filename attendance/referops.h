#pragma once

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

class TformDbMain;

// The consultation desk: what it shows prospective students about specialities, teachers, courses and
// the weekly small classes. It only reads. Every function throws DbError.
namespace ReferOps {

// One panel of the speciality or teacher introductions: a name and its introduction.
struct Panel
{
    QString name;
    QString memo;
};

// Every speciality in key order.
QList<Panel> specialityPanels(TformDbMain &db);
// The teachers in service who teach at least one speciality, in key order; never the reserved
// "nobody".
QList<Panel> teacherPanels(TformDbMain &db);

// Which courses the list shows, by BSLStart and BSLEnd: (0, 0), (1, 0), (1, 1).
enum class CourseState { NotStarted, Started, Ended };

struct CourseFilter
{
    qint64 type = 0; // a BSTNO; 0: every speciality
    QString teacher; // part of the teacher's job number or initials, taken literally; empty: any
    CourseState state = CourseState::NotStarted;
};

// The courses of both kinds whose teacher row exists, in key order: BSLNO, BSLType, BSTName (empty
// when the speciality is gone), BSLCode, BSLName, BSLSpelling, BSLSum, BSLLong, BSLCount, BSLSElCount,
// BSLStart, BSLEnd, BELName, BELCode, BELSpelling.
QList<QSqlRecord> courses(TformDbMain &db, const CourseFilter &filter);

// The live sessions of a course in time order: BSCTime, BELName (the session's teacher), BSCRoom and
// SCWeek ("星期天" ... "星期六").
QList<QSqlRecord> courseSessions(TformDbMain &db, qint64 course);
// The students enrolled in a course by settled lines, as the enrolment count counts them, in the
// order they enrolled: BMLCardNO, BMLName, CCSDate.
QList<QSqlRecord> courseEnrolments(TformDbMain &db, qint64 course);

struct SlotFilter
{
    qint64 type = 0; // a BSTNO; 0: every speciality
    QString teacher; // as CourseFilter::teacher
    int weekday = 0; // 1 = Sunday ... 7 = Saturday; 0: every day
};

// The weekly small-class slots, by weekday and time: BETNO, BETSTNO, BSTName, BETELNO, BELName,
// BETWeek, STWeek (RegistrationOps::weekdayName), BETTime, BETRoom.
QList<QSqlRecord> slots(TformDbMain &db, const SlotFilter &filter);

// A slot as its schedule needs it.
struct Slot
{
    qint64 type = 0;
    qint64 teacher = 0;
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
    QString time;    // BETTime
};

// One week of a slot's schedule. The texts are empty on a day without a session.
struct ScheduleRow
{
    QDate day;
    QString course;
    QString length;   // "90分钟"
    QString planned;  // BSLCount
    QString students; // each booked student's name followed by two blanks, in booking order
};

// The slot's next weeks from today (included) on: one row a week, the session of a course of the
// slot's speciality and teacher that starts on that day at the slot's time, void sessions left out.
// Nothing for a slot whose weekday is not 1 ... 7 or whose time cannot be read, or for weeks below 1.
QList<ScheduleRow> schedule(TformDbMain &db, const Slot &slot, int weeks);

} // namespace ReferOps
