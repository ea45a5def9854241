#pragma once

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <vector>

class QSqlQuery;

// The rows of one statement held as plain values under one shape (the field names and types), not as a
// record per row: a year's rows of a grid are hundreds of thousands of values, and a record per row
// costs more to build and free than the statement takes to run.
class RowSet
{
public:
    RowSet() = default;
    explicit RowSet(const QSqlRecord &shape);
    // Rows read as records; shape names the fields (the first row's when it is empty). Values are taken
    // by field name, so rows of another field order fit.
    explicit RowSet(const QList<QSqlRecord> &rows, const QSqlRecord &shape = {});

    // Every row of an executed query, read forward from where it stands. Throws DbError when reading
    // fails part way: a half-read list must not pass for the whole.
    static RowSet read(QSqlQuery &query);

    const QSqlRecord &shape() const { return m_shape; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return size() == 0; }
    int width() const { return int(m_shape.count()); }
    // The position of field in every row (any case), -1 when the rows do not hold it.
    int indexOf(const QString &field) const { return m_shape.indexOf(field); }

    const QVariant &at(qsizetype row, int field) const
    {
        if (field >= m_width)
            return joinedAt(m_order.at(row), field);
        const qsizetype i = m_order.at(row) * m_width + field;
        return m_blocks[size_t(i >> BlockBits)][size_t(i & (BlockSize - 1))];
    }
    // An invalid value when the rows do not hold field.
    QVariant value(qsizetype row, const QString &field) const;
    QSqlRecord record(qsizetype row) const;

    void append(const QSqlRecord &row);
    void replace(qsizetype row, const QSqlRecord &record);
    void remove(qsizetype row);
    // Row i becomes the row that stood at from[i]; from holds every row once.
    void reorder(const QList<qsizetype> &from);
    // The rows in the order less(row, row) gives, rows it finds equal in their present order: the
    // argument reorder() takes.
    template <typename Less> QList<qsizetype> stableOrder(Less less) const
    {
        QList<qsizetype> from(size());
        std::iota(from.begin(), from.end(), qsizetype(0));
        std::stable_sort(from.begin(), from.end(), less);
        return from;
    }

    // A table of few rows joined in memory to many: its first field an integer key, the rest the values
    // it gives. A year's lines that name a few hundred articles and staff take their names from one read
    // of each instead of a lookup per line in the statement.
    struct Lookup;
    // Widens every row by the fields of each table after its key: the values of the table's row whose
    // key is the row's key field, nulls of the field's type where none is (a row whose article is gone).
    // The values stay in the table, each row keeps the number of its table row: nothing is copied per
    // row. Rows appended or replaced later find theirs by their key too.
    void join(const QList<Lookup> &lookups);
    void clear();

private:
    void put(qsizetype at, const QSqlRecord &row);
    QVariant &value(qsizetype i) { return m_blocks[size_t(i >> BlockBits)][size_t(i & (BlockSize - 1))]; }
    void push(QVariant &&v);
    void appendSlot();
    const QVariant &joinedAt(qsizetype stored, int field) const;
    void findJoined(qsizetype stored);

    struct Joined;

    QSqlRecord m_shape;
    // The stored values of a row; joined fields follow them in the shape.
    int m_width = 0;
    // The values in the order they were read, in blocks of a fixed size rather than one array: a year's
    // rows grow it without copying or moving what was read so far.
    static constexpr int BlockBits = 14;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;
    std::vector<std::vector<QVariant>> m_blocks;
    qsizetype m_count = 0;
    // Row i's values begin at m_order[i] * m_width: sorting a grid moves row numbers, not values. A
    // removed row's values stay until the rows are cleared or read again.
    QList<qsizetype> m_order;
    std::vector<Joined> m_joined;
};

struct RowSet::Lookup
{
    QString key; // the field of the rows that holds the table's key
    RowSet table;
};

struct RowSet::Joined
{
    RowSet table;
    int key;   // the field of the rows holding the key
    int first; // the shape's position of the table's first field after its key
    QHash<qint64, qsizetype> rowOf;
    QList<QVariant> none;
    // Per stored row, the table's row of its key, -1 when none.
    QList<qsizetype> tableRow;
};
