#include "schemaupgrade.h"

#include "data/tformdbmain.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SchemaUpgrade {

namespace {

struct Step
{
    int version;
    QStringList sqlite;
    QStringList postgres;
};

// The lines of a bill never outlive it. PostgreSQL takes foreign keys, checked for new rows only so that
// lines an older program left behind do not stop the upgrade; SQLite cannot add them to an existing
// table, so triggers refuse the same.
QStringList sqliteBillLineGuards()
{
    QStringList out;
    const struct
    {
        const char *table;
        const char *column;
    } lines[] = {{"CCashGoods", "CCGCMNO"}, {"CCashService", "CCSCMNO"}, {"CCashServiceTime", "CCTCMNO"}};
    for (const auto &l : lines) {
        const QString table = QLatin1StringView(l.table);
        const QString column = QLatin1StringView(l.column);
        // A line without any bill number passes, as it does a foreign key.
        out << u"create trigger tg_%1_CMNO before insert on %1 when new.%2 is not null and not exists"
               u" (select 1 from CCashMain where CCMNO = new.%2)"
               u" begin select raise(abort, '帐单不存在，明细不能保存'); end"_s.arg(table, column);
    }
    out << u"create trigger tg_CCashMain_Lines before delete on CCashMain when"
           u" exists (select 1 from CCashGoods where CCGCMNO = old.CCMNO)"
           u" or exists (select 1 from CCashService where CCSCMNO = old.CCMNO)"
           u" or exists (select 1 from CCashServiceTime where CCTCMNO = old.CCMNO)"
           u" begin select raise(abort, '帐单还有明细，不能删除'); end"_s;
    return out;
}

const QList<Step> &steps()
{
    static const QList<Step> list{
        {2,
         // The version, the day counters of record numbers, and the bill lines tied to their bill.
         QStringList{u"create table SysVersion (SVVersion integer NOT NULL)"_s,
                     u"create table SysSerial (SSTable text NOT NULL, SSDay text NOT NULL,"
                     u" SSLast integer NOT NULL, PRIMARY KEY (SSTable, SSDay))"_s} +
             sqliteBillLineGuards(),
         QStringList{
             u"create table SysVersion (SVVersion integer NOT NULL)"_s,
             u"create table SysSerial (SSTable text NOT NULL, SSDay text NOT NULL,"
             u" SSLast integer NOT NULL, PRIMARY KEY (SSTable, SSDay))"_s,
             u"alter table CCashGoods add constraint fk_CCashGoods_CMNO foreign key (CCGCMNO)"
             u" references CCashMain (CCMNO) not valid"_s,
             u"alter table CCashService add constraint fk_CCashService_CMNO foreign key (CCSCMNO)"
             u" references CCashMain (CCMNO) not valid"_s,
             u"alter table CCashServiceTime add constraint fk_CCashServiceTime_CMNO foreign key (CCTCMNO)"
             u" references CCashMain (CCMNO) not valid"_s,
         }},
    };
    return list;
}

} // namespace

void run(TformDbMain &db, int from, int to)
{
    const bool pg = db.dialect().kind() == Dialect::PostgreSQL;
    int reached = from;
    for (const Step &step : steps()) {
        if (step.version <= from || step.version > to)
            continue;
        for (const QString &statement : pg ? step.postgres : step.sqlite)
            db.exec(statement);
        reached = step.version;
    }
    if (reached == from)
        return;
    db.exec(u"delete from SysVersion"_s);
    db.exec(u"insert into SysVersion (SVVersion) values (?)"_s, {reached});
}

} // namespace SchemaUpgrade
