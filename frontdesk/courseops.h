#pragma once

#include "data/outcome.h"

#include "data/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class TformDbMain;
struct SqlStatement;

// Courses (public and small classes), their class sessions and the course types: what the catalogue
// screens check and store, without widgets.
namespace CourseOps {

// Weekdays are numbered 1 = Sunday ... 7 = Saturday and shown Sunday first.
QString weekdayName(int weekday); // "日" ... "六"; empty outside 1..7
int weekdayOf(const QDate &date);
QString weekdayNameOf(const QDate &date); // "日" ... "六" for the day of a date

// Inside a write transaction: holds off other workstations' creating, joining and removing of the
// course's class sessions until it ends, so two of them booking the same new moment share one session
// and a session is not removed while another joins it.
void lockSessions(TformDbMain &db, qint64 course);

// Small-class sessions come into being with their first booking and go with their last. A session the
// teacher signed in to or was assessed on, one that ended, and the void record of a lesson not given
// are attendance history and stay. Removes the course's sessions (session: only that one) that
// nothing holds any more, under the course's session lock.
void removeUnusedSessions(TformDbMain &db, qint64 course, qint64 session = 0);

// Inside a write transaction: sets the course's enrolment (BSLSElCount) to the number of its settled
// course lines over every bill, counted from scratch, after a line was settled.
void recountEnrolment(TformDbMain &db, qint64 course);

// Total fee of a public class: lessons × price, exact.
Money courseTotal(int lessons, Money price);
// The same from the texts of the two boxes, as the screen shows it (an empty or unreadable box counts
// as 0): shortest decimal, no group separators.
QString courseTotalText(const QString &lessons, const QString &price);

// One lesson of a course as the session list holds it. assess is the begun marker (BSCAssess as text),
// empty for a lesson not begun or not yet stored.
struct Session
{
    QDate date;
    QTime time;
    QString room;
    QString assess;
    bool begun() const { return !assess.isEmpty(); }
};

// The live sessions of a course in time order (void records left out). Throws DbError.
QList<Session> loadSessions(TformDbMain &db, qint64 course);

// True when students have enrolled (BSLSElCount above 0), or a bill not yet settled has already booked
// a student into one of its lessons; then its session list is fixed, so that no booking loses its lesson.
bool isEnrolled(TformDbMain &db, qint64 course);

// A teacher's name and grade, and a grade's default commission.
struct Teacher
{
    QString name;
    qint64 grade = 0;
    QString gradeName;
};
Teacher teacher(TformDbMain &db, qint64 employee);
struct Grade
{
    bool found = false;
    QString name;
    int rateKind = 0;
    Money rate;
};
Grade grade(TformDbMain &db, qint64 gradeNo);

// The course as the screen's boxes hold it. Counts and amounts are the boxes' texts, so that an empty
// box can be told from a zero.
struct CourseForm
{
    QString code;
    QString name;
    std::optional<qint64> type;
    QString price;
    QString minutes;
    QString count;
    qint64 teacher = 0; // 0: none chosen
    int rateKind = 0;
    QString rate;
    QString spelling;
    QString memo;
};

inline const QString Incomplete = QStringLiteral("您填写的信息不全！  ");
inline const QString CourseInUse = QStringLiteral("不能删除，系统中已经存在此课程的登记记录!    ");
inline const QString TypeInUse = QStringLiteral("不能删除,系统中已经存在此专业的课程或教师。 ");
inline const QString TypeNameMissing = QStringLiteral("名称不能为空！  ");
// Another workstation deleted the row being stored meanwhile.
inline const QString CourseGone = QStringLiteral("此课程已不存在。");
inline const QString TypeGone = QStringLiteral("此专业类型已不存在。");
// A teacher is chosen among the teachers of the selected course type, so a type comes first.
inline const QString ChooseTypeFirst = QStringLiteral("请先选择专业类型！");

// Stores a public class (course 0: a new one) with its lesson count and total taken from sessions.
// Its texts and the sessions' rooms stay within their TextLimit; price, commission and total within
// Money::Limit.
// While nobody has enrolled, the lessons not yet begun are written again from sessions; begun lessons
// stay as they are and are not inserted twice. Once students have enrolled the stored lessons are left
// alone. The course and its lessons are stored together or not at all. Throws DbError.
Outcome savePublicCourse(TformDbMain &db, qint64 course, const CourseForm &form,
                         const QList<Session> &sessions);

// Stores a small class (course 0: a new one); its lessons are created by the bookings, none here.
// The planned count may be empty; the texts stay within their TextLimit, price and commission within
// Money::Limit. Throws DbError.
Outcome saveSmallCourse(TformDbMain &db, qint64 course, const CourseForm &form);

// Refused with CourseInUse while a lesson of the course has attendance registered or any bill line
// (settled or not) refers to it.
Outcome canDeleteCourse(TformDbMain &db, const QVariant &course);
// Checks again and deletes the course and all its lessons, in one transaction. Throws DbError.
Outcome deleteCourse(TformDbMain &db, const QVariant &course);

// Refused with TypeInUse while a course, a teacher's speciality or a weekly slot is of the type;
// deleteServiceType() checks again and deletes in one transaction.
Outcome canDeleteServiceType(TformDbMain &db, const QVariant &type);
Outcome deleteServiceType(TformDbMain &db, const QVariant &type);

// Course types: the name is required; name and introduction stay within their TextLimit. type 0 stores
// a new one; TypeGone when the type was deleted meanwhile. Throws DbError.
Outcome saveServiceType(TformDbMain &db, qint64 type, const QString &name, const QString &memo);

// For the record picker: every course with its type name (empty when the type is gone), and the small
// classes still running with their teacher and type.
SqlStatement coursePickList();
// The courses of form (0 public classes, 1 small classes) whose type still exists, with the type's name
// as BSTName.
SqlStatement courseList(int form);
SqlStatement smallClassPickList();

} // namespace CourseOps
