#include "schemaupgrade.h"

#include "data/connection.h"

using namespace Qt::StringLiterals;

namespace SchemaUpgrade {

namespace {

// Each step is written like the schema file: type placeholders, and statements for one database only
// marked {sqlite} or {postgres}.
struct Step
{
    int version;
    QString source;
};

const QList<Step> &steps()
{
    static const QList<Step> list{
        {2,
         // The version; the day counters of record numbers, which remember numbers whose rows were
         // deleted; and bill lines that never outlive their bill. PostgreSQL takes foreign keys, checked
         // for new rows only so that lines an older program left behind do not stop the upgrade; SQLite
         // cannot add them to an existing table, so triggers refuse the same (a line without any bill
         // number passes, as it does a foreign key).
         uR"(
create table SysVersion (SVVersion {int} NOT NULL);
create table SysSerial (SSTable {text} NOT NULL, SSDay {text} NOT NULL, SSLast {int} NOT NULL,
    PRIMARY KEY (SSTable, SSDay));
{postgres} alter table CCashGoods add constraint fk_CCashGoods_CMNO foreign key (CCGCMNO)
    references CCashMain (CCMNO) not valid;
{postgres} alter table CCashService add constraint fk_CCashService_CMNO foreign key (CCSCMNO)
    references CCashMain (CCMNO) not valid;
{postgres} alter table CCashServiceTime add constraint fk_CCashServiceTime_CMNO foreign key (CCTCMNO)
    references CCashMain (CCMNO) not valid;
{sqlite} create trigger tg_CCashGoods_CMNO before insert on CCashGoods when new.CCGCMNO is not null
    and not exists (select 1 from CCashMain where CCMNO = new.CCGCMNO)
    begin select raise(abort, '帐单不存在，明细不能保存'); end;
{sqlite} create trigger tg_CCashService_CMNO before insert on CCashService when new.CCSCMNO is not null
    and not exists (select 1 from CCashMain where CCMNO = new.CCSCMNO)
    begin select raise(abort, '帐单不存在，明细不能保存'); end;
{sqlite} create trigger tg_CCashServiceTime_CMNO before insert on CCashServiceTime
    when new.CCTCMNO is not null and not exists (select 1 from CCashMain where CCMNO = new.CCTCMNO)
    begin select raise(abort, '帐单不存在，明细不能保存'); end;
{sqlite} create trigger tg_CCashMain_Lines before delete on CCashMain
    when exists (select 1 from CCashGoods where CCGCMNO = old.CCMNO)
    or exists (select 1 from CCashService where CCSCMNO = old.CCMNO)
    or exists (select 1 from CCashServiceTime where CCTCMNO = old.CCMNO)
    begin select raise(abort, '帐单还有明细，不能删除'); end;
)"_s},
        {3,
         // The monthly salaries sum teaching commissions by the moment of the teacher's sign-in.
         uR"(
create index ix_BServiceCompose_DutyTime on BServiceCompose (BSCDutyTime);
)"_s},
        {4,
         // Bookings are read by session over a period and by student: the student, the session and
         // the result come from the index alone, not one table page per booking; the two covering
         // indexes serve the lookups of the two they replace. The lesson analysis opens on the
         // students who still have lessons to take: a small index of the open bookings finds them
         // without reading the years of registered ones; the refund statistics find the few refunded
         // bookings of a period among all those registered in it the same way.
         uR"(
create index ix_CCashServiceTime_SCNO_Duty on CCashServiceTime (CCTSCNO, CCTMLNO, CCTDutyAssess);
drop index ix_CCashServiceTime_SCNO;
create index ix_CCashServiceTime_MLNO_SCNO_Duty on CCashServiceTime (CCTMLNO, CCTSCNO, CCTDutyAssess);
drop index ix_CCashServiceTime_MLNO_SCNO;
create index ix_CCashServiceTime_Open on CCashServiceTime (CCTMLNO) where CCTDutyAssess is null;
create index ix_CCashServiceTime_Refunded on CCashServiceTime (CCTDutyTime, CCTMLNO, CCTRefundment)
    where CCTRefundment > 0;
)"_s},
        {5,
         // The open bookings' index also holds their result: SQLite then reads the students with open
         // lessons from it alone rather than preferring a scan of every booking.
         uR"(
drop index ix_CCashServiceTime_Open;
create index ix_CCashServiceTime_Open on CCashServiceTime (CCTMLNO, CCTDutyAssess) where CCTDutyAssess is null;
)"_s},
        {6,
         // The day's reminders list the students with this many lessons left or fewer, and those whose
         // card holds less than this amount. The settings row that is there takes the defaults.
         uR"(
alter table ini add column RemindTimes {int} NOT NULL DEFAULT 2;
alter table ini add column RemindCash {money} NOT NULL DEFAULT 100;
)"_s},
        {7,
         // Registration wrote its course bill with the lessons bought as the course value but took the
         // free ones off as discount, so goods + courses - discount fell short of what was paid by the
         // value of the free lessons. Only registration gives lessons free: a settled bill with such a
         // line whose course value is still that of the lessons bought gets the free ones added. Nor did
         // registration count its bill among the card's purchases. Such a bill is the student's first
         // (the student was written with it), settled, with course lines and no goods; settlement counts
         // every other bill, so a card counting fewer purchases than its settled bills and opening with
         // such a bill was registered that way. A card whose count is otherwise out of step (bills
         // cleared away, the walk-in customer) is left as it is.
         uR"(
update CCashMain set CCMService = round(CCMService
        + (select sum(CCSPrice * CCSPresent) from CCashService where CCSCMNO = CCMNO), 4)
    where CCMEnd = 1
    and exists (select 1 from CCashService where CCSCMNO = CCMNO and CCSPresent > 0)
    and round(CCMService, 4) = (select round(sum(CCSPrice * CCSAmount), 4) from CCashService
        where CCSCMNO = CCMNO);
update BMemberList set BMLTimes = coalesce(BMLTimes, 0) + 1
    where BMLNO <> 1
    and coalesce(BMLTimes, 0) < (select count(*) from CCashMain where CCMMLNO = BMemberList.BMLNO
        and CCMEnd = 1)
    and exists (select 1 from CCashMain r where r.CCMMLNO = BMemberList.BMLNO and r.CCMEnd = 1
        and r.CCMGoods = 0
        and r.CCMNO = (select min(f.CCMNO) from CCashMain f where f.CCMMLNO = BMemberList.BMLNO)
        and exists (select 1 from CCashService where CCSCMNO = r.CCMNO)
        and not exists (select 1 from CCashGoods where CCGCMNO = r.CCMNO));
)"_s},
    };
    return list;
}

} // namespace

void run(Connection &db, int from, int to)
{
    int reached = from;
    for (const Step &step : steps()) {
        if (step.version <= from || step.version > to)
            continue;
        for (const QString &statement : db.dialect().schemaStatements(step.source))
            db.exec(statement);
        reached = step.version;
    }
    if (reached == from)
        return;
    db.exec(u"delete from SysVersion"_s);
    db.exec(u"insert into SysVersion (SVVersion) values (?)"_s, {reached});
}

} // namespace SchemaUpgrade
