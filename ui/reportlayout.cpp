#include "reportlayout.h"

#include "data/money.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <limits>

using namespace Qt::StringLiterals;

namespace Report {
namespace {

// Text is measured at a fixed high resolution so that the layout does not depend on the screen.
constexpr qreal MeasureDpi = 1200;
constexpr qreal PxPerMm = MeasureDpi / 25.4;
constexpr qreal CellGap = 0.5; // mm on each side of the border between two cells

int flagsOf(int align)
{
    const int horizontal = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return horizontal | Qt::AlignTop | Qt::TextWordWrap;
}

QFont makeFont(const QString &family, qreal size, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    // Shaping swaps in glyph variants (digits after a Latin letter) that a PDF cannot map back to
    // text, so a saved PDF would not be searchable; receipts and lists need no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

class Measure
{
public:
    explicit Measure(QString family) : m_family(std::move(family)), m_device(1, 1, QImage::Format_RGB32)
    {
        const int dpm = qRound(MeasureDpi / 0.0254);
        m_device.setDotsPerMeterX(dpm);
        m_device.setDotsPerMeterY(dpm);
    }

    // Height in mm of text wrapped to width mm; never less than one line.
    qreal height(const QString &text, qreal size, bool bold, qreal width, int align) const
    {
        const QFontMetricsF fm(makeFont(m_family, size, bold), &m_device);
        qreal h = fm.height();
        if (!text.isEmpty()) {
            const QRectF r =
                fm.boundingRect(QRectF(0, 0, qMax(width, 1.0) * PxPerMm, 1e7), flagsOf(align), text);
            h = qMax(h, r.height());
        }
        return h / PxPerMm;
    }

private:
    QString m_family;
    QImage m_device;
};

struct Block
{
    QList<Item> items;
    qreal height = 0;
};

void appendShifted(Page &page, const Block &block, qreal y)
{
    for (Item item : block.items) {
        item.rect.translate(0, y);
        page.items.append(item);
    }
}

QString plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Bool:
        return value.toBool() ? u"是"_s : u"否"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest text of the double, so 0.1 + 0.2 prints 0.3 and not 0.30000000000000004.
        try {
            return Money::fromVariant(value).toString();
        } catch (const std::exception &) {
            return QString::number(value.toDouble(), 'g', 15);
        }
    default:
        return value.toString();
    }
}

std::optional<Money> amountOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || plainText(value).trimmed().isEmpty())
        return std::nullopt;
    try {
        return Money::fromVariant(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString formatNumber(const Money &amount, const QRegularExpressionMatch &mask)
{
    const QString prefix = mask.captured(1);
    const qsizetype intDigits = mask.captured(2).size();
    const QString decimals = mask.captured(3);
    const QString suffix = mask.captured(4);
    const int minDecimals = int(decimals.count(u'0'));
    const int maxDecimals = int(decimals.size());

    QString text = amount.format(maxDecimals);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (whole.size() < intDigits)
        whole.prepend(u'0');
    return (negative ? u"-"_s : QString()) + prefix + whole +
           (fraction.isEmpty() ? QString() : u"."_s + fraction) + suffix;
}

QDateTime dateTimeOf(const QVariant &value, bool *timeOnly)
{
    *timeOnly = false;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        *timeOnly = true;
        return QDateTime(QDate(2000, 1, 1), value.toTime());
    case QMetaType::QString:
        break;
    default:
        return {};
    }
    const QString text = value.toString().trimmed();
    for (const QString &format :
         {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-ddTHH:mm:ss"_s,
          u"yyyy-MM-ddTHH:mm:ss.zzz"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd"_s}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    for (const QString &format : {u"HH:mm:ss"_s, u"HH:mm"_s}) {
        const QTime t = QTime::fromString(text, format);
        if (t.isValid()) {
            *timeOnly = true;
            return QDateTime(QDate(2000, 1, 1), t);
        }
    }
    return {};
}

const QRegularExpression &numericMask()
{
    static const QRegularExpression re(u"^([^0#.]*)(0+)(?:\\.(0*#*))?([^0#]*)$"_s);
    return re;
}

struct Context
{
    int row = -1;
    bool detail = false;
    int page = 1;
    int pages = 1;
};

class Engine
{
public:
    Engine(const Template &tpl, const Input &input)
        : m_t(tpl), m_in(input), m_measure(tpl.fontFamily.isEmpty() ? DefaultFontFamily : tpl.fontFamily)
    {
        for (int i = 0; i < input.fields.size(); ++i) {
            const QString key = input.fields.at(i).toLower();
            if (!m_fields.contains(key))
                m_fields.insert(key, i);
        }
        for (auto it = input.variables.cbegin(); it != input.variables.cend(); ++it)
            m_variables.insert(it.key().toLower(), it.value());
    }

    Document run();

private:
    QVariant field(const QString &name, int row) const
    {
        const auto it = m_fields.constFind(name.toLower());
        if (it == m_fields.cend() || row < 0 || row >= m_in.rows.size())
            return {};
        return m_in.rows.at(row).value(*it);
    }
    bool hasField(const QString &name) const { return m_fields.contains(name.toLower()); }

    QVariant lookup(const Segment &s, const Context &c) const
    {
        if (s.kind == Segment::Kind::Sum) {
            Money sum;
            const auto it = m_fields.constFind(s.text.toLower());
            if (it != m_fields.cend())
                for (const QVariantList &row : m_in.rows)
                    if (const auto amount = amountOf(row.value(*it)))
                        sum += *amount;
            return QVariant::fromValue(sum);
        }
        const QString key = s.text.toLower();
        const bool fieldFirst = c.detail;
        if (fieldFirst && hasField(key))
            return field(key, c.row);
        if (const auto it = m_variables.constFind(key); it != m_variables.cend())
            return *it;
        if (hasField(key))
            return field(key, c.row);
        if (key == u"pageno")
            return c.page;
        if (key == u"pagecount")
            return c.pages;
        if (key == u"rowno")
            return c.row + 1;
        if (key == u"rowcount")
            return int(m_in.rows.size());
        if (key == u"date")
            return m_in.printedAt.date();
        if (key == u"time")
            return m_in.printedAt.time();
        return {};
    }

    QString expand(const QList<Segment> &content, const Context &c) const
    {
        QString out;
        for (const Segment &s : content)
            out += s.kind == Segment::Kind::Literal ? s.text : formatValue(lookup(s, c), s.mask);
        out.replace(u"\r\n"_s, u"\n"_s);
        out.replace(u'\r', u'\n');
        // Multi-line values end each line with a break; the last one prints no empty line.
        while (out.endsWith(u'\n'))
            out.chop(1);
        return out;
    }

    Block band(Band which, const Context &c) const;
    Block gridRow(const QStringList &texts, const QList<int> &aligns, bool header) const;

    const Template &m_t;
    const Input &m_in;
    Measure m_measure;
    QHash<QString, int> m_fields;
    QHash<QString, QString> m_variables;
    qreal m_left = 0;
    qreal m_width = 0;
    QList<qreal> m_columnWidths;
};

Block Engine::band(Band which, const Context &c) const
{
    Block block;
    for (const BandLine &line : m_t.band(which)) {
        switch (line.kind) {
        case BandLine::Kind::Space:
            block.height += line.amount;
            break;
        case BandLine::Kind::Rule: {
            const qreal strip = qMax(1.2, line.amount + 1.0);
            Item item;
            item.kind = Item::Kind::Line;
            item.rect = QRectF(m_left, block.height + strip / 2, m_width, 0);
            item.penWidth = line.amount;
            item.dashed = line.dashed;
            block.items.append(item);
            block.height += strip;
            break;
        }
        case BandLine::Kind::Text: {
            qreal fixed = 0;
            int shares = 0;
            QList<qreal> widths;
            for (const Cell &cell : line.cells) {
                const qreal w = cell.percent ? m_width * cell.width / 100 : cell.width;
                widths << w;
                fixed += w;
                if (cell.width == 0)
                    ++shares;
            }
            // Cells wider than the paper shrink together rather than run off the edge.
            const qreal scale = fixed > m_width ? m_width / fixed : 1.0;
            const qreal share = shares ? qMax(0.0, m_width - fixed * scale) / shares : 0.0;
            qreal x = m_left;
            qreal height = 0;
            const qsizetype first = block.items.size();
            for (int i = 0; i < line.cells.size(); ++i) {
                const Cell &cell = line.cells.at(i);
                const qreal w = cell.width == 0 ? share : widths.at(i) * scale;
                Item item;
                item.text = expand(cell.content, c);
                item.align = cell.align;
                item.fontSize = cell.fontSize > 0 ? cell.fontSize : m_t.fontSize;
                item.bold = cell.bold;
                const qreal leftGap = i > 0 ? CellGap : 0.0;
                const qreal rightGap = i + 1 < line.cells.size() ? CellGap : 0.0;
                const qreal inner = qMax(0.0, w - leftGap - rightGap);
                const qreal h = m_measure.height(item.text, item.fontSize, item.bold, inner, item.align);
                item.rect = QRectF(x + leftGap, block.height, inner, h);
                height = qMax(height, h);
                block.items.append(item);
                x += w;
            }
            for (qsizetype i = first; i < block.items.size(); ++i)
                block.items[i].rect.setHeight(height);
            block.height += height;
            break;
        }
        }
    }
    return block;
}

Block Engine::gridRow(const QStringList &texts, const QList<int> &aligns, bool header) const
{
    Block block;
    const qreal size = m_t.grid.fontSize > 0 ? m_t.grid.fontSize : m_t.fontSize;
    const bool bold = header && m_t.grid.headerBold;
    const qreal pad = m_t.grid.padding;
    qreal height = 0;
    for (int i = 0; i < m_columnWidths.size(); ++i) {
        const int align = header ? 1 : aligns.value(i);
        const qreal inner = qMax(0.0, m_columnWidths.at(i) - 2 * pad);
        height = qMax(height, m_measure.height(texts.value(i), size, bold, inner, align) + 2 * pad);
    }
    qreal x = m_left;
    for (int i = 0; i < m_columnWidths.size(); ++i) {
        const qreal w = m_columnWidths.at(i);
        if (m_t.grid.lines) {
            Item box;
            box.kind = Item::Kind::Box;
            box.rect = QRectF(x, 0, w, height);
            box.penWidth = header ? 0.25 : 0.15;
            block.items.append(box);
        }
        Item text;
        text.text = texts.value(i);
        text.align = header ? 1 : aligns.value(i);
        text.fontSize = size;
        text.bold = bold;
        text.rect = QRectF(x + pad, pad, qMax(0.0, w - 2 * pad), height - 2 * pad);
        block.items.append(text);
        x += w;
    }
    block.height = height;
    return block;
}

Document Engine::run()
{
    Document doc;
    doc.name = m_in.name;
    doc.fontFamily = m_t.fontFamily.isEmpty() ? DefaultFontFamily : m_t.fontFamily;

    // Paper, and the grid's columns, which may turn an A4 list sideways.
    qreal paperW = m_t.receipt ? m_in.receiptWidth : m_t.width;
    qreal paperH = m_t.receipt ? 0 : m_t.height;
    const bool autoHeight = paperH <= 0;
    QList<GridColumn> columns = m_in.gridColumns;
    if (m_t.hasGrid && columns.isEmpty())
        for (const QString &f : m_in.fields)
            columns.append({f, 25, 0});
    qreal natural = 0;
    for (const GridColumn &col : columns)
        natural += qMax(col.width, 1.0);
    if (!autoHeight) {
        const qreal shortSide = qMin(paperW, paperH);
        const qreal longSide = qMax(paperW, paperH);
        bool landscape = m_t.orientation == Orientation::Landscape;
        if (m_t.orientation == Orientation::Auto)
            landscape = m_t.hasGrid && natural > shortSide - m_t.margins.left() - m_t.margins.right();
        paperW = landscape ? longSide : shortSide;
        paperH = landscape ? shortSide : longSide;
    }
    m_left = m_t.margins.left();
    m_width = qMax(1.0, paperW - m_t.margins.left() - m_t.margins.right());
    for (const GridColumn &col : columns)
        m_columnWidths << qMax(col.width, 1.0) * m_width / natural;

    const int rowCount = int(m_in.rows.size());
    const int lastRow = rowCount - 1;
    const Context firstCtx{rowCount ? 0 : -1, false, 1, 1};
    const Context lastCtx{lastRow, false, 1, 1};
    // Page bands are placed after the page count is known; their height is taken now.
    const qreal headerHeight = band(Band::PageHeader, firstCtx).height;
    const qreal footerHeight = band(Band::PageFooter, lastCtx).height;
    const qreal bottom =
        autoHeight ? std::numeric_limits<qreal>::max() : paperH - m_t.margins.bottom() - footerHeight;

    QStringList titles;
    QList<int> aligns;
    for (const GridColumn &col : columns) {
        titles << col.title;
        aligns << col.align;
    }

    QList<qreal> footerAt;
    qreal y = 0;
    bool bodyOnPage = false;
    auto startPage = [&] {
        doc.pages.append(Page());
        y = m_t.margins.top() + headerHeight;
        bodyOnPage = false;
        if (doc.pages.size() == 1) {
            const Block title = band(Band::Title, firstCtx);
            appendShifted(doc.pages.last(), title, y);
            y += title.height;
        }
        const Block head = band(Band::Header, firstCtx);
        appendShifted(doc.pages.last(), head, y);
        y += head.height;
        if (m_t.hasGrid) {
            const Block gridHead = gridRow(titles, aligns, true);
            appendShifted(doc.pages.last(), gridHead, y);
            y += gridHead.height;
        }
    };
    auto place = [&](const Block &block) {
        // A block taller than a whole page still goes on a page of its own rather than looping.
        if (y + block.height > bottom + 1e-6 && bodyOnPage) {
            footerAt << bottom;
            startPage();
        }
        appendShifted(doc.pages.last(), block, y);
        y += block.height;
        bodyOnPage = true;
    };

    startPage();
    const bool detail = !m_t.band(Band::Detail).isEmpty();
    for (int r = 0; r < rowCount; ++r) {
        if (m_t.hasGrid) {
            QStringList texts;
            for (int i = 0; i < columns.size(); ++i)
                texts << plainText(m_in.rows.at(r).value(i));
            place(gridRow(texts, aligns, false));
        } else if (detail) {
            place(band(Band::Detail, {r, true, 1, 1}));
        }
    }
    const Block summary = band(Band::Summary, lastCtx);
    if (!summary.items.isEmpty() || summary.height > 0)
        place(summary);
    footerAt << (autoHeight ? y : bottom);

    if (autoHeight)
        paperH = y + footerHeight + m_t.margins.bottom();
    doc.paper = QSizeF(paperW, paperH);

    const int pages = int(doc.pages.size());
    for (int p = 0; p < pages; ++p) {
        Page &page = doc.pages[p];
        const QList<Item> body = page.items;
        page.items.clear();
        appendShifted(page, band(Band::PageHeader, {firstCtx.row, false, p + 1, pages}), m_t.margins.top());
        page.items += body;
        appendShifted(page, band(Band::PageFooter, {lastCtx.row, false, p + 1, pages}), footerAt.at(p));
    }
    return doc;
}

} // namespace

QString Document::plainText() const
{
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            lines << u"\f"_s;
        for (const Item &item : pages.at(p).items)
            if (item.kind == Item::Kind::Text && !item.text.isEmpty())
                lines << item.text;
    }
    return lines.join(u'\n');
}

QString formatValue(const QVariant &value, const QString &mask)
{
    if (mask.isEmpty())
        return plainText(value);
    if (mask.contains(u'0')) {
        const QRegularExpressionMatch m = numericMask().match(mask);
        const std::optional<Money> amount = amountOf(value);
        if (!m.hasMatch() || !amount)
            return plainText(value);
        return formatNumber(*amount, m);
    }
    bool timeOnly = false;
    const QDateTime dt = dateTimeOf(value, &timeOnly);
    if (!dt.isValid())
        return plainText(value);
    return timeOnly ? dt.time().toString(mask) : dt.toString(mask);
}

Document layout(const Template &tpl, const Input &input)
{
    return Engine(tpl, input).run();
}

QPageLayout pageLayout(const Document &doc)
{
    const bool landscape = doc.paper.width() > doc.paper.height();
    const QSizeF portrait = landscape ? doc.paper.transposed() : doc.paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool paint(const Document &doc, QPagedPaintDevice *device)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const qreal kx = device->logicalDpiX() / 25.4;
    const qreal ky = device->logicalDpiY() / 25.4;
    auto toDevice = [&](const QRectF &r) {
        return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky);
    };
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0 && !device->newPage())
            return false;
        for (const Item &item : doc.pages.at(p).items) {
            switch (item.kind) {
            case Item::Kind::Text:
                painter.setFont(makeFont(doc.fontFamily, item.fontSize, item.bold));
                painter.setPen(Qt::black);
                painter.drawText(toDevice(item.rect), flagsOf(item.align), item.text);
                break;
            case Item::Kind::Line:
            case Item::Kind::Box: {
                QPen pen(Qt::black, item.penWidth * kx);
                pen.setStyle(item.dashed ? Qt::DashLine : Qt::SolidLine);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                const QRectF r = toDevice(item.rect);
                if (item.kind == Item::Kind::Line)
                    painter.drawLine(r.topLeft(), r.topRight());
                else
                    painter.drawRect(r);
                break;
            }
            }
        }
    }
    return painter.end();
}

} // namespace Report
