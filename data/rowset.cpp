#include "rowset.h"

#include "data/dberror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <malloc.h>
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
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

// The texts of one column read so far. A grid's joined names repeat down their column (an article's
// name on every line of it, a teacher's on each of their sessions); such a text is made once and shared,
// which spares an allocation per value and most of a year's grid memory. A column whose texts seldom
// repeat (days, bill numbers) stops being looked up once its table is full.
class ColumnTexts
{
public:
    QVariant text(const char *bytes, int size)
    {
        if (m_off)
            return QVariant(QString::fromUtf8(bytes, size));
        const std::string_view key(bytes, size_t(size));
        if (const auto found = m_seen.find(key); found != m_seen.end()) {
            ++m_hits;
            return QVariant(found->second);
        }
        const QString made = QString::fromUtf8(bytes, size);
        if (m_seen.size() < Capacity) {
            m_seen.emplace(std::string(key), made);
        } else if (m_hits < ++m_missesWhenFull) {
            m_off = true;
            m_seen.clear();
        }
        return QVariant(made);
    }

private:
    static constexpr size_t Capacity = 4096;
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_seen;
    qsizetype m_hits = 0;
    qsizetype m_missesWhenFull = 0;
    bool m_off = false;
};

// A column of the current row as the SQLite driver hands it over (see the test that reads both ways).
QVariant sqliteValue(sqlite3_stmt *st, int column, ColumnTexts &texts)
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
        return texts.text(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                          sqlite3_column_bytes(st, column));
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
        std::vector<ColumnTexts> texts(static_cast<size_t>(width));
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i)
                out.push(sqliteValue(st, i, texts[size_t(i)]));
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
    for (int i = 0; i < m_width; ++i)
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
    m_blocks.back().append(std::move(v));
    ++m_count;
}

void RowSet::appendSlot()
{
    // The row just stored is the last one read.
    m_order.append(m_width == 0 ? m_order.size() : m_count / m_width - 1);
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

void RowSet::clear()
{
    m_blocks.clear();
    m_count = 0;
    m_order.clear();
}
