#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// A statement with its bound values, made by one place and run by another (a query screen, the picker).
struct SqlStatement
{
    QString sql;
    QVariantList params;
};

// " in (?, ?, ...)" for a key list of that many values (at least one).
QString inList(qsizetype count);

// The conditions of a statistics search: part of a name (empty: everyone) and a half-open period of
// days, from first up to, not including, before.
struct NamedPeriod
{
    QString name;
    QDate first;
    QDate before;
};

// The value for "like ? escape '\'" that finds part anywhere in a text, its own %, _ and \ taken
// literally.
QString containsPattern(const QString &part);
// Appends "<joiner> lower(column) like ? escape '\'" with its value: the rows whose column holds part
// anywhere, in any case of Latin letters on both databases (SQLite's LIKE ignores the case, PostgreSQL's
// does not). Nothing when part is empty. column must be a code constant.
void appendContains(SqlStatement &st, const QString &column, const QString &part,
                    const QString &joiner = QStringLiteral("and"));

// Identifiers put into statement text must be code constants; this refuses anything else.
void requireIdentifier(const QString &name);
