#include "rowset.h"

#include "data/dberror.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <malloc.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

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
    m_order.reserve(rows.size());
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
        out.push(query.value(i));
    out.appendSlot();
    if (sqlite3_stmt *st = sqliteStatement(query)) {
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i)
                out.push(sqliteValue(st, i));
            out.appendSlot();
        }
        if (step != SQLITE_DONE)
            failed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
        query.finish();
        return out;
    }
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            out.push(query.value(i));
        out.appendSlot();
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
    for (int i = 0; i < width(); ++i)
        r.setValue(i, at(row, i));
    return r;
}

void RowSet::put(qsizetype at, const QSqlRecord &row)
{
    for (int i = 0; i < m_width; ++i) {
        // Most rows come in the shape's own order: a name lookup only where it differs.
        const bool same = i < row.count() && row.fieldName(i) == m_shape.fieldName(i);
        value(at + i) = same ? row.value(i) : row.value(m_shape.fieldName(i));
    }
}

void RowSet::push(QVariant &&v)
{
    if ((m_count & (BlockSize - 1)) == 0) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(BlockSize);
    }
    m_blocks.back().push_back(std::move(v));
    ++m_count;
}

void RowSet::appendSlot()
{
    // The row just stored is the last one read.
    const qsizetype stored = m_width == 0 ? m_order.size() : m_count / m_width - 1;
    m_order.append(stored);
    if (!m_joined.empty()) {
        for (Joined &j : m_joined)
            j.tableRow.append(-1);
        findJoined(stored);
    }
}

void RowSet::append(const QSqlRecord &row)
{
    const qsizetype at = m_count;
    for (int i = 0; i < m_width; ++i)
        push(QVariant());
    put(at, row);
    appendSlot();
}

void RowSet::replace(qsizetype row, const QSqlRecord &record)
{
    put(m_order.at(row) * m_width, record);
    findJoined(m_order.at(row));
}

void RowSet::remove(qsizetype row)
{
    m_order.remove(row);
}

void RowSet::reorder(const QList<qsizetype> &from)
{
    QList<qsizetype> order(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        order[i] = m_order.at(from.at(i));
    m_order = std::move(order);
}

void RowSet::join(const QList<Lookup> &lookups)
{
    for (const Lookup &l : lookups) {
        Joined j{l.table, indexOf(l.key), width(), {}, {}, {}};
        if (j.key < 0)
            throw std::invalid_argument("RowSet::join: no key field " + l.key.toStdString());
        j.rowOf.reserve(l.table.size());
        for (qsizetype r = 0; r < l.table.size(); ++r)
            j.rowOf.insert(l.table.at(r, 0).toLongLong(), r);
        for (int f = 1; f < l.table.width(); ++f) {
            m_shape.append(l.table.shape().field(f));
            j.none.append(QVariant(l.table.shape().field(f).metaType()));
        }
        m_joined.push_back(std::move(j));
    }
    // Every stored row, removed ones too: the numbers are by where a row is stored.
    const qsizetype stored = m_width == 0 ? 0 : m_count / m_width;
    for (Joined &j : m_joined)
        j.tableRow.resize(stored, -1);
    for (qsizetype r = 0; r < stored; ++r)
        findJoined(r);
}

void RowSet::findJoined(qsizetype stored)
{
    for (Joined &j : m_joined) {
        const QVariant &key = value(stored * m_width + j.key);
        j.tableRow[stored] = key.isNull() ? -1 : j.rowOf.value(key.toLongLong(), -1);
    }
}

const QVariant &RowSet::joinedAt(qsizetype stored, int field) const
{
    for (const Joined &j : m_joined) {
        const int f = field - j.first;
        if (f < 0 || f >= j.none.size())
            continue;
        const qsizetype r = j.tableRow.at(stored);
        return r < 0 ? j.none.at(f) : j.table.at(r, f + 1);
    }
    static const QVariant outside;
    return outside;
}

void RowSet::clear()
{
    m_blocks.clear();
    m_count = 0;
    m_order.clear();
    for (Joined &j : m_joined)
        j.tableRow.clear();
}
