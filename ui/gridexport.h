#pragma once

#include "data/money.h"
#include "data/outcome.h"
#include "ui/gridlook.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FooterGrid;
class QAction;
class QTableView;

// One cell of a grid as it is exported: a text as shown, or a number that a spreadsheet can add up.
struct ExportCell
{
    enum class Kind { Text, Number, Integer };

    Kind kind = Kind::Text;
    QString text; // Text
    Money number; // Number (two decimals) and Integer, rounded as the grid shows them
};

// What a grid shows, free of widgets: the titles of the visible columns in their order, the rows as the
// view orders and filters them, and the footer row (empty when the grid has none).
struct GridTable
{
    QStringList titles;
    QList<QList<ExportCell>> rows;
    QList<ExportCell> footer;
};

// A cell written under mask: a number under a number mask ("0.00", "￥0.00" as Number; "0", "0人",
// "0分钟", "0%" as Integer), anything else as the text shown.
ExportCell exportCell(const QVariant &value, GridMask mask, const QString &shown);

// The table view shows, with footer's totals row when it is given and shows anything.
GridTable gridTable(const QTableView *view, const FooterGrid *footer = nullptr);

// UTF-8 with a byte order mark (spreadsheet programs read the Chinese right only with it), commas, CRLF,
// fields quoted when they hold a comma, a quote or a line break; numbers as plain decimals.
QByteArray csvBytes(const GridTable &table);
// A file's bytes as they were made, or the cause they could not be.
struct ExportBytes : Outcome
{
    QByteArray bytes;
};

// A workbook of one sheet: numbers as numeric cells ("0.00" for Number), texts as strings.
ExportBytes xlsxBytes(const GridTable &table);

// Writes the file whole or not at all: a failure leaves whatever was under path before, and is refused
// with a message naming the file and the cause.
Outcome writeCsv(const GridTable &table, const QString &path);
Outcome writeXlsx(const GridTable &table, const QString &path);

// The export of one grid: its two items "导出到CSV文件..." and "导出到Excel文件..." join the grid's context
// menu, after the grid's own actions. Attached to every grid by GridLook::apply.
class GridExport : public QObject
{
    Q_OBJECT
public:
    enum class Format { Csv, Xlsx };

    // The export of view, made on first use.
    static GridExport *attach(QTableView *view);
    // The export of view; nullptr when it has none.
    static GridExport *of(const QTableView *view);

    // The totals row written under the rows.
    void setFooter(FooterGrid *footer);

    QAction *csvAction() const { return m_csv; }
    QAction *xlsxAction() const { return m_xlsx; }
    // The items the grid's context menu shows, in order (nullptr: a separator).
    QList<QAction *> menuActions() const;

    GridTable table() const;
    // The name offered for a new file: the title of the grid's window and today's date, in the user's
    // documents folder.
    QString suggestedPath(Format format) const;

    // Asks for the file and writes the grid to it; a failure is shown.
    void exportTo(Format format);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridExport(QTableView *view);

    QTableView *m_view;
    QPointer<FooterGrid> m_footer;
    QAction *m_csv;
    QAction *m_xlsx;
};
