#pragma once

#include "data/outcome.h"

#include <QList>
#include <QMarginsF>
#include <QString>
#include <array>
#include <optional>

// The report template: a UTF-8 text file of sections ([Page], bands, [Grid]) whose band lines place text,
// rules and gaps. report/README.md describes the format for the people who edit the templates.
namespace Report {

// One piece of a text: literal text, or a placeholder [Name], [Name:mask] or [Sum(Field):mask].
struct Segment
{
    enum class Kind { Literal, Name, Sum };
    Kind kind = Kind::Literal;
    QString text; // the literal text, or the name / summed field
    QString mask; // empty: the value as it comes
};

struct Cell
{
    QList<Segment> content;
    qreal width = 0;      // 0: a share of what the other cells leave
    bool percent = false; // width in percent of the band's width instead of millimetres
    int align = 0;        // 0 left, 1 center, 2 right
    qreal fontSize = 0;   // points; 0: the page's font size
    bool bold = false;
};

struct BandLine
{
    enum class Kind { Text, Rule, Space };
    Kind kind = Kind::Text;
    QList<Cell> cells;   // Text
    qreal amount = 0;    // Rule: pen width in mm; Space: height in mm
    bool dashed = false; // Rule
    int sourceLine = 0;
};

enum class Band { Title, PageHeader, Header, Detail, Summary, PageFooter };
inline constexpr int BandCount = 6;

enum class Orientation { Portrait, Landscape, Auto };

struct GridStyle
{
    qreal fontSize = 0; // 0: the page's font size
    bool headerBold = true;
    bool lines = true;
    qreal padding = 1; // mm inside every cell
};

struct Template
{
    // Page size in mm; height 0 means the page grows with its content (receipt paper).
    qreal width = 210;
    qreal height = 297;
    bool receipt = false; // width follows the receipt paper of the settings
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // left, top, right, bottom in mm
    qreal fontSize = 9;
    QString fontFamily;
    std::array<QList<BandLine>, BandCount> bands;
    bool hasGrid = false;
    GridStyle grid;

    const QList<BandLine> &band(Band b) const { return bands[static_cast<int>(b)]; }
};

// A template as it was read, or why it cannot be used (a warning under the usual caption).
struct TemplateRead : Outcome
{
    Template tpl;
};

// Parses template text; refused with a reason that names the line.
TemplateRead parseTemplate(const QString &text);
// Reads and parses the file; refused with "无法使用报表模板 <path>：" and whether the file is missing or
// where it fails to parse.
TemplateRead loadTemplate(const QString &path);

inline const QString DefaultFontFamily = QStringLiteral("Noto Sans CJK SC");

} // namespace Report
