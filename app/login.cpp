#include "login.h"

#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

QStringList Login::enabledOperatorNames(TformDbMain &db)
{
    QStringList names;
    for (const QSqlRecord &r : db.rows(u"select BOPName from BOperator where BOPUsed = 1 order by BOPNO"_s))
        names << r.value(0).toString().trimmed();
    return names;
}

bool Login::check(TformDbMain &db, const QString &name, const QString &password)
{
    return db
        .scalar(
            u"select BOPNO from BOperator where BOPName = ? and coalesce(BOPPass, '') = ? and BOPUsed = 1"_s,
            {name, password})
        .isValid();
}

void LoadOperatorRights(TformDbMain &db, TOperator &op)
{
    op.No = 0;
    op.Rights.fill(QString());
    const QList<QSqlRecord> found =
        db.rows(u"select BOPNO, BOPRightA, BOPRightB, BOPRightC, BOPRightD, BOPRightE, BOPRightF, BOPRightG "
                u"from BOperator where BOPName = ? order by BOPNO"_s,
                {op.Name});
    if (found.isEmpty())
        return;
    op.No = found.first().value(0).toInt();
    for (int i = 0; i < TOperator::RightGroups; ++i)
        op.Rights[i] = found.first().value(i + 1).toString();
}
