#pragma once

#include <QMap>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// Printing through templates kept in report/ beside the program: a band report (.rmf) fed with one
// dataset and named variables, a grid report (.rls) that prints a grid as shown. The operator prints
// from the preview; nothing depends on whether the page was printed.
namespace Report {

using Variables = QMap<QString, QString>;

// Prepares the band report fileName (e.g. "Payment.rmf") over the rows of data (fields named by the
// model's horizontal header texts) and opens the preview. BillString, UnitName, UnitTel and UnitAddr
// come from the settings unless given. A missing or unreadable template: a warning naming the file,
// and false.
bool previewBand(QWidget *parent, const QString &fileName, const QAbstractItemModel *data,
                 const Variables &variables);

// Prepares the grid report fileName over the visible columns (titles as shown) and rows of grid,
// with the variable "title", and opens the preview. False as above.
bool previewGrid(QWidget *parent, const QString &fileName, const QTableView *grid, const QString &title);

} // namespace Report
