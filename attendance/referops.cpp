#include "referops.h"

#include "data/reserved.h"
#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/courseops.h"
#include "students/registrationops.h"

#include <QSqlField>

using namespace Qt::StringLiterals;

namespace ReferOps {

namespace {

QList<Panel> panels(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    QList<Panel> out;
    for (const QSqlRecord &r : db.rows(sql, params))
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

// Narrows to teachers whose job number or initials contain text. Both boxes type capitals; upper() on
// the columns makes a code stored in small letters match alike on both databases.
void addTeacherFilter(QString &sql, QVariantList &params, const QString &text)
{
    const QString part = text.trimmed();
    if (part.isEmpty())
        return;
    sql += u" and (upper(e.BELCode) like ? escape '\\' or upper(e.BELSpelling) like ? escape '\\')"_s;
    const QString pattern = containsPattern(part.toUpper());
    params << pattern << pattern;
}

} // namespace

QList<Panel> specialityPanels(TformDbMain &db)
{
    return panels(db, u"select BSTName, BSTMemo from BServiceType order by BSTNO"_s);
}

QList<Panel> teacherPanels(TformDbMain &db)
{
    return panels(db,
                  u"select BELName, BELMemo from BEmployeeList where BELStay = 1 and BELNO <> ?"
                  u" and BELNO in (select BESELNO from BEmployeeServiceType) order by BELNO"_s,
                  {Reserved::NoStaff});
}

QList<QSqlRecord> courses(TformDbMain &db, const CourseFilter &filter)
{
    QString sql = u"select s.BSLNO, s.BSLType, t.BSTName, s.BSLCode, s.BSLName, s.BSLSpelling, s.BSLSum,"
                  u" s.BSLLong, s.BSLCount, s.BSLSElCount, s.BSLStart, s.BSLEnd, e.BELName, e.BELCode,"
                  u" e.BELSpelling"
                  u" from BServiceList s"
                  u" inner join BEmployeeList e on e.BELNO = s.BSLELNO"
                  u" left join BServiceType t on t.BSTNO = s.BSLType"
                  u" where s.BSLStart = ? and s.BSLEnd = ?"_s;
    QVariantList params{filter.state == CourseState::NotStarted ? 0 : 1,
                        filter.state == CourseState::Ended ? 1 : 0};
    if (filter.type > 0) {
        sql += u" and s.BSLType = ?"_s;
        params << filter.type;
    }
    addTeacherFilter(sql, params, filter.teacher);
    sql += u" order by s.BSLNO"_s;
    return db.rows(sql, params);
}

QList<QSqlRecord> courseSessions(TformDbMain &db, qint64 course)
{
    return BookingOps::withWeekday(
        db.rows(u"select a.BSCTime, e.BELName, a.BSCRoom from BServiceCompose a"
                u" inner join BEmployeeList e on e.BELNO = a.BSCELNO"
                u" where a.BSCSLNO = ? and a.BSCUnuseful = 0 order by a.BSCTime, a.BSCNO"_s,
                {course}),
        &BookingOps::weekdayLong);
}

QList<QSqlRecord> courseEnrolments(TformDbMain &db, qint64 course)
{
    return db.rows(u"select m.BMLCardNO, m.BMLName, c.CCSDate from CCashService c"
                   u" inner join BMemberList m on m.BMLNO = c.CCSMLNO"
                   u" where c.CCSSLNO = ? and c.CCSEnd = 1 order by c.CCSDate, c.CCSNO"_s,
                   {course});
}

QList<QSqlRecord> slots(TformDbMain &db, const SlotFilter &filter)
{
    QString sql =
        u"select b.BETNO, b.BETSTNO, t.BSTName, b.BETELNO, e.BELName, b.BETWeek, b.BETTime, b.BETRoom"
        u" from BEmployeeTime b"
        u" inner join BEmployeeList e on e.BELNO = b.BETELNO"
        u" left join BServiceType t on t.BSTNO = b.BETSTNO"
        u" where 0 = 0"_s;
    QVariantList params;
    if (filter.type > 0) {
        sql += u" and b.BETSTNO = ?"_s;
        params << filter.type;
    }
    addTeacherFilter(sql, params, filter.teacher);
    if (filter.weekday > 0) {
        sql += u" and b.BETWeek = ?"_s;
        params << filter.weekday;
    }
    sql += u" order by b.BETWeek, b.BETTime, b.BETNO"_s;
    QList<QSqlRecord> rows = db.rows(sql, params);
    for (QSqlRecord &r : rows) {
        QSqlField f(u"STWeek"_s, QMetaType::fromType<QString>());
        f.setValue(RegistrationOps::weekdayName(r.value(u"BETWeek"_s).toInt()));
        r.append(f);
    }
    return rows;
}

QList<ScheduleRow> schedule(TformDbMain &db, const Slot &slot, int weeks)
{
    const std::optional<QTime> read = readTimeOfDay(slot.time);
    // firstLessonDate gives nothing for a weekday outside 1 ... 7, which stored slots should never hold.
    const QDate first = RegistrationOps::firstLessonDate(db.today(), slot.weekday);
    if (!read || !first.isValid() || weeks < 1)
        return {};
    const QTime time(read->hour(), read->minute(), read->second());
    QList<ScheduleRow> out;
    for (int w = 0; w < weeks; ++w)
        out.append({first.addDays(7 * qint64(w)), {}, {}, {}, {}});

    // Every live session of the slot's speciality and teacher over the weeks at once, with its bookings;
    // those on the slot's day and time are sorted into their weeks here.
    const QList<QSqlRecord> rows =
        db.rows(u"select a.BSCNO, a.BSCTime, b.BSLName, b.BSLLong, b.BSLCount, m.BMLNO, m.BMLName"
                u" from BServiceCompose a"
                u" inner join BServiceList b on b.BSLNO = a.BSCSLNO"
                u" left join CCashServiceTime t on t.CCTSCNO = a.BSCNO"
                u" left join BMemberList m on m.BMLNO = t.CCTMLNO"
                u" where b.BSLType = ? and b.BSLELNO = ? and a.BSCUnuseful = 0"
                u" and a.BSCTime >= ? and a.BSCTime < ?"
                u" order by a.BSCTime, a.BSCNO, t.CCTNO"_s,
                {slot.type, slot.teacher, first, first.addDays(7 * qint64(weeks))});
    QList<qint64> shown(weeks, 0); // the session each week shows; 0: none yet
    for (const QSqlRecord &r : rows) {
        const QDateTime at = readDateTime(r.value(u"BSCTime"_s));
        const qint64 days = first.daysTo(at.date());
        if (days < 0 || days % 7 != 0 || at.time() != time)
            continue;
        const int week = int(days / 7);
        const qint64 session = r.value(u"BSCNO"_s).toLongLong();
        ScheduleRow &row = out[week];
        // Two courses at one moment: the first session found is the one shown.
        if (shown[week] == 0) {
            shown[week] = session;
            row.course = r.value(u"BSLName"_s).toString();
            row.length =
                r.value(u"BSLLong"_s).isNull() ? QString() : r.value(u"BSLLong"_s).toString() + u"分钟"_s;
            row.planned = r.value(u"BSLCount"_s).toString();
        }
        if (shown[week] == session && !r.value(u"BMLNO"_s).isNull())
            row.students += r.value(u"BMLName"_s).toString() + u"  "_s;
    }
    return out;
}

} // namespace ReferOps
