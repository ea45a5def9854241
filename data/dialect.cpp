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
    QString weekdayOf(const QString &expr) const override
    {
        return u"(cast(strftime('%w', "_s + expr + u") as integer) + 1)"_s;
    }
    QString dateOf(const QString &expr) const override { return u"substr("_s + expr + u", 1, 10)"_s; }
    bool isUniqueViolation(const QSqlError &error) const override
    {
        // SQLITE_CONSTRAINT_UNIQUE (2067) and SQLITE_CONSTRAINT_PRIMARYKEY (1555)
        const QString code = error.nativeErrorCode();
        return code == u"2067"_s || code == u"1555"_s ||
               error.databaseText().contains(u"UNIQUE constraint"_s);
    }
};

class PostgresDialect : public Dialect
{
public:
    Kind kind() const override { return PostgreSQL; }
    QString schemaResource() const override { return u":/schema/postgres.sql"_s; }
    QString beginWrite() const override { return u"BEGIN"_s; }
    QString serialLock() const override { return u"select pg_advisory_xact_lock(hashtext(?))"_s; }
    QString weekdayOf(const QString &expr) const override
    {
        return u"(cast(extract(dow from "_s + expr + u") as integer) + 1)"_s;
    }
    QString dateOf(const QString &expr) const override { return u"cast("_s + expr + u" as date)"_s; }
    bool isUniqueViolation(const QSqlError &error) const override
    {
        return error.nativeErrorCode() == u"23505"_s;
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::forDriver(const QString &driverName)
{
    if (driverName == u"QPSQL"_s)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}
