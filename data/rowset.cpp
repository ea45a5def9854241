#include "rowset.h"

#include "data/dberror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <malloc.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A large read allocates and frees tens of megabytes each time. Kept by the allocator rather than
// handed back to the system at once, the next read finds its memory mapped already instead of taking a
// page fault per page, which costs more than the statement. Set before main, while there is one thread.
const bool allocatorKeepsMemory = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    const QVariant v = query.result() ? query.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(v.constData());
}

// A column of the current row as the SQLite driver hands it over (see the test that reads both ways).
QVariant sqliteValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)),
                                   sqlite3_column_bytes(st, column)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                          sqlite3_column_bytes(st, column)));
    }
}

} // namespace

RowSet::RowSet(const QSqlRecord &shape) : m_shape(shape), m_width(int(shape.count()))
{
    m_shape.clearValues();
}

RowSet::RowSet(const QList<QSqlRecord> &rows, const QSqlRecord &shape)
    : RowSet(!shape.isEmpty() || rows.isEmpty() ? shape : rows.first())
{
    m_values.reserve(rows.size() * m_width);
    for (const QSqlRecord &r : rows)
        append(r);
}

RowSet RowSet::read(QSqlQuery &query)
{
    RowSet out(query.record());
    const int width = out.m_width;
    auto failed = [&](const QString &message) {
        throw DbError(message.isEmpty() ? u"读取数据失败"_s : message, query.lastQuery());
    };
    if (!query.next()) {
        if (query.lastError().isValid())
            failed(query.lastError().databaseText());
        return out;
    }
    // The first row as the driver read it; the rest straight from SQLite, which skips the driver's
    // copy of every value through its row cache.
    for (int i = 0; i < width; ++i)
        out.m_values.append(query.value(i));
    ++out.m_rows;
    if (sqlite3_stmt *st = sqliteStatement(query)) {
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i)
                out.m_values.append(sqliteValue(st, i));
            ++out.m_rows;
        }
        if (step != SQLITE_DONE)
            failed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
        query.finish();
        return out;
    }
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            out.m_values.append(query.value(i));
        ++out.m_rows;
    }
    if (query.lastError().isValid())
        failed(query.lastError().databaseText());
    return out;
}

QVariant RowSet::value(qsizetype row, const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : at(row, i);
}

QSqlRecord RowSet::record(qsizetype row) const
{
    QSqlRecord r = m_shape;
    for (int i = 0; i < m_width; ++i)
        r.setValue(i, at(row, i));
    return r;
}

void RowSet::put(qsizetype at, const QSqlRecord &row)
{
    for (int i = 0; i < m_width; ++i) {
        // Most rows come in the shape's own order: a name lookup only where it differs.
        const bool same = i < row.count() && row.fieldName(i) == m_shape.fieldName(i);
        m_values[at + i] = same ? row.value(i) : row.value(m_shape.fieldName(i));
    }
}

void RowSet::append(const QSqlRecord &row)
{
    m_values.resize(m_values.size() + m_width);
    put(m_values.size() - m_width, row);
    ++m_rows;
}

void RowSet::replace(qsizetype row, const QSqlRecord &record)
{
    put(row * m_width, record);
}

void RowSet::remove(qsizetype row)
{
    m_values.remove(row * m_width, m_width);
    --m_rows;
}

void RowSet::reorder(const QList<qsizetype> &from)
{
    QList<QVariant> sorted;
    sorted.reserve(m_values.size());
    for (const qsizetype r : from) {
        for (int i = 0; i < m_width; ++i)
            sorted.append(at(r, i));
    }
    m_values = std::move(sorted);
}

void RowSet::clear()
{
    m_values.clear();
    m_rows = 0;
}
