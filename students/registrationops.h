#pragma once

#include "data/outcome.h"

#include "data/money.h"
#include "data/tformdbmain.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <optional>
#include <utility>

class TformDbMain;

// Registering a student card, optionally enrolling the new student in one small-class course at once:
// the amounts the screen shows while the operator types, the timetable of the chosen weekly slots, and
// the save that writes student, bill, course line, sessions and bookings together.
namespace RegistrationOps {

inline const QString CaptionHint = QStringLiteral("提示");

inline const QString TextIncomplete = QStringLiteral("卡号、姓名、类型不能为空！  ");
inline const QString TextPassword = QStringLiteral("校验密码不正确，请重新输入。");
inline const QString TextCourseIncomplete = QStringLiteral("课程报名信息填写不全！  ");
inline const QString TextPickCourseFirst = QStringLiteral("请先选择课程,上课次数！  ");
inline const QString TextArrears = QStringLiteral("实收费用不足,不足费用做记帐处理?");
inline const QString TextChange = QStringLiteral("找零金额:");
inline const QString TextCardUsed = QStringLiteral("此卡号已被使用，请重新输入。");
inline const QString TextAdded = QStringLiteral("添加成功！  ");

// The 56 ethnic groups offered by the 民族 box, 汉族 first.
const QStringList &ethnicGroups();

// Weekday 1 = Sunday ... 7 = Saturday as the slot lists show it ("星期日"); empty outside 1..7.
QString weekdayName(int week);

// A number of lessons as typed: empty counts as 0; a whole number (also "3.") is that number; a
// fraction or an absurdly large number is no count.
std::optional<int> lessonCount(const QString &text);

// What the course page shows and the bill books, from the price per lesson, the lessons bought and
// given free, and the grade's course rate (percentage payable; empty counts as 100).
class CourseAmounts
{
public:
    static CourseAmounts of(Money price, const QString &bought, const QString &free, const QString &rate);

    // False when a count is no whole number or the rate no number: nothing can be computed then.
    bool isValid() const { return m_valid; }
    Money price() const { return m_price; }
    int bought() const { return m_bought; }
    int free() const { return m_free; }
    int lessons() const { return m_bought + m_free; }
    Money rate() const { return m_rate; }

    Money listValue() const; // price × bought, what the lessons bought cost at full price
    Money value() const;     // price × every lesson booked, free ones included: the bill's course value
    Money due() const;       // listValue × rate / 100, what the student pays
    // What the bill takes off its course value: the grade's discount plus the value of the free lessons,
    // so that value - discount is exactly what is due.
    Money discount() const;
    // due / lessons, two decimals; none without lessons.
    std::optional<Money> average() const;
    // edtSum: shortest decimal text; edtAvg: "0.00", empty without lessons.
    QString sumText() const;
    QString averageText() const;
    // One price per lesson, adding up exactly to due: every lesson the average, the first one the
    // remainder (100 over three lessons: 33.34, 33.33, 33.33).
    QList<Money> lessonPrices() const;

private:
    bool m_valid = false;
    Money m_price;
    int m_bought = 0;
    int m_free = 0;
    Money m_rate = Money::fromInt(100);
};

enum class PayKind { Cash = 0, Bank = 1 };
QString payKindText(PayKind kind); // "现金", "银行卡"

// How the money received pays the amount due: more than due books the due amount and gives change,
// less books what came and leaves arrears (only after the operator agreed).
class PaymentSplit
{
public:
    static PaymentSplit of(Money received, Money due, PayKind kind);
    Money cash() const { return m_cash; }
    Money bank() const { return m_bank; }
    Money arrears() const { return m_arrears; }
    Money change() const { return m_change; }
    bool isShort() const { return m_arrears.isPositive(); }

private:
    Money m_cash;
    Money m_bank;
    Money m_arrears;
    Money m_change;
};

// A weekly slot of the course's teacher, as the slot picker gives it.
struct Slot
{
    int week = 0; // 1 = Sunday ... 7 = Saturday
    QString time; // time of day as the timetable stores it ("18:00:00")
    QString room;
    QString label() const;                  // "星期二, 18:00:00", a line of the chosen-slots box
    bool sameTime(const Slot &other) const; // same weekday and time of day, whatever the room
    bool operator==(const Slot &) const = default;
};

// One lesson of the timetable.
struct Lesson
{
    QDate date;
    int week = 0;
    QString time;
    QString room;
    QDateTime moment() const; // invalid when the time cannot be read
};

// The first day from start on (start included) that falls on week.
QDate firstLessonDate(const QDate &start, int week);
// The earliest `lessons` lessons of all chosen slots from start on, ordered by date and time; a slot at
// the weekday and time of an earlier one adds nothing.
QList<Lesson> timetable(const QDate &start, const QList<Slot> &slots, int lessons);

using Statement = SqlStatement;
// The weekly slots of the course's teacher for the course's type, with the weekday name in STWeek, for
// the slot picker.
Statement slotStatement(qint64 courseType, qint64 teacher);

// The small-class course picked.
struct Course
{
    qint64 no = 0;
    qint64 teacher = 0;
    qint64 type = 0;
    Money price;
};

struct Student
{
    QString cardNo;
    QString password;
    QString confirmation;
    QString name;
    QString spelling;
    QString sex;
    std::optional<QDate> birthday; // only when its box is ticked
    QString idCard;
    QString phone;
    QString address;
    QString memo;
    qint64 grade = 0; // BCTNO; 0 when none chosen
    QDate beginDate;
    QByteArray photo; // JPEG; empty stores NULL
    QString minZu;
    QString zhiDao;
    QString muDi;
    QString fatherName, fatherEmployer, fatherPhone;
    QString motherName, motherEmployer, motherPhone;
    QString studyRecord;
    QString artRecord;
    QString parentsWish;
};

// The course page as filled in.
struct Enrolment
{
    Course course;
    QString bought; // edtCount
    QString free;   // edtPresent
    QString rate;   // the grade's course rate as shown
    QList<Slot> slots;
    QDate start;
    PayKind kind = PayKind::Cash;
    QString received; // BMLCash

    CourseAmounts amounts() const;
    QList<Lesson> lessons() const; // timetable(start, slots, amounts().lessons())
    std::optional<Money> receivedAmount() const;
};

struct Registration
{
    Student student;
    std::optional<Enrolment> enrolment; // none: the student alone
    QString operatorName;
};

// The columns of BMemberList that hold the student's own details, with their values as stored (texts
// trimmed, initials upper-cased); the birthday only when one is given. Registration and the details
// screen write them alike.
QList<std::pair<QString, QVariant>> studentColumns(const Student &student);

// The first text of the student beyond its limit, as the operator is told; empty when all fit.
QString tooLong(const Student &student);

// What can be refused before the database is asked, in the order the operator is told: a refusal with
// TextPassword (the password box takes the focus) or TextCardUsed comes with the caption CaptionHint.
Outcome check(const Registration &registration);

// Done with the new student's BMLNO as key, or refused as check() refuses; also with TextArrears when
// less than due was received and the operator did not agree to arrears, and with TextCardUsed (caption
// CaptionHint: the card box is emptied and takes the focus).
struct Registered : Outcome
{
    QString bill = {}; // CCMNO; empty without a course
};

// Writes the student and, with a course, the settled bill, its course line, the missing sessions and
// one booking per lesson, in one transaction. A card number held by any row (also a disabled or
// deleted card, also one stored by another workstation a moment ago) refuses with TextCardUsed and writes
// nothing. acceptArrears: the operator agreed that the unpaid rest is booked as arrears. Throws
// DbError; nothing is written then.
Registered save(TformDbMain &db, const Registration &registration, bool acceptArrears);

// One row of the student's timetable printout.
} // namespace RegistrationOps
