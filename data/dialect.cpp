#include "dialect.h"

using namespace Qt::StringLiterals;

namespace {

class SqliteDialect : public Dialect
{
public:
    Kind kind() const override { return SQLite; }
    QString schemaResource() const override { return u":/schema/sqlite.sql"_s; }
    QString beginWrite() const override { return u"BEGIN IMMEDIATE"_s; }
    QString serialLock() const override { return {}; }
    QString forUpdate() const override { return {}; }
    QString holdLock() const override { return {}; }
    QString releaseLock() const override { return {}; }
    QString tryTransactionLock() const override { return {}; }
    QString tableExists() const override
    {
        return u"select count(*) from sqlite_master where type = 'table' and lower(name) = ?"_s;
    }
    QString weekdayOf(const QString &expr) const override
    {
        return u"(cast(strftime('%w', "_s + expr + u") as integer) + 1)"_s;
    }
    QString dateOf(const QString &expr) const override { return u"substr("_s + expr + u", 1, 10)"_s; }
    DbError::Kind classify(const QSqlError &error) const override
    {
        // Primary result codes are the low byte of the extended ones.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        const QString text = error.databaseText();
        if ((ok && (code == 2067 || code == 1555)) || text.contains(u"UNIQUE constraint"_s))
            return DbError::Kind::UniqueViolation;
        // SQLITE_BUSY and SQLITE_LOCKED
        if ((ok && ((code & 0xff) == 5 || (code & 0xff) == 6)) || text.contains(u"database is locked"_s))
            return DbError::Kind::Busy;
        return DbError::Kind::Other;
    }
};

class PostgresDialect : public Dialect
{
public:
    Kind kind() const override { return PostgreSQL; }
    QString schemaResource() const override { return u":/schema/postgres.sql"_s; }
    QString beginWrite() const override { return u"BEGIN"_s; }
    QString serialLock() const override { return u"select pg_advisory_xact_lock(hashtext(?))"_s; }
    QString forUpdate() const override { return u" for update"_s; }
    // Keyed by the schema too: several schools' schemas may share one server.
    QString holdLock() const override
    {
        return u"select pg_try_advisory_lock(hashtext(current_schema()::text), hashtext(?))"_s;
    }
    QString releaseLock() const override
    {
        return u"select pg_advisory_unlock(hashtext(current_schema()::text), hashtext(?))"_s;
    }
    QString tryTransactionLock() const override
    {
        return u"select pg_try_advisory_xact_lock(hashtext(current_schema()::text), hashtext(?))"_s;
    }
    QString tableExists() const override
    {
        return u"select count(*) from information_schema.tables"
               u" where table_schema = current_schema() and lower(table_name) = ?"_s;
    }
    QString weekdayOf(const QString &expr) const override
    {
        return u"(cast(extract(dow from "_s + expr + u") as integer) + 1)"_s;
    }
    QString dateOf(const QString &expr) const override { return u"cast("_s + expr + u" as date)"_s; }
    DbError::Kind classify(const QSqlError &error) const override
    {
        const QString code = error.nativeErrorCode();
        if (code == u"23505"_s)
            return DbError::Kind::UniqueViolation;
        if (code == u"40P01"_s || code == u"40001"_s)
            return DbError::Kind::Conflict;
        // Connection exceptions (class 08) and the server shutting the backend down (57P01..57P03).
        if (code.startsWith(u"08"_s) || code.startsWith(u"57P0"_s))
            return DbError::Kind::ConnectionLost;
        // libpq reports a dead socket without a code.
        const QString text = error.databaseText() + u' ' + error.driverText();
        for (const auto &sign : {u"server closed the connection"_s, u"no connection to the server"_s,
                                 u"terminating connection"_s, u"connection to server"_s,
                                 u"could not receive data"_s, u"could not send data"_s})
            if (text.contains(sign, Qt::CaseInsensitive))
                return DbError::Kind::ConnectionLost;
        return DbError::Kind::Other;
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::forDriver(const QString &driverName)
{
    if (driverName == u"QPSQL"_s)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}
