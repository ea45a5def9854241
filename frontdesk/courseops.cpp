#include "courseops.h"

#include "data/catalogue.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <QDateTime>
#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace CourseOps {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The boxes of a course read as values; nullopt when a required one is empty or holds no number.
struct Values
{
    Money price;
    Money rate;
    int minutes = 0;
    QVariant count; // null when left empty
};

std::optional<Values> readForm(const CourseForm &form, bool countRequired)
{
    if (blank(form.code) || blank(form.name) || !form.type || blank(form.minutes) || blank(form.price) ||
        form.teacher <= 0 || blank(form.rate) || (countRequired && blank(form.count)))
        return std::nullopt;
    if (form.rateKind < 0 || form.rateKind > 2)
        return std::nullopt;
    Values v;
    const TypedAmount typed = Money::typed(form.price);
    // A price past the limit is read, so that the save names the limit.
    const auto price =
        typed.amount || typed.refusal != Money::outOfLimit() ? typed.amount : Money::parse(form.price);
    const auto rate = Money::parse(form.rate);
    bool minutesOk = false;
    v.minutes = form.minutes.trimmed().toInt(&minutesOk);
    if (!price || !rate || !minutesOk)
        return std::nullopt;
    v.price = *price;
    v.rate = *rate;
    if (!blank(form.count)) {
        bool countOk = false;
        const int count = form.count.trimmed().toInt(&countOk);
        if (!countOk)
            return std::nullopt;
        v.count = count;
    } else {
        v.count = QVariant(QMetaType::fromType<int>());
    }
    return v;
}

// The first text of the course past its limit, as the operator is told; empty when all fit.
QString tooLong(const CourseForm &form)
{
    return TextLimit::refusal({{u"课程编码"_s, form.code, TextLimit::Code},
                               {u"课程名称"_s, form.name, TextLimit::Name},
                               {u"字首拼音"_s, form.spelling, TextLimit::Name},
                               {u"备注"_s, form.memo, TextLimit::Memo}});
}

bool withinLimit(const Values &v)
{
    return v.price.isWithinLimit() && v.rate.isWithinLimit();
}

// The fee of lessons at the price; none beyond Money::Limit.
std::optional<Money> totalWithinLimit(int lessons, Money price)
{
    try {
        const Money total = courseTotal(lessons, price);
        return total.isWithinLimit() ? std::optional(total) : std::nullopt;
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

// Updates course or inserts a new one (course 0) with columns/values; returns the key, nothing when the
// course is gone.
std::optional<qint64> storeCourse(TformDbMain &db, qint64 course, const QStringList &columns,
                                  QVariantList values)
{
    if (course == 0) {
        const QStringList marks(columns.size(), u"?"_s);
        return db
            .scalar(u"insert into BServiceList ("_s + columns.join(u", "_s) + u") values ("_s +
                        marks.join(u", "_s) + u") returning BSLNO"_s,
                    values)
            .toLongLong();
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << c + u" = ?"_s;
    values << course;
    // A course another workstation deleted meanwhile must not get lessons of its own again.
    if (db.exec(u"update BServiceList set "_s + sets.join(u", "_s) + u" where BSLNO = ?"_s, values) == 0)
        return std::nullopt;
    return course;
}

} // namespace

QString weekdayName(int weekday)
{
    static const std::array<QString, 7> names{u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : QString();
}

int weekdayOf(const QDate &date)
{
    // Qt counts Monday 1 ... Sunday 7.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

void recountEnrolment(TformDbMain &db, qint64 course)
{
    db.exec(u"update BServiceList set BSLSElCount ="
            u" (select count(*) from CCashService where CCSSLNO = ? and CCSEnd = 1) where BSLNO = ?"_s,
            {course, course});
}

Money courseTotal(int lessons, Money price)
{
    return price * lessons;
}

QString courseTotalText(const QString &lessons, const QString &price)
{
    const int n = lessons.trimmed().toInt();
    const Money p = Money::parse(price).value_or(Money());
    try {
        return courseTotal(n, p).toString();
    } catch (const std::overflow_error &) {
        return {};
    }
}

QList<Session> loadSessions(TformDbMain &db, qint64 course)
{
    QList<Session> out;
    const QList<QSqlRecord> rows =
        db.rows(u"select BSCDate, BSCTime, BSCRoom, BSCAssess from BServiceCompose"
                u" where BSCSLNO = ? and BSCUnuseful = 0 order by BSCTime, BSCNO"_s,
                {course});
    for (const QSqlRecord &r : rows) {
        const QDateTime moment = readDateTime(r.value(u"BSCTime"_s));
        QDate date = readDate(r.value(u"BSCDate"_s));
        if (!date.isValid())
            date = moment.date();
        out.append(
            {date, moment.time(), r.value(u"BSCRoom"_s).toString(), r.value(u"BSCAssess"_s).toString()});
    }
    return out;
}

bool isEnrolled(TformDbMain &db, qint64 course)
{
    const QVariant count = db.scalar(u"select BSLSElCount from BServiceList where BSLNO = ?"_s, {course});
    if (!count.isNull() && count.toLongLong() > 0)
        return true;
    // The enrolment is recounted only on settlement; an open bill's bookings count as well.
    return db.scalar(u"select count(*) from CCashServiceTime"
                     u" inner join BServiceCompose on BSCNO = CCTSCNO where BSCSLNO = ?"_s,
                     {course})
               .toLongLong() > 0;
}

Teacher teacher(TformDbMain &db, qint64 employee)
{
    Teacher t;
    const QList<QSqlRecord> rows = db.rows(u"select BELName, BELWTNO, BWTName from BEmployeeList"
                                           u" left join BWorkType on BWTNO = BELWTNO where BELNO = ?"_s,
                                           {employee});
    if (!rows.isEmpty()) {
        t.name = rows.first().value(u"BELName"_s).toString();
        t.grade = rows.first().value(u"BELWTNO"_s).toLongLong();
        t.gradeName = rows.first().value(u"BWTName"_s).toString();
    }
    return t;
}

Grade grade(TformDbMain &db, qint64 gradeNo)
{
    Grade g;
    const QList<QSqlRecord> rows =
        db.rows(u"select BWTName, BWTRateTyp, BWTRate from BWorkType where BWTNO = ?"_s, {gradeNo});
    if (rows.isEmpty())
        return g;
    g.found = true;
    g.name = rows.first().value(u"BWTName"_s).toString();
    g.rateKind = rows.first().value(u"BWTRateTyp"_s).toInt();
    g.rate = Money::fromVariant(rows.first().value(u"BWTRate"_s));
    return g;
}

Outcome savePublicCourse(TformDbMain &db, qint64 course, const CourseForm &form,
                         const QList<Session> &sessions)
{
    const auto v = readForm(form, true);
    if (!v || sessions.isEmpty())
        return Outcome::refused(Incomplete);
    for (const Session &s : sessions) {
        if (!s.date.isValid() || !s.time.isValid())
            return Outcome::refused(Incomplete);
    }
    if (const QString refusal = tooLong(form); !refusal.isEmpty())
        return Outcome::refused(refusal);
    for (const Session &s : sessions)
        if (const QString refusal = TextLimit::refusal({{u"教室"_s, s.room, TextLimit::Name}});
            !refusal.isEmpty())
            return Outcome::refused(refusal);
    const int lessons = int(sessions.size());
    std::optional<Money> total = totalWithinLimit(lessons, v->price);
    if (!withinLimit(*v) || !total)
        return Outcome::refused(Money::outOfLimit());

    Transaction tx(db);
    const std::optional<qint64> stored =
        storeCourse(db, course,
                    {u"BSLCode"_s, u"BSLName"_s, u"BSLType"_s, u"BSLForm"_s, u"BSLAmount"_s, u"BSLPrice"_s,
                     u"BSLSum"_s, u"BSLLong"_s, u"BSLCount"_s, u"BSLELNO"_s, u"BSLRate"_s, u"BSLRateType"_s,
                     u"BSLSpelling"_s, u"BSLMemo"_s},
                    {form.code, form.name, *form.type, 0, lessons, v->price, *total, v->minutes, v->count,
                     form.teacher, v->rate, form.rateKind, form.spelling.toUpper(), form.memo});
    if (!stored)
        return Outcome::gone(CourseGone);
    const qint64 key = *stored;
    // Read after the course row was written: on PostgreSQL that row is now locked against a settlement
    // recounting the enrolment until this transaction ends, and the lessons against the cashier booking
    // into them.
    if (course != 0)
        lockSessions(db, key);
    if (!isEnrolled(db, key)) {
        // Lessons with attendance stay; the rest are written again from the list.
        db.exec(u"delete from BServiceCompose where BSCAssess is null and BSCSLNO = ?"_s, {key});
        for (const Session &s : sessions) {
            if (s.begun())
                continue;
            db.exec(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO)"
                    u" values (?, ?, ?, ?, ?)"_s,
                    {key, s.date, QDateTime(s.date, s.time), s.room, form.teacher});
        }
    } else {
        // The stored lessons stand, so the lesson count and the fee follow them, even when the list
        // on the screen was changed before the first student enrolled.
        const int held = int(
            db.scalar(u"select count(*) from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"_s, {key})
                .toLongLong());
        if (held != lessons) {
            total = totalWithinLimit(held, v->price);
            if (!total)
                return Outcome::refused(Money::outOfLimit());
            db.exec(u"update BServiceList set BSLAmount = ?, BSLSum = ? where BSLNO = ?"_s,
                    {held, *total, key});
        }
    }
    tx.commit();
    return Outcome::ok(key);
}

Outcome saveSmallCourse(TformDbMain &db, qint64 course, const CourseForm &form)
{
    const auto v = readForm(form, false);
    if (!v)
        return Outcome::refused(Incomplete);
    if (const QString refusal = tooLong(form); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (!withinLimit(*v))
        return Outcome::refused(Money::outOfLimit());
    Transaction tx(db);
    const std::optional<qint64> key = storeCourse(
        db, course,
        {u"BSLCode"_s, u"BSLName"_s, u"BSLType"_s, u"BSLForm"_s, u"BSLPrice"_s, u"BSLLong"_s, u"BSLCount"_s,
         u"BSLELNO"_s, u"BSLRate"_s, u"BSLRateType"_s, u"BSLSpelling"_s, u"BSLMemo"_s},
        {form.code, form.name, *form.type, 1, v->price, v->minutes, v->count, form.teacher, v->rate,
         form.rateKind, form.spelling.toUpper(), form.memo});
    if (!key)
        return Outcome::gone(CourseGone);
    tx.commit();
    return Outcome::ok(*key);
}

QString weekdayNameOf(const QDate &date)
{
    return weekdayName(weekdayOf(date));
}

void lockSessions(TformDbMain &db, qint64 course)
{
    db.serialise(u"bservicecompose:"_s + QString::number(course));
}

namespace {
const QString UnusedSession =
    u"BSCUnuseful = 0 and BSCDutyTime is null and BSCAssess is null and coalesce(BSCEnd, 0) = 0"
    u" and not exists (select 1 from CCashServiceTime where CCTSCNO = BSCNO)"_s;
} // namespace

void removeUnusedSessions(TformDbMain &db, qint64 course, qint64 session)
{
    lockSessions(db, course);
    if (session != 0)
        db.exec(u"delete from BServiceCompose where BSCSLNO = ? and BSCNO = ? and "_s + UnusedSession,
                {course, session});
    else
        db.exec(u"delete from BServiceCompose where BSCSLNO = ? and "_s + UnusedSession, {course});
}

Outcome canDeleteCourse(TformDbMain &db, const QVariant &course)
{
    const QVariant total =
        db.scalar(u"select sum(SL) as SumSL from ("
                  u"select count(*) as SL from BServiceCompose"
                  u" where (BSCDutyTime is not null or BSCAssess is not null) and BSCSLNO = ?"
                  u" union all select count(*) as SL from CCashService where CCSSLNO = ?) a"_s,
                  {course, course});
    return total.toLongLong() > 0 ? Outcome::refused(CourseInUse) : Outcome::ok();
}

Outcome deleteCourse(TformDbMain &db, const QVariant &course)
{
    return Catalogue::removeChecked(
        db, [&] { return canDeleteCourse(db, course); },
        [&] {
            db.exec(u"delete from BServiceList where BSLNO = ?"_s, {course});
            db.exec(u"delete from BServiceCompose where BSCSLNO = ?"_s, {course});
        });
}

namespace {
const Catalogue::Unreferenced ServiceTypeRow{u"BServiceType"_s,
                                             u"BSTNO"_s,
                                             {{u"BServiceList"_s, u"BSLType"_s},
                                              {u"BEmployeeServiceType"_s, u"BESSTNO"_s},
                                              {u"BEmployeeTime"_s, u"BETSTNO"_s}},
                                             TypeInUse};
} // namespace

Outcome canDeleteServiceType(TformDbMain &db, const QVariant &type)
{
    return ServiceTypeRow.check(db, type);
}

Outcome deleteServiceType(TformDbMain &db, const QVariant &type)
{
    return ServiceTypeRow.remove(db, type);
}

Outcome saveServiceType(TformDbMain &db, qint64 type, const QString &name, const QString &memo)
{
    if (blank(name))
        return Outcome::refused(TypeNameMissing);
    if (const QString refusal = TextLimit::refusal(
            {{u"类型名称"_s, name, TextLimit::Name}, {u"专业介绍"_s, memo, TextLimit::Memo}});
        !refusal.isEmpty())
        return Outcome::refused(refusal);
    Transaction tx(db);
    qint64 key = type;
    if (type == 0) {
        key = db.scalar(u"insert into BServiceType (BSTName, BSTMemo) values (?, ?) returning BSTNO"_s,
                        {name, memo})
                  .toLongLong();
    } else if (db.exec(u"update BServiceType set BSTName = ?, BSTMemo = ? where BSTNO = ?"_s,
                       {name, memo, type}) == 0) {
        return Outcome::gone(TypeGone);
    }
    tx.commit();
    return Outcome::ok(key);
}

SqlStatement courseList(int form)
{
    return {u"select BServiceList.*, BServiceType.BSTName from BServiceList, BServiceType"
            u" where BServiceList.BSLType = BServiceType.BSTNO and BServiceList.BSLForm = ?"
            u" order by BServiceList.BSLNO"_s,
            {form}};
}

SqlStatement coursePickList()
{
    return {u"select BServiceList.*, BServiceType.BSTName from BServiceList"
            " left join BServiceType on BServiceList.BSLType = BServiceType.BSTNO"
            " order by BServiceList.BSLNO"_s,
            {}};
}

SqlStatement smallClassPickList()
{
    return {u"select BServiceList.*, BEmployeeList.BELCode, BEmployeeList.BELName, BEmployeeList.BELWTNO,"
            " BServiceType.BSTName from BServiceList, BEmployeeList, BServiceType"
            " where BServiceList.BSLELNO = BEmployeeList.BELNO and BServiceList.BSLType = BServiceType.BSTNO"
            " and BSLEnd = 0 and BSLForm = 1 order by BServiceList.BSLNO"_s,
            {}};
}

} // namespace CourseOps
