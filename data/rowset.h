#pragma once

#include <QList>
#include <QSqlRecord>
#include <QVariant>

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
    int width() const { return m_width; }
    // The position of field in every row (any case), -1 when the rows do not hold it.
    int indexOf(const QString &field) const { return m_shape.indexOf(field); }

    const QVariant &at(qsizetype row, int field) const
    {
        const qsizetype i = m_order.at(row) * m_width + field;
        return m_blocks[size_t(i >> BlockBits)].at(i & (BlockSize - 1));
    }
    // An invalid value when the rows do not hold field.
    QVariant value(qsizetype row, const QString &field) const;
    QSqlRecord record(qsizetype row) const;

    void append(const QSqlRecord &row);
    void replace(qsizetype row, const QSqlRecord &record);
    void remove(qsizetype row);
    // Row i becomes the row that stood at from[i]; from holds every row once.
    void reorder(const QList<qsizetype> &from);
    void clear();

private:
    void put(qsizetype at, const QSqlRecord &row);
    QVariant &value(qsizetype i) { return m_blocks[size_t(i >> BlockBits)][i & (BlockSize - 1)]; }
    void push(QVariant &&v);
    void appendSlot();

    QSqlRecord m_shape;
    int m_width = 0;
    // The values in the order they were read, in blocks of a fixed size rather than one array: a year's
    // rows grow it without copying or moving what was read so far.
    static constexpr int BlockBits = 14;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;
    std::vector<QList<QVariant>> m_blocks;
    qsizetype m_count = 0;
    // Row i's values begin at m_order[i] * width: sorting a grid moves row numbers, not its values. A
    // removed row's values stay until the rows are cleared or read again.
    QList<qsizetype> m_order;
};
