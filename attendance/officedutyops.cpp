#include "officedutyops.h"

#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace OfficeDutyOps {

namespace {

// Office staff who are listed and registered: in service, not the reserved "no staff" row.
const QString OfficeStaff =
    u"BELOffice = 1 and BELStay = 1 and BELNO <> "_s + QString::number(Reserved::NoStaff);

std::optional<DutyOps::Person> person(TformDbMain &db, const QString &condition, const QVariant &key)
{
    return DutyOps::firstPerson(db,
                                u"select BELNO, BELCode, BELName from BEmployeeList where "_s + condition +
                                    u" and "_s + OfficeStaff + u" order by BELNO"_s,
                                {key});
}

// The fine and the remark of a registration, checked before anything is written.
Outcome checkInput(const Schedule &schedule, const QString &fineText, const QString &memo,
                   std::optional<Money> &fine)
{
    if (!schedule.isValid())
        return Outcome::refused(BadSchedule);
    fine = DutyOps::readAmount(fineText);
    if (!fine)
        return Outcome::refused(DutyOps::NotAnAmount);
    if (const QString tooLong = TextLimit::refusal({{u"备注"_s, memo, TextLimit::Memo}}); !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    return Outcome::ok();
}

// Inside the transaction: the employee's register row of day, with other workstations registering
// the same employee held off until this one ends.
QList<QSqlRecord> lockDay(TformDbMain &db, qint64 employee, const QDate &day)
{
    db.serialise(u"ddutyregister:"_s + QString::number(employee));
    return db.rows(
        u"select DDRNO, DDROnAssess, DDROffAssess from DDutyRegister where DDRELNO = ? and DDRDate = ?"
        u" order by DDRNO"_s,
        {employee, day});
}

bool isOfficeStaff(TformDbMain &db, qint64 employee)
{
    return db.scalar(u"select count(*) from BEmployeeList where BELNO = ? and "_s + OfficeStaff, {employee})
               .toLongLong() > 0;
}

} // namespace

bool Schedule::isValid() const
{
    return readTimeOfDay(onText) && readTimeOfDay(offText);
}

QList<QSqlRecord> officeDay(TformDbMain &db, const QDate &day, DutyOps::DayState state,
                            const Schedule &schedule, qint64 employee)
{
    QString condition;
    if (state == DutyOps::DayState::Open)
        condition = u" and (DDROnAssess is null or DDROffAssess is null)"_s;
    else if (state == DutyOps::DayState::Registered)
        condition = u" and DDROnAssess is not null and DDROffAssess is not null"_s;
    QVariantList params{schedule.onText, schedule.offText, day};
    if (employee != 0) {
        condition += u" and BELNO = ?"_s;
        params << employee;
    }
    return db.rows(u"select DDRNO, DDRELNO, DDRDate, coalesce(DDROnTime, ?) as DDROnTime, "
                   u"coalesce(DDROffTime, ?) as DDROffTime,"
                   u" DDROnDutyTime, DDROffDutyTime, DDROnAssess, DDROffAssess, DDRAmerce, DDROnOPName, "
                   u"DDROffOPName, DDRMemo,"
                   u" BELNO, BELCode, BELName"
                   u" from BEmployeeList left join DDutyRegister on DDRELNO = BELNO and DDRDate = ?"
                   u" where "_s +
                       OfficeStaff + condition + u" order by BELCode, BELNO, DDRNO"_s,
                   params);
}

std::optional<DutyOps::Person> officeByCard(TformDbMain &db, const QString &code)
{
    return person(db, u"BELCode = ?"_s, code.trimmed());
}

std::optional<DutyOps::Person> officeByNo(TformDbMain &db, qint64 employee)
{
    return person(db, u"BELNO = ?"_s, employee);
}

std::optional<QString> assessment(bool coming, const QDateTime &moment, const Schedule &schedule)
{
    const std::optional<QTime> scheduled = readTimeOfDay(coming ? schedule.onText : schedule.offText);
    if (!scheduled)
        return std::nullopt;
    const QTime t = DutyOps::toSecond(moment).time();
    if (coming)
        return *scheduled < t ? DutyOps::Late : DutyOps::Normal;
    return *scheduled > t ? LeftEarly : DutyOps::Normal;
}

Outcome signIn(TformDbMain &db, qint64 employee, const QDateTime &moment, const Schedule &schedule,
               const QString &fineText, const QString &memo, const QString &operatorName)
{
    std::optional<Money> fine;
    if (Outcome input = checkInput(schedule, fineText, memo, fine); !input.done)
        return input;
    const QDateTime at = DutyOps::toSecond(moment);
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        if (!isOfficeStaff(db, employee))
            return Outcome::refused(NoSuchCard);
        const QList<QSqlRecord> day = lockDay(db, employee, at.date());
        const bool coming = day.isEmpty();
        const QString assess = *assessment(coming, at, schedule);
        qint64 key = 0;
        if (coming) {
            key =
                db.scalar(
                      u"insert into DDutyRegister (DDRELNO, DDRDate, DDROnTime, DDROnDutyTime, DDROnAssess,"
                      u" DDRAmerce, DDROnOPName, DDRMemo) values (?, ?, ?, ?, ?, ?, ?, ?) returning DDRNO"_s,
                      {employee, at.date(), schedule.onText, at, assess, *fine, operatorName, memo})
                    .toLongLong();
        } else {
            // The first row of the day that is still open; a day come and gone has nothing left.
            for (const QSqlRecord &r : day) {
                if (!r.value(1).isNull() && r.value(2).isNull()) {
                    key = r.value(0).toLongLong();
                    break;
                }
            }
            if (key == 0)
                return Outcome::refused(NothingLeft);
            // The remark is appended to what is stored, not to what the list showed.
            db.exec(u"update DDutyRegister set DDROffTime = ?, DDROffDutyTime = ?, DDROffAssess = ?,"
                    u" DDRAmerce = coalesce(DDRAmerce, 0) + cast(? as numeric), DDROffOPName = ?,"
                    u" DDRMemo = coalesce(DDRMemo, '') || ? where DDRNO = ? and DDROffAssess is null"_s,
                    {schedule.offText, at, assess, *fine, operatorName, memo, key});
        }
        tx.commit();
        return Outcome::ok(key);
    });
}

Outcome registerDay(TformDbMain &db, qint64 employee, const QDate &day, const QString &assess,
                    const Schedule &schedule, const QString &fineText, const QString &memo,
                    const QString &operatorName)
{
    if (assess != DutyOps::AbsentFromWork && assess != DutyOps::OnLeave && assess != DayOff)
        throw std::invalid_argument("OfficeDutyOps::registerDay: not a whole-day assessment");
    std::optional<Money> fine;
    if (Outcome input = checkInput(schedule, fineText, memo, fine); !input.done)
        return input;
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        if (!isOfficeStaff(db, employee))
            return Outcome::refused(NoOfficeStaff);
        if (!lockDay(db, employee, day).isEmpty())
            return Outcome::refused(AlreadyRegistered);
        const QDateTime at = DutyOps::registrationMoment(db);
        const qint64 key =
            db.scalar(u"insert into DDutyRegister (DDRELNO, DDRDate, DDROnTime, DDROffTime, DDROnDutyTime, "
                      u"DDROnAssess,"
                      u" DDROffAssess, DDRAmerce, DDROnOPName, DDRMemo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                      u" returning DDRNO"_s,
                      {employee, day, schedule.onText, schedule.offText, at, assess, WholeDay, *fine,
                       operatorName, memo})
                .toLongLong();
        tx.commit();
        return Outcome::ok(key);
    });
}

} // namespace OfficeDutyOps
