#include "dutystatops.h"

#include "attendance/dutyops.h"
#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace DutyStatOps {

namespace {

// Keeps the rows whose column holds the name part anywhere, its %, _ and \ taken literally. lower() on
// both sides: SQLite's LIKE ignores the case of Latin letters, PostgreSQL's does not.
void whereNameHolds(SqlStatement &st, const QString &column, const QString &part)
{
    appendContains(st, column, part, u"where"_s);
}

// A detail list: one person's rows of the period, the period on the day column.
SqlStatement ofPeriod(const QString &select, const QString &dayColumn, qint64 key, const Conditions &c,
                      const QString &order)
{
    return {select + u" and "_s + dayColumn + u" >= ? and "_s + dayColumn + u" < ? order by "_s + order,
            {key, c.first, c.before}};
}

} // namespace

SqlStatement staffFines(const Conditions &c)
{
    // Both kinds of fine as one list of rows, summed once per employee; a session without a fine still
    // lists its teacher, at 0.
    SqlStatement st{u"select e.BELNO, e.BELCode, e.BELName, f.sumAmerce from"
                    u" (select ELNO, coalesce(sum(Amerce), 0) as sumAmerce from"
                    u" (select DDRELNO as ELNO, DDRAmerce as Amerce from DDutyRegister"
                    u" where DDRDate >= ? and DDRDate < ?"
                    u" union all"
                    u" select BSCELNO, BSCAmerce from BServiceCompose where BSCDate >= ? and BSCDate < ?) u"
                    u" group by ELNO) f"
                    u" inner join BEmployeeList e on e.BELNO = f.ELNO"_s,
                    {c.first, c.before, c.first, c.before}};
    whereNameHolds(st, u"e.BELName"_s, c.name);
    st.sql += u" order by f.sumAmerce desc, e.BELCode, e.BELNO"_s;
    return st;
}

SqlStatement officeDuty(qint64 employee, const Conditions &c)
{
    return ofPeriod(u"select * from DDutyRegister where DDRELNO = ?"_s, u"DDRDate"_s, employee, c,
                    u"DDRDate, DDRNO"_s);
}

SqlStatement teachingDuty(qint64 employee, const Conditions &c)
{
    return ofPeriod(u"select * from BServiceCompose where BSCELNO = ?"_s, u"BSCDate"_s, employee, c,
                    u"BSCDate, BSCTime, BSCNO"_s);
}

SqlStatement studentAttendance(const Conditions &c)
{
    SqlStatement st{u"select m.BMLNO, m.BMLCardNO, m.BMLName, s.sum1, s.sum2 from"
                    u" (select a.CCTMLNO as MLNO,"
                    u" sum(case when a.CCTDutyAssess in (?, ?) then 1 else 0 end) as sum1,"
                    u" sum(case when a.CCTDutyAssess in (?, ?, ?) then 1 else 0 end) as sum2"
                    u" from CCashServiceTime a inner join BServiceCompose c on c.BSCNO = a.CCTSCNO"
                    u" where c.BSCDate >= ? and c.BSCDate < ? and a.CCTDutyAssess in (?, ?, ?, ?, ?)"
                    u" group by a.CCTMLNO) s"
                    u" inner join BMemberList m on m.BMLNO = s.MLNO"_s,
                    {DutyOps::Normal, DutyOps::Late, DutyOps::Absent, DutyOps::OnLeave, DutyOps::Withdrawn,
                     c.first, c.before, DutyOps::Normal, DutyOps::Late, DutyOps::Absent, DutyOps::OnLeave,
                     DutyOps::Withdrawn}};
    whereNameHolds(st, u"m.BMLName"_s, c.name);
    st.sql += u" order by m.BMLCardNO, m.BMLNO"_s;
    return st;
}

SqlStatement studentLessons(qint64 student, const Conditions &c)
{
    return ofPeriod(u"select l.BSLName, s.BSCTime, a.CCTDutyTime, a.CCTDutyAssess, a.CCTOPName, a.CCTMemo"
                    u" from CCashServiceTime a"
                    u" inner join BServiceCompose s on s.BSCNO = a.CCTSCNO"
                    u" inner join BServiceList l on l.BSLNO = s.BSCSLNO"
                    u" where a.CCTMLNO = ?"_s,
                    u"s.BSCDate"_s, student, c, u"s.BSCDate, s.BSCTime, a.CCTNO"_s);
}

SqlStatement cancelledLessons(const Conditions &c)
{
    SqlStatement st{u"select e.BELNO, e.BELCode, e.BELName, v.SL from"
                    u" (select BSCELNO as ELNO, count(*) as SL from BServiceCompose"
                    u" where BSCUnuseful = 1 and BSCDate >= ? and BSCDate < ? group by BSCELNO) v"
                    u" inner join BEmployeeList e on e.BELNO = v.ELNO"_s,
                    {c.first, c.before}};
    whereNameHolds(st, u"e.BELName"_s, c.name);
    st.sql += u" order by e.BELCode, e.BELNO"_s;
    return st;
}

SqlStatement cancelledSessions(qint64 teacher, const Conditions &c)
{
    return ofPeriod(u"select l.BSLName, s.* from BServiceCompose s"
                    u" inner join BServiceList l on l.BSLNO = s.BSCSLNO"
                    u" where s.BSCUnuseful = 1 and s.BSCELNO = ?"_s,
                    u"s.BSCDate"_s, teacher, c, u"s.BSCDate, s.BSCTime, s.BSCNO"_s);
}

} // namespace DutyStatOps
