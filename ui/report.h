#pragma once

#include "ui/reportlayout.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// Printing through templates kept in report/ (see templateDir()): a band report (.rmf) fed with one
// dataset and named variables, a grid report (.rls) that prints a grid as shown. The operator prints
// from the preview; nothing depends on whether the page was printed. The template format is described
// in report/README.md.
//
// Every step is split so that it can run without a printer: a template is parsed (reporttemplate.h),
// laid out into a Document of pages of positioned items (reportlayout.h), and only then painted on the
// preview's printer or into a PDF file.
namespace Report {

// Prepares the band report fileName (e.g. "Payment.rmf") over the rows of data (fields named by the
// model's horizontal header texts) and opens the preview. BillString, UnitName, UnitTel and UnitAddr
// come from the settings unless given. A missing or unreadable template: a warning naming the file,
// and false. data may be null for slips made of variables only.
bool previewBand(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                 const Variables &variables);

// Prepares the grid report fileName over the visible columns (titles as shown) and rows of grid,
// with the variable "title", and opens the preview. False as above.
bool previewGrid(QWidget *parent, const QString &fileName, const QTableView *grid, const QString &title);

// The same reports written straight to a PDF file instead of the preview; false (after a warning)
// when the template fails or the file cannot be written.
bool exportBandPdf(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                   const Variables &variables, const QString &pdfPath);
bool exportGridPdf(QWidget *parent, const QString &fileName, const QTableView *grid, const QString &title,
                   const QString &pdfPath);

// The prepared document without showing it; on a template failure the warning is shown and nothing
// is returned.
std::optional<Document> prepareBand(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                                    const Variables &variables);
std::optional<Document> prepareGrid(QWidget *parent, const QString &fileName, const QTableView *grid,
                                    const QString &title);

// Writes a prepared document as PDF; false when the file cannot be written.
bool writePdf(const Document &doc, const QString &pdfPath);

// The folder templates are read from: the one set here, else the environment variable
// ORVANE_REPORT_DIR, else report/ beside the program or where an installed one keeps it. An empty dir
// returns to that default.
QString templateDir();
void setTemplateDir(const QString &dir);

// Receipt paper width in mm for the settings' PrintPage (0 = 58 mm, 1 = 76 mm).
qreal receiptWidth(int printPage);

// BillString, UnitName, UnitTel and UnitAddr from IniRecord.
Variables standardVariables();

// Where a prepared report goes instead of the modal preview dialog. Tests install one to capture the
// document (and may writePdf() it); an empty handler brings the preview dialog back.
using PreviewHandler = std::function<void(const Document &)>;
void setPreviewHandler(PreviewHandler handler);

} // namespace Report
