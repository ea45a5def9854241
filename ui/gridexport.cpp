#include "gridexport.h"

#include "ui/footergrid.h"
#include "ui/prompt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString cellText(const ExportCell &cell)
{
    switch (cell.kind) {
    case ExportCell::Kind::Number:
        return cell.number.format(2);
    case ExportCell::Kind::Integer:
        return cell.number.format(0);
    case ExportCell::Kind::Text:
        break;
    }
    return cell.text;
}

QString csvField(const ExportCell &cell)
{
    QString text = cellText(cell);
    if (cell.kind != ExportCell::Kind::Text)
        return text;
    // A spreadsheet program runs a field that starts like a formula (a memo "=HYPERLINK(...)"); a
    // leading apostrophe keeps it a text. Numbers shown as texts ("-5") stay as they are.
    bool isNumber = false;
    text.toDouble(&isNumber);
    if (!text.isEmpty() && !isNumber && u"=+-@\t\r"_s.contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        return u'"' + text.replace(u'"', u"\"\""_s) + u'"';
    return text;
}

void appendCsvLine(QString &out, const QList<ExportCell> &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u',';
        out += csvField(cells.at(i));
    }
    out += u"\r\n"_s;
}

QList<ExportCell> textCells(const QStringList &texts)
{
    QList<ExportCell> cells;
    for (const QString &t : texts)
        cells.append({ExportCell::Kind::Text, t, {}});
    return cells;
}

// The width a spreadsheet column needs for text, in its units (a Chinese character takes two).
int textWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

Outcome refusedWrite(const QString &path, const QString &cause)
{
    return Outcome::refused(u"文件“%1”无法写入：%2"_s.arg(QDir::toNativeSeparators(path), cause), {},
                            Outcome::Icon::Error);
}

// Whole or nothing: the bytes go to a temporary file beside path, which takes path's place once it holds
// all of them.
Outcome saveBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refusedWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return refusedWrite(path, cause);
    }
    return Outcome::ok();
}

} // namespace

ExportCell exportCell(const QVariant &value, GridMask mask, const QString &shown)
{
    switch (mask) {
    case GridMask::Fixed2:
    case GridMask::Yuan:
        if (const auto m = cellNumber(value))
            return {ExportCell::Kind::Number, {}, m->roundTo(2)};
        break;
    case GridMask::Integer:
    case GridMask::Persons:
    case GridMask::Minutes:
    case GridMask::Percent:
        if (const auto m = cellNumber(value))
            return {ExportCell::Kind::Integer, {}, m->roundTo(0)};
        break;
    case GridMask::Plain:
    case GridMask::Check:
    case GridMask::Centred:
        break;
    }
    return {ExportCell::Kind::Text, shown, {}};
}

GridTable gridTable(const QTableView *view, const FooterGrid *footer)
{
    GridTable table;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return table;
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns;
    QList<GridMask> masks;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || header->isSectionHidden(c))
            continue;
        columns.append(c);
        const QVariant mask = model->headerData(c, Qt::Horizontal, GridModel::MaskRole);
        masks.append(mask.isValid() ? GridMask(mask.toInt()) : GridMask::Plain);
        // The title as set: a sorted column's arrow is no part of it.
        const QVariant title = model->headerData(c, Qt::Horizontal, Qt::EditRole);
        table.titles.append(title.isValid() ? title.toString()
                                            : model->headerData(c, Qt::Horizontal).toString());
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QList<ExportCell> row;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QModelIndex index = model->index(r, columns.at(i));
            QString shown = index.data(Qt::DisplayRole).toString();
            // A check box shows no text; its tick is what the operator reads.
            if (masks.at(i) == GridMask::Check)
                shown = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? u"√"_s : QString();
            row.append(exportCell(index.data(Qt::EditRole), masks.at(i), shown));
        }
        table.rows.append(row);
    }
    if (footer && footer->hasTotals()) {
        for (const int c : std::as_const(columns)) {
            const std::optional<Money> number = footer->number(c);
            table.footer.append(
                exportCell(number ? number->toVariant() : QVariant(), footer->mask(c), footer->text(c)));
        }
    }
    return table;
}

QByteArray csvBytes(const GridTable &table)
{
    QString text;
    appendCsvLine(text, textCells(table.titles));
    for (const auto &row : table.rows)
        appendCsvLine(text, row);
    if (!table.footer.isEmpty())
        appendCsvLine(text, table.footer);
    return "\xEF\xBB\xBF" + text.toUtf8();
}

ExportBytes xlsxBytes(const GridTable &table)
{
    const auto failed = [](const QString &cause) {
        ExportBytes out;
        static_cast<Outcome &>(out) = Outcome::refused(cause, {}, Outcome::Icon::Error);
        return out;
    };
    // The library writes to a named file only; it is read back and removed.
    QTemporaryFile file(QDir::tempPath() + u"/orvane-export-XXXXXX.xlsx"_s);
    if (!file.open())
        return failed(file.errorString());
    file.close();
    const QByteArray name = QFile::encodeName(file.fileName());

    lxw_workbook *book = workbook_new(name.constData());
    if (!book)
        return failed(u"the workbook could not be made"_s);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *twoPlaces = workbook_add_format(book);
    format_set_num_format(twoPlaces, "0.00");
    lxw_format *boldTwoPlaces = workbook_add_format(book);
    format_set_bold(boldTwoPlaces);
    format_set_num_format(boldTwoPlaces, "0.00");

    QList<int> widths(table.titles.size(), 6);
    const auto write = [&](lxw_row_t r, const QList<ExportCell> &cells, bool strong) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const ExportCell &cell = cells.at(c);
            const auto col = lxw_col_t(c);
            if (c < widths.size())
                widths[c] = std::max(widths.at(c), textWidth(cellText(cell)));
            switch (cell.kind) {
            case ExportCell::Kind::Number:
                worksheet_write_number(sheet, r, col, cell.number.toString().toDouble(),
                                       strong ? boldTwoPlaces : twoPlaces);
                break;
            case ExportCell::Kind::Integer:
                worksheet_write_number(sheet, r, col, cell.number.toString().toDouble(),
                                       strong ? bold : nullptr);
                break;
            case ExportCell::Kind::Text:
                if (!cell.text.isEmpty())
                    worksheet_write_string(sheet, r, col, cell.text.toUtf8().constData(),
                                           strong ? bold : nullptr);
                break;
            }
        }
    };
    write(0, textCells(table.titles), true);
    lxw_row_t r = 1;
    for (const auto &row : table.rows)
        write(r++, row, false);
    if (!table.footer.isEmpty())
        write(r, table.footer, true);
    for (qsizetype c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths.at(c), 60) + 2, nullptr);

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return failed(QString::fromLocal8Bit(lxw_strerror(closed)));
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return failed(written.errorString());
    ExportBytes out;
    out.done = true;
    out.bytes = written.readAll();
    return out;
}

Outcome writeCsv(const GridTable &table, const QString &path)
{
    return saveBytes(csvBytes(table), path);
}

Outcome writeXlsx(const GridTable &table, const QString &path)
{
    const ExportBytes made = xlsxBytes(table);
    if (!made.done)
        return refusedWrite(path, made.refusal);
    return saveBytes(made.bytes, path);
}

GridExport::GridExport(QTableView *view)
    : QObject(view), m_view(view), m_csv(new QAction(u"导出到CSV文件..."_s, this)),
      m_xlsx(new QAction(u"导出到Excel文件..."_s, this))
{
    setObjectName(u"gridExport"_s);
    m_csv->setObjectName(u"actExportCsv"_s);
    m_xlsx->setObjectName(u"actExportXlsx"_s);
    connect(m_csv, &QAction::triggered, this, [this] { exportTo(Format::Csv); });
    connect(m_xlsx, &QAction::triggered, this, [this] { exportTo(Format::Xlsx); });
    // A right click reaches the grid's viewport, the menu key the grid itself.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

GridExport *GridExport::attach(QTableView *view)
{
    if (GridExport *existing = of(view))
        return existing;
    return new GridExport(view);
}

GridExport *GridExport::of(const QTableView *view)
{
    return view ? view->findChild<GridExport *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void GridExport::setFooter(FooterGrid *footer)
{
    m_footer = footer;
}

QList<QAction *> GridExport::menuActions() const
{
    QList<QAction *> actions;
    if (m_view->contextMenuPolicy() == Qt::ActionsContextMenu && !m_view->actions().isEmpty())
        actions << m_view->actions() << nullptr;
    actions << m_csv << m_xlsx;
    return actions;
}

bool GridExport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu || (watched != m_view && watched != m_view->viewport()))
        return false;
    // A grid that handles its menu itself, or wants none, keeps it that way.
    const Qt::ContextMenuPolicy policy = m_view->contextMenuPolicy();
    if (policy != Qt::DefaultContextMenu && policy != Qt::ActionsContextMenu)
        return false;
    QMenu menu(m_view);
    menu.setObjectName(u"mnuGrid"_s);
    for (QAction *a : menuActions()) {
        if (a)
            menu.addAction(a);
        else
            menu.addSeparator();
    }
    menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

GridTable GridExport::table() const
{
    return gridTable(m_view, m_footer);
}

QString GridExport::suggestedPath(Format format) const
{
    QString title;
    for (const QWidget *w = m_view; w && title.isEmpty(); w = w->parentWidget())
        title = w->windowTitle().trimmed();
    if (title.isEmpty())
        title = u"导出"_s;
    // A title may hold characters a file name cannot.
    title.replace(u'/', u'_');
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suffix = format == Format::Csv ? u".csv"_s : u".xlsx"_s;
    return QDir(folder).filePath(title + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + suffix);
}

void GridExport::exportTo(Format format)
{
    const bool csv = format == Format::Csv;
    QString path =
        Prompt::saveFileName(m_view, {csv ? u"导出到CSV文件"_s : u"导出到Excel文件"_s, suggestedPath(format),
                                      csv ? u"CSV 文件 (*.csv)"_s : u"Excel 文件 (*.xlsx)"_s});
    if (path.isEmpty())
        return;
    const QString suffix = csv ? u"csv"_s : u"xlsx"_s;
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += u'.' + suffix;
    const GridTable grid = table();
    const Outcome written = csv ? writeCsv(grid, path) : writeXlsx(grid, path);
    if (written.done)
        Prompt::information(
            m_view, SystemCaption,
            u"已导出%1行到文件“%2”。"_s.arg(grid.rows.size()).arg(QDir::toNativeSeparators(path)));
    else
        Prompt::refusal(m_view, written);
}
