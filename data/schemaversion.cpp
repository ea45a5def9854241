#include "schemaversion.h"

#include "data/connection.h"
#include "data/schemaupgrade.h"
#include "data/statement.h"

#include <QFile>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace SchemaVersion {

void create(Connection &db, int version)
{
    // A database of an earlier version is made as the first program made it and brought up by the steps,
    // as one stored then was.
    const bool current = version == 0 || version >= SchemaUpgrade::Current;
    QFile file(current ? Dialect::schemaResource() : u":/schema/version1.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"找不到建库脚本 "_s + file.fileName());
    const QStringList statements = db.dialect().schemaStatements(QString::fromUtf8(file.readAll()));
    Transaction tx(db);
    for (const QString &statement : statements)
        db.exec(statement);
    if (current)
        db.exec(u"insert into SysVersion (SVVersion) values (?)"_s, {SchemaUpgrade::Current});
    else
        SchemaUpgrade::run(db, 1, version);
    tx.commit();
    db.forgetStatements();
}

int read(Connection &db)
{
    if (db.scalar(db.dialect().tableExists(), {u"sysversion"_s}).toInt() == 0)
        return db.scalar(db.dialect().tableExists(), {u"ini"_s}).toInt() > 0 ? 1 : 0;
    return db.scalar(u"select max(SVVersion) from SysVersion"_s).toInt();
}

void upgrade(Connection &db)
{
    Transaction tx(db);
    const int version = read(db);
    if (version == 0)
        throw DbError(u"数据库中没有本系统的数据表，请先用 orvane-admin create 建立数据库。"_s);
    if (version > SchemaUpgrade::Current)
        throw DbError(
            u"数据库的版本(%1)比本程序(%2)新，请使用新版程序。"_s.arg(version).arg(SchemaUpgrade::Current));
    if (version < SchemaUpgrade::Current)
        SchemaUpgrade::run(db, version);
    tx.commit();
    db.forgetStatements();
}

} // namespace SchemaVersion

namespace RecordNumbers {

QString draw(Connection &db, const QDate &day, const QString &table, const QString &keyColumn)
{
    requireIdentifier(table);
    requireIdentifier(keyColumn);
    if (!db.inTransaction())
        throw std::logic_error("NewRecordNO needs the transaction that stores the new row");
    const QString prefix = day.toString(u"yyyyMMdd"_s);
    const QString next = day.addDays(1).toString(u"yyyyMMdd"_s);
    // A range rather than LIKE, so the key's index serves on both databases. Longest first: past the
    // 999th number of a day the serial grows a digit and must still sort after the three-digit ones.
    const QVariant last = db.scalar(u"select "_s + keyColumn + u" from "_s + table + u" where "_s +
                                        keyColumn + u" >= ? and "_s + keyColumn + u" < ? order by length("_s +
                                        keyColumn + u") desc, "_s + keyColumn + u" desc limit 1"_s,
                                    {prefix, next});
    qint64 serial = 0;
    if (last.isValid() && !last.isNull()) {
        bool ok = false;
        serial = last.toString().mid(prefix.size()).toLongLong(&ok);
        if (!ok)
            throw DbError(u"%1 中今天的编号 %2 无法识别"_s.arg(table, last.toString()));
    }
    // The day's counter remembers numbers whose rows were deleted since. Its row lock serialises the
    // workstations drawing for this table until this transaction ends.
    serial = db.scalar(u"insert into SysSerial (SSTable, SSDay, SSLast) values (?, ?, ?)"
                       u" on conflict (SSTable, SSDay) do update set SSLast ="
                       u" case when SysSerial.SSLast >= excluded.SSLast then SysSerial.SSLast + 1"
                       u" else excluded.SSLast end returning SSLast"_s,
                       {table.toLower(), prefix, serial + 1})
                 .toLongLong();
    return prefix + u"%1"_s.arg(serial, 3, 10, QChar(u'0'));
}

} // namespace RecordNumbers
