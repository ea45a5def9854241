#pragma once

#include "data/dberror.h"
#include "data/statement.h"

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <memory>

// What differs between the two databases, chosen once by driver name: the statement texts, not their
// running.
class Dialect
{
public:
    enum Kind { SQLite, PostgreSQL };
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> forDriver(const QString &driverName);

    virtual Kind kind() const = 0;
    // Resource holding the one schema source both databases are created from.
    static QString schemaResource();
    // The statements of a schema source for this database, in order: comment lines left out, every
    // {placeholder} replaced by this database's column type, and a statement marked {sqlite} or
    // {postgres} kept on that database only. Throws DbError on a placeholder it does not know.
    QStringList schemaStatements(const QString &source) const;
    // Starts a transaction that will write: SQLite takes the write lock at once so that two
    // workstations never both read a value they then both write.
    virtual QString beginWrite() const = 0;
    // Statement (one bound text parameter) that serialises record-number drawing for one table until
    // the end of the transaction; empty when the write transaction already does so.
    virtual QString serialLock() const = 0;
    // Appended to a select that reads rows the transaction will change, so that it takes their row
    // locks in the order the select reads them; empty where the write transaction already excludes
    // every other writer.
    virtual QString forUpdate() const = 0;
    // Locks a workstation holds on its work (one bound name each); empty where the data module keeps
    // them itself. The session lock is held until released or the connection ends; the transaction
    // lock answers whether it was free and is held until the transaction ends.
    virtual QString holdLock() const = 0;
    virtual QString releaseLock() const = 0;
    virtual QString tryTransactionLock() const = 0;
    // Every connection of the program holds the connection lock of its database (one bound key) shared;
    // maintenance that must work alone holds it exclusively. Empty where the data module keeps it in a
    // lock file beside the database.
    virtual QString connectionLock() const = 0;
    virtual QString connectionUnlock() const = 0;
    virtual QString soleLock() const = 0;
    virtual QString soleUnlock() const = 0;
    // Whether a table of that (lower-case) name exists where this connection creates its tables.
    virtual QString tableExists() const = 0;
    // The tables where this connection creates its tables, one name a row, by name.
    virtual QString tables() const = 0;
    // The columns of one table (bound name, any case) in their order: name, declared type, and 1 for
    // the integer key the database draws itself.
    virtual QString columns() const = 0;
    // First statement of a transaction that reads several tables as of one moment; empty where every
    // transaction does.
    virtual QString snapshot() const = 0;
    // The statement that reads the last key drawn for a table's own integer key column (no row, NULL
    // or 0: none yet), and those that move it on to last, so that the next row drawn continues after it.
    // Keys once drawn are never drawn again.
    virtual SqlStatement lastKey(const QString &table, const QString &column) const = 0;
    virtual QList<SqlStatement> continueKeys(const QString &table, const QString &column,
                                             qint64 last) const = 0;
    // Weekday of a date-time expression, 1 = Sunday ... 7 = Saturday.
    virtual QString weekdayOf(const QString &expr) const = 0;
    // Whole-day value of a date-time expression, comparable with a bound 'yyyy-MM-dd'.
    virtual QString dateOf(const QString &expr) const = 0;
    // Month and day of a date expression as text 'MM-dd' (a birthday in any year); NULL for NULL.
    virtual QString monthDayOf(const QString &expr) const = 0;
    // "expr in (select)" for a subquery of few keys, written so that the rows of those keys are read
    // through the index on expr: PostgreSQL takes such a subquery for most of the keys and reads the
    // whole table instead.
    virtual QString inKeysOf(const QString &expr, const QString &select) const = 0;
    // What kind of failure the database reported.
    virtual DbError::Kind classify(const QSqlError &error) const = 0;
};
