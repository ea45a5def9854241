#pragma once

#include "ui/reporttemplate.h"

#include <QDateTime>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

class QPagedPaintDevice;
class QPageLayout;

namespace Report {

using Variables = QMap<QString, QString>;

// A positioned piece of a prepared page; coordinates in mm from the paper's top-left corner.
struct Item
{
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect; // a Line runs from rect.topLeft() to rect.topRight()
    QString text;
    int align = 0; // 0 left, 1 center, 2 right
    qreal fontSize = 9;
    bool bold = false;
    qreal penWidth = 0.2; // mm
    bool dashed = false;
};

struct Page
{
    QList<Item> items;
};

// A prepared report: what the preview shows and the printer prints.
struct Document
{
    QString name; // the template's file name
    QSizeF paper; // mm, as the page lies (a landscape page is wider than high)
    QString fontFamily;
    QList<Page> pages;

    // Every text of the document in page order, one item a line (for checks and diagnostics).
    QString plainText() const;
};

// One grid column as the screen shows it.
struct GridColumn
{
    QString title;
    qreal width = 25; // mm at the screen's size; scaled to the paper
    int align = 0;
};

// What a report prints: rows of values named by fields, the variables, and (for grid reports) the
// columns of the grid, whose texts are the rows' values in the same order.
struct Input
{
    QString name;
    QStringList fields;
    QList<QVariantList> rows;
    QList<GridColumn> gridColumns; // empty: the template's [Grid] prints every field at equal widths
    Variables variables;
    qreal receiptWidth = 58; // mm, for templates sized "Receipt"
    QDateTime printedAt;
};

// Places every band and row on pages. Pure: no printer needed.
Document layout(const Template &tpl, const Input &input);

// A value as printed: mask "0.00", "￥0.00", "0.##", "0人" for amounts and numbers (exact decimal, half
// to even), a date/time mask such as "yyyy-MM-dd HH:mm" for dates; text that does not fit the mask is
// printed as it is.
QString formatValue(const QVariant &value, const QString &mask = {});

// Paints the document on a printer or PDF writer whose page layout is pageLayout(doc) and whose
// origin is the paper's corner (full page). False when the device cannot be painted on.
bool paint(const Document &doc, QPagedPaintDevice *device);
QPageLayout pageLayout(const Document &doc);

} // namespace Report
