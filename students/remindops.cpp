#include "remindops.h"

#include "cards/cardops.h"
#include "data/dialect.h"
#include "data/reserved.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace RemindOps {

namespace {

SqlStatement fewLessons(int lessons)
{
    // Counted over the index of the open bookings, not the years of registered ones.
    return {u"select b.BMLNO, b.BMLCardNO, b.BMLName, b.BMLPhoneCode, s.sumWS from"
            u" (select CCTMLNO as MLNO, count(*) as sumWS from CCashServiceTime"
            u" where CCTDutyAssess is null and "_s +
                Reserved::SettledBooking +
                u" group by CCTMLNO having count(*) <= ?) s"
                u" inner join BMemberList b on b.BMLNO = s.MLNO where "_s +
                CardOps::UsableCard + u" order by s.sumWS, b.BMLCardNO, b.BMLNO"_s,
            {lessons}};
}

SqlStatement lowBalance(Money balance)
{
    // The bound amount is cast: SQLite compares an expression with a bound text as text otherwise.
    return {u"select BMLNO, BMLCardNO, BMLName, BMLPhoneCode, coalesce(BMLCash, 0) as BMLCash"
            u" from BMemberList where "_s +
                CardOps::UsableCard +
                u" and coalesce(BMLCash, 0) < cast(? as numeric)"
                u" order by coalesce(BMLCash, 0), BMLCardNO, BMLNO"_s,
            {balance}};
}

SqlStatement sessions(const QDate &day)
{
    // A void record (a session moved, handed over or cancelled) is no lesson given today.
    return {u"select a.BSCNO, a.BSCTime, l.BSLCode, l.BSLName, a.BSCRoom, e.BELName,"
            u" (select count(*) from CCashServiceTime t where t.CCTSCNO = a.BSCNO"
            u" and (t.CCTDutyAssess is null or t.CCTDutyAssess <> ?) and "_s +
                Reserved::SettledBooking +
                u") as sumYY"
                u" from BServiceCompose a inner join BServiceList l on l.BSLNO = a.BSCSLNO"
                u" inner join BEmployeeList e on e.BELNO = a.BSCELNO"
                u" where a.BSCUnuseful = 0 and a.BSCTime >= ? and a.BSCTime < ?"
                u" order by a.BSCTime, l.BSLCode, a.BSCNO"_s,
            {Assessment::Withdrawn, day, day.addDays(1)}};
}

SqlStatement birthdays(const QDate &day, const Dialect &dialect)
{
    const QStringList keys = birthdayKeys(day);
    QVariantList params;
    for (const QString &k : keys)
        params << k;
    return {u"select BMLNO, BMLCardNO, BMLName, BMLSex, BMLBirthday, BMLPhoneCode from BMemberList where "_s +
                CardOps::UsableCard + u" and "_s + dialect.monthDayOf(u"BMLBirthday"_s) +
                inList(keys.size()) + u" order by BMLCardNO, BMLNO"_s,
            params};
}

SqlStatement notSignedIn(const QDateTime &now)
{
    return {
        u"select t.CCTNO, a.BSCTime, l.BSLName, a.BSCRoom, b.BMLCardNO, b.BMLName, b.BMLPhoneCode"
        u" from BServiceCompose a inner join CCashServiceTime t on t.CCTSCNO = a.BSCNO"
        u" inner join BServiceList l on l.BSLNO = a.BSCSLNO"
        u" inner join BMemberList b on b.BMLNO = t.CCTMLNO"
        u" where a.BSCUnuseful = 0 and a.BSCTime >= ? and a.BSCTime < ? and t.CCTDutyAssess is null and "_s +
            Reserved::SettledBooking + u" order by a.BSCTime, b.BMLCardNO, t.CCTNO"_s,
        {QDateTime(now.date(), QTime(0, 0)), now}};
}

} // namespace

QStringList birthdayKeys(const QDate &day)
{
    QStringList keys{day.toString(u"MM-dd"_s)};
    if (day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year()))
        keys << u"02-29"_s;
    return keys;
}

SqlStatement statement(List list, const Conditions &c, const Dialect &dialect)
{
    switch (list) {
    case List::FewLessons:
        return fewLessons(c.lessons);
    case List::LowBalance:
        return lowBalance(c.balance);
    case List::Sessions:
        return sessions(c.now.date());
    case List::Birthdays:
        return birthdays(c.now.date(), dialect);
    case List::NotSignedIn:
        return notSignedIn(c.now);
    }
    throw std::invalid_argument("RemindOps::statement: no such list");
}

} // namespace RemindOps
