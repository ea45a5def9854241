#include "report.h"

#include "core/shipped.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace Report {
namespace {

QString g_templateDir;
PreviewHandler g_previewHandler;

std::optional<Template> load(QWidget *parent, const QString &fileName, QString *path)
{
    *path = QDir(templateDir()).filePath(fileName);
    TemplateRead read = loadTemplate(*path);
    if (!read.done) {
        Prompt::refusal(parent, read);
        return std::nullopt;
    }
    return std::move(read.tpl);
}

Input baseInput(const QString &fileName, const Variables &variables)
{
    Input input;
    input.name = fileName;
    input.variables = variables;
    const Variables standard = standardVariables();
    for (auto it = standard.cbegin(); it != standard.cend(); ++it) {
        bool given = false;
        for (auto v = variables.cbegin(); v != variables.cend() && !given; ++v)
            given = v.key().compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!given)
            input.variables.insert(it.key(), it.value());
    }
    input.receiptWidth = receiptWidth(IniRecord.PrintPage);
    input.printedAt = QDateTime::currentDateTime();
    return input;
}

// A report prints every row, so rows a query model has not fetched yet are fetched first.
void fetchAll(const QAbstractItemModel *model)
{
    auto *m = const_cast<QAbstractItemModel *>(model);
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
}

int alignOf(const QVariant &alignment)
{
    if (!alignment.isValid())
        return 0;
    const int a = alignment.toInt();
    if (a & Qt::AlignRight)
        return 2;
    if (a & Qt::AlignHCenter)
        return 1;
    return 0;
}

// The text a grid shows in a cell: the delegate's own rendering of the value.
QString shownText(const QTableView *grid, const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid()) {
        const QVariant check = index.data(Qt::CheckStateRole);
        return check.isValid() && check.toInt() == Qt::Checked ? u"√"_s : QString();
    }
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    if (const auto *styled = qobject_cast<const QStyledItemDelegate *>(delegate))
        return styled->displayText(value, grid->locale());
    return value.toString();
}

std::optional<Document> prepare(QWidget *parent, const QString &fileName, Input input, bool needGrid)
{
    QString path;
    const std::optional<Template> tpl = load(parent, fileName, &path);
    if (!tpl)
        return std::nullopt;
    if (needGrid && !tpl->hasGrid) {
        Prompt::warning(parent, SystemCaption,
                        u"无法使用报表模板 %1：\n模板里没有 [Grid] 段，不能打印表格"_s.arg(
                            QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return layout(*tpl, input);
}

void show(QWidget *parent, const Document &doc)
{
    if (g_previewHandler) {
        g_previewHandler(doc);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setDocName(doc.name);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"打印预览"_s);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *target) { paint(doc, target); });
    dialog.exec();
}

bool exportDocument(QWidget *parent, const std::optional<Document> &doc, const QString &pdfPath)
{
    if (!doc)
        return false;
    if (!writePdf(*doc, pdfPath)) {
        Prompt::warning(parent, SystemCaption, u"无法写入文件 %1"_s.arg(QDir::toNativeSeparators(pdfPath)));
        return false;
    }
    return true;
}

} // namespace

QString templateDir()
{
    if (!g_templateDir.isEmpty())
        return g_templateDir;
    const QString fromEnvironment = qEnvironmentVariable("ORVANE_REPORT_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return shippedFile(u"report"_s);
}

void setTemplateDir(const QString &dir)
{
    g_templateDir = dir;
}

qreal receiptWidth(int printPage)
{
    return printPage == 1 ? 76 : 58;
}

Variables standardVariables()
{
    return {{u"BillString"_s, IniRecord.BillString},
            {u"UnitName"_s, IniRecord.UnitName},
            {u"UnitTel"_s, IniRecord.UnitTel},
            {u"UnitAddr"_s, IniRecord.UnitAddr}};
}

void setPreviewHandler(PreviewHandler handler)
{
    g_previewHandler = std::move(handler);
}

std::optional<Document> prepareBand(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                                    const Variables &variables)
{
    Input input = baseInput(fileName, variables);
    if (data) {
        fetchAll(data);
        for (int c = 0; c < data->columnCount(); ++c)
            input.fields << data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        for (int r = 0; r < data->rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < data->columnCount(); ++c)
                row << data->data(data->index(r, c), Qt::DisplayRole);
            input.rows << row;
        }
    }
    return prepare(parent, fileName, std::move(input), false);
}

std::optional<Document> prepareGrid(QWidget *parent, const QString &fileName, const QTableView *grid,
                                    const QString &title)
{
    Input input = baseInput(fileName, {{u"title"_s, title}});
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (model) {
        fetchAll(model);
        const QHeaderView *header = grid->horizontalHeader();
        const qreal dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
        QList<int> shown;
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (grid->isColumnHidden(logical) || header->sectionSize(logical) <= 0)
                continue;
            shown << logical;
            const QString title = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            input.fields << title;
            input.gridColumns.append({title, header->sectionSize(logical) * 25.4 / dpi, 0});
        }
        bool aligned = false;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (grid->isRowHidden(r))
                continue;
            QVariantList row;
            for (int i = 0; i < shown.size(); ++i) {
                const QModelIndex index = model->index(r, shown.at(i));
                row << shownText(grid, index);
                // Columns keep the alignment of their first printed row.
                if (!aligned)
                    input.gridColumns[i].align = alignOf(index.data(Qt::TextAlignmentRole));
            }
            aligned = true;
            input.rows << row;
        }
    }
    return prepare(parent, fileName, std::move(input), true);
}

bool previewBand(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                 const Variables &variables)
{
    const std::optional<Document> doc = prepareBand(parent, fileName, data, variables);
    if (!doc)
        return false;
    show(parent, *doc);
    return true;
}

bool previewGrid(QWidget *parent, const QString &fileName, const QTableView *grid, const QString &title)
{
    const std::optional<Document> doc = prepareGrid(parent, fileName, grid, title);
    if (!doc)
        return false;
    show(parent, *doc);
    return true;
}

bool exportBandPdf(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                   const Variables &variables, const QString &pdfPath)
{
    return exportDocument(parent, prepareBand(parent, fileName, data, variables), pdfPath);
}

bool exportGridPdf(QWidget *parent, const QString &fileName, const QTableView *grid, const QString &title,
                   const QString &pdfPath)
{
    return exportDocument(parent, prepareGrid(parent, fileName, grid, title), pdfPath);
}

bool writePdf(const Document &doc, const QString &pdfPath)
{
    QPdfWriter writer(pdfPath);
    writer.setTitle(doc.name);
    writer.setPageLayout(pageLayout(doc));
    return paint(doc, &writer);
}

} // namespace Report
