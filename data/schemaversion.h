#pragma once

#include <QDate>
#include <QString>

class Connection;

// The schema of a database and its version (table SysVersion; a database without it is version 1).
namespace SchemaVersion {

// Creates every table, index and the reserved rows of a fresh database, in one transaction; an
// earlier version when asked (tests bring such a database up to date).
void create(Connection &db, int version = 0);
// Brings a database made by an earlier version of the program to the current schema, in one
// transaction; refuses one made by a newer program.
void upgrade(Connection &db);
// 0: the database holds none of the program's tables.
int read(Connection &db);

} // namespace SchemaVersion

namespace RecordNumbers {

// Next record number of day for table.keyColumn: "YYYYMMDD" and a serial of at least three digits,
// counted in table SysSerial. Must be called inside a Transaction that then writes the row. A number
// once drawn is never drawn again, even when its row is deleted.
QString draw(Connection &db, const QDate &day, const QString &table, const QString &keyColumn);

} // namespace RecordNumbers
