#pragma once

#include "data/money.h"
#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QList>
#include <QString>
#include <QStringList>

// Moving a school's database to the other kind of database (the embedded SQLite file to a PostgreSQL
// server as the school grows, or back), without retyping anything.
namespace MigrationOps {

// What one table holds in both databases after the copy: its rows and the sum of each money column.
struct ColumnSum
{
    QString column;
    Money source;
    Money target;
};

struct TableCheck
{
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    QList<ColumnSum> sums;
    bool matches() const;
};

struct Migration : Outcome
{
    QList<TableCheck> tables;
};

// Copies every table of from into to in one transaction of to, from one snapshot of from: every row
// with its key, photos included, and each key sequence continued where from left it, so that no key is
// drawn twice. to is empty: no tables at all (they are created) or as a new database is, with nothing
// but the settings row and the reserved rows (which from's rows replace). Both databases are brought to
// the current schema first, as opening them in the program would. Then the row counts and the money
// sums of every table are compared; on any difference nothing is written. Refused, with nothing
// written, while another connection is open on either database, when to holds data, or when their
// tables differ. Throws DbError.
Migration migrate(TformDbMain &from, TformDbMain &to);

// The tables of db that hold more than a new database does (anything beyond the settings row and the
// reserved rows), by name; empty for a new or an empty database. Throws DbError.
QStringList tablesHoldingData(TformDbMain &db);

// One line per table: its rows and money sums in both databases.
QStringList report(const Migration &migration);

} // namespace MigrationOps
