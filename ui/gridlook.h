#pragma once

#include "data/money.h"
#include "data/rowset.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

class GridModel;
class QHeaderView;
class QTableView;
class TformDbMain;

// How a grid cell or a footer cell writes a value. Numbers are read exactly (as Money), never as double.
enum class GridMask {
    Plain,   // text as it is; numbers in their shortest decimal form; dates as yyyy-MM-dd (and HH:mm:ss)
    Integer, // "0"
    Fixed2,  // "0.00"
    Yuan,    // "￥0.00"
    Persons, // "0人"
    Minutes, // "0分钟"
    Percent, // "0%": the value is already a percentage (90 shows "90%")
    Check,   // a read-only check box, ticked for a value other than 0 and null; no text
    Centred, // text as Plain, centred in its cell (weekdays and other short words)
};

// A cell's value as a number, exactly: nothing when it is empty or not a number (PostgreSQL hands
// numeric values over as text, SQLite as integers or doubles).
std::optional<Money> cellNumber(const QVariant &value);

// Writes value under mask. Values that are not numbers are shown as they are whatever the mask.
QString formatMasked(const QVariant &value, GridMask mask);
// A number in the masked form (no fallback needed).
QString formatNumber(Money value, GridMask mask);

namespace GridLook {

// The tint of every second row.
inline const QColor Cream{0xFF, 0xF8, 0xDC};

// The widest a column is made to show its values, in Chinese characters.
inline constexpr int WidestColumnChars = 20;

// The look every grid of the program shares: read-only, one whole row selected at a time, every second
// row tinted cream, and each column as wide as its title, the values shown (up to WidestColumnChars) and
// its footer cell need, measured again whenever the rows are read or the footer changes. A column the
// screen or the operator gave a width keeps it, only widened when its footer cell would not fit.
void apply(QTableView *view);

// footer is the totals row under view (the footer grid's): its cells count in view's column widths, whole,
// so a total never loses a digit. Called once, before or after apply().
void fitFooter(QTableView *view, QHeaderView *footer);

// A click on a column title of view sorts model's rows by that column in memory: ascending, and
// descending when the column is already sorted ascending. An empty list is left as it is.
void sortOnTitleClick(QTableView *view, GridModel *model);

} // namespace GridLook

// One column a grid shows: the field of the statement, its title and how its values are written.
struct GridColumn
{
    QString field;
    QString title;
    GridMask mask = GridMask::Plain;
};

// The rows of one statement as a grid shows them, read completely when loaded (the statement's query
// is not kept open, so it holds no lock and the footer sums every row). Display gives the masked text,
// the edit role the value as the database returned it.
//
// The rows may be sorted in memory by a column: numbers as numbers, other values as texts in Chinese
// (pinyin) order, empty values first. The sorted column's title then begins with "↑" or "↓"; loading
// rows again shows them in the statement's order, without an arrow.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // headerData(section, Horizontal, FieldRole): the field name behind a column.
    static constexpr int FieldRole = Qt::UserRole + 1;
    // headerData(section, Horizontal, MaskRole): the column's GridMask as an int, so that whoever reads the
    // grid through a proxy knows which cells are numbers.
    static constexpr int MaskRole = Qt::UserRole + 2;
    // headerData(section, Horizontal, Qt::EditRole): the title as set, without the arrow of a sorted column.

    explicit GridModel(QObject *parent = nullptr);

    // The columns shown, in this order. Without columns every field of the statement is shown under its
    // own name.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // Runs the statement ('?' placeholders, bound values) and shows its rows. Throws DbError; the rows
    // shown before stay when it does.
    void load(TformDbMain &db, const QString &sql, const QVariantList &params = {});
    // Shows rows already read; shape names the fields when rows is empty.
    void setRecords(const QList<QSqlRecord> &rows, const QSqlRecord &shape = {});
    void setRows(RowSet rows);
    void clear();

    // The rows as they are shown (sorted when a column is).
    const RowSet &rows() const { return m_rows; }
    QSqlRecord record(int row) const { return m_rows.record(row); }
    QVariant value(int row, const QString &field) const { return m_rows.value(row, field); }
    // The shown column of field, -1 when it is not shown.
    int fieldColumn(const QString &field) const;
    // The first row whose field equals key (compared as text), -1 when none.
    int findRow(const QString &field, const QVariant &key) const;

    // Replaces the row at row (a row read again) and removes one; the sort order is left as it is.
    void setRecord(int row, const QSqlRecord &record);
    void removeRecord(int row);

    // Stable; the current and selected rows stay on their records.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The order of a column's values, here and in a proxy sorting over this model: empty values first,
    // then numbers by value (whatever form the database gave them in) or texts in collation order.
    bool lessThan(int column, const QVariant &a, const QVariant &b) const;
    // The column the rows are sorted by, -1 when they are in the statement's order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Shown
    {
        QString field;
        QString title;
        GridMask mask;
        bool numeric;
        int at; // the field's place in the rows, -1 when they lack it
    };
    void rebuildShown();

    QList<GridColumn> m_columns;
    RowSet m_rows;
    QList<Shown> m_shown;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator{QLocale(QLocale::Chinese, QLocale::China)};
};

// A field of a row as the program shows it in a grid or an edit box: decimal columns in their shortest
// form ("100", not "100.0000"), dates as yyyy-MM-dd, date-times as yyyy-MM-dd HH:mm:ss, null as "".
QString fieldText(const QSqlRecord &row, const QString &field);
