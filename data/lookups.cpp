#include "lookups.h"

#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace Lookups {

namespace {

QList<Entry> read(TformDbMain &db, const QString &sql)
{
    QList<Entry> entries;
    for (const QSqlRecord &r : db.rows(sql))
        entries.append({r.value(0).toLongLong(), r.value(1).toString()});
    return entries;
}

} // namespace

QList<Entry> courseTypes(TformDbMain &db)
{
    return read(db, u"select BSTNO, BSTName from BServiceType order by BSTNO"_s);
}

QList<Entry> goodsTypes(TformDbMain &db)
{
    return read(db, u"select BGTNO, BGTName from BGoodsType order by BGTNO"_s);
}

QList<Entry> workTypes(TformDbMain &db)
{
    return read(db, u"select BWTNO, BWTName from BWorkType order by BWTNO"_s);
}

QList<Entry> cardTypes(TformDbMain &db)
{
    return read(db, u"select BCTNO, BCTName from BCardType order by BCTNO"_s);
}

} // namespace Lookups
