#include "reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace Report {
namespace {

// Thrown inside the parser only; parseTemplate turns it into the error text.
struct ParseError
{
    QString text;
};

[[noreturn]] void fail(int line, const QString &text)
{
    throw ParseError{u"第 %1 行：%2"_s.arg(line).arg(text)};
}

bool sameWord(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qreal number(const QString &text, int line, const QString &what, bool allowZero = false)
{
    bool ok = false;
    const qreal v = text.trimmed().toDouble(&ok);
    if (!ok || v < 0 || (!allowZero && v == 0))
        fail(line, u"%1 “%2” 不是有效的数值"_s.arg(what, text.trimmed()));
    return v;
}

bool yesNo(const QString &text, int line, const QString &key)
{
    const QString v = text.trimmed();
    if (sameWord(v, u"yes") || v == u"是"_s || v == u"1"_s)
        return true;
    if (sameWord(v, u"no") || v == u"否"_s || v == u"0"_s)
        return false;
    fail(line, u"%1 的值应为 Yes 或 No，而不是 “%2”"_s.arg(key, v));
}

const QRegularExpression &numericMask()
{
    // text before, whole digits, optional decimals (0 = always shown, # = shown when not zero), text after
    static const QRegularExpression re(u"^([^0#.]*)(0+)(?:\\.(0*#*))?([^0#]*)$"_s);
    return re;
}

void checkMask(const QString &mask)
{
    if (mask.contains(u'0') && !numericMask().match(mask).hasMatch())
        throw ParseError{u"无法识别的数字格式 “%1”"_s.arg(mask)};
}

Segment placeholder(const QString &inner)
{
    Segment s;
    QString name = inner;
    const qsizetype colon = inner.indexOf(u':');
    if (colon >= 0) {
        name = inner.left(colon);
        s.mask = inner.mid(colon + 1);
        checkMask(s.mask);
    }
    name = name.trimmed();
    static const QRegularExpression sum(u"^sum\\s*\\(\\s*([^()]+?)\\s*\\)$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = sum.match(name); m.hasMatch()) {
        s.kind = Segment::Kind::Sum;
        s.text = m.captured(1);
    } else {
        if (name.isEmpty() || name.contains(u'(') || name.contains(u')'))
            throw ParseError{u"占位符 “[%1]” 的名称无效"_s.arg(inner)};
        s.kind = Segment::Kind::Name;
        s.text = name;
    }
    return s;
}

QList<Segment> segments(const QString &text)
{
    QList<Segment> out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            out.append({Segment::Kind::Literal, literal, {}});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            literal += next == u'n' ? QChar(u'\n') : next;
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                throw ParseError{u"“[” 没有配对的 “]”"_s};
            const QString inner = text.mid(i + 1, close - i - 1);
            if (inner.contains(u'['))
                throw ParseError{u"“[” 没有配对的 “]”"_s};
            flush();
            out.append(placeholder(inner));
            i = close;
        } else if (c == u']') {
            throw ParseError{u"多余的 “]”"_s};
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

// Splits at '|' that is not escaped; escapes stay for the segment parser.
QStringList splitCells(const QString &text)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
        } else if (c == u'|') {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

Cell parseCell(const QString &cellText, int line)
{
    const qsizetype colon = cellText.indexOf(u':');
    if (colon < 0)
        fail(line, u"每一格都要写成 “选项 : 内容”，这里缺少 “:”"_s);
    Cell cell;
    const QStringList options = cellText.left(colon).split(u' ', Qt::SkipEmptyParts);
    for (const QString &option : options) {
        const qsizetype eq = option.indexOf(u'=');
        const QString key = eq < 0 ? option : option.left(eq);
        const QString value = eq < 0 ? QString() : option.mid(eq + 1);
        if (sameWord(key, u"left") && eq < 0) {
            cell.align = 0;
        } else if (sameWord(key, u"center") && eq < 0) {
            cell.align = 1;
        } else if (sameWord(key, u"right") && eq < 0) {
            cell.align = 2;
        } else if (sameWord(key, u"bold") && eq < 0) {
            cell.bold = true;
        } else if (sameWord(key, u"size") && eq >= 0) {
            cell.fontSize = number(value, line, u"字号"_s);
        } else if ((sameWord(key, u"w") || sameWord(key, u"width")) && eq >= 0) {
            QString v = value;
            if (v.endsWith(u'%')) {
                cell.percent = true;
                v.chop(1);
            }
            cell.width = number(v, line, u"宽度"_s);
        } else {
            fail(line, u"未知的选项 “%1”"_s.arg(option));
        }
    }
    try {
        cell.content = segments(cellText.mid(colon + 1).trimmed());
    } catch (const ParseError &e) {
        fail(line, e.text);
    }
    return cell;
}

BandLine parseBandLine(const QString &text, int line)
{
    qsizetype k = 0;
    while (k < text.size() && text.at(k).isLetter() && text.at(k).unicode() < 128)
        ++k;
    const QString keyword = text.left(k);
    const QString rest = text.mid(k);
    BandLine out;
    out.sourceLine = line;
    if (sameWord(keyword, u"text")) {
        out.kind = BandLine::Kind::Text;
        qreal percent = 0;
        for (const QString &cellText : splitCells(rest)) {
            out.cells.append(parseCell(cellText, line));
            if (out.cells.last().percent)
                percent += out.cells.last().width;
        }
        if (percent > 100.0001)
            fail(line, u"各格宽度之和超过了 100%"_s);
    } else if (sameWord(keyword, u"line")) {
        out.kind = BandLine::Kind::Rule;
        out.amount = 0.2;
        for (const QString &option : rest.split(u' ', Qt::SkipEmptyParts)) {
            if (sameWord(option, u"dash"))
                out.dashed = true;
            else if (option.startsWith(u"width="_s, Qt::CaseInsensitive))
                out.amount = number(option.mid(6), line, u"线宽"_s);
            else
                fail(line, u"未知的选项 “%1”"_s.arg(option));
        }
    } else if (sameWord(keyword, u"space")) {
        out.kind = BandLine::Kind::Space;
        out.amount = number(rest, line, u"间距"_s);
    } else {
        fail(line, u"无法识别的行 “%1”（应以 text、line 或 space 开头）"_s.arg(text));
    }
    return out;
}

void parsePageKey(Template &t, const QString &key, const QString &value, int line)
{
    if (sameWord(key, u"size")) {
        static const QRegularExpression custom(u"^([0-9.]+)\\s*[x×*]\\s*([0-9.]+|auto)$"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        t.receipt = false;
        if (sameWord(value, u"a4")) {
            t.width = 210;
            t.height = 297;
        } else if (sameWord(value, u"a5")) {
            t.width = 148;
            t.height = 210;
        } else if (sameWord(value, u"receipt")) {
            t.receipt = true;
            t.height = 0;
        } else if (const auto m = custom.match(value); m.hasMatch()) {
            t.width = number(m.captured(1), line, u"纸宽"_s);
            t.height = sameWord(m.captured(2), u"auto") ? 0 : number(m.captured(2), line, u"纸高"_s);
        } else {
            fail(line, u"无法识别的纸张 “%1”（可写 A4、A5、Receipt 或 宽 x 高）"_s.arg(value));
        }
    } else if (sameWord(key, u"orientation")) {
        if (sameWord(value, u"portrait"))
            t.orientation = Orientation::Portrait;
        else if (sameWord(value, u"landscape"))
            t.orientation = Orientation::Landscape;
        else if (sameWord(value, u"auto"))
            t.orientation = Orientation::Auto;
        else
            fail(line, u"方向应为 Portrait、Landscape 或 Auto，而不是 “%1”"_s.arg(value));
    } else if (sameWord(key, u"margins")) {
        const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
        QList<qreal> v;
        for (const QString &p : parts)
            v << number(p, line, u"页边距"_s, true);
        if (v.size() == 1)
            t.margins = QMarginsF(v[0], v[0], v[0], v[0]);
        else if (v.size() == 4)
            t.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        else
            fail(line, u"页边距要写 1 个或 4 个数值（左 上 右 下）"_s);
    } else if (sameWord(key, u"font")) {
        t.fontSize = number(value, line, u"字号"_s);
    } else if (sameWord(key, u"fontname")) {
        if (value.isEmpty())
            fail(line, u"字体名称不能为空"_s);
        t.fontFamily = value;
    } else {
        fail(line, u"[Page] 段里没有 “%1” 这一项"_s.arg(key));
    }
}

void parseGridKey(Template &t, const QString &key, const QString &value, int line)
{
    if (sameWord(key, u"font"))
        t.grid.fontSize = number(value, line, u"字号"_s);
    else if (sameWord(key, u"headerbold"))
        t.grid.headerBold = yesNo(value, line, key);
    else if (sameWord(key, u"lines"))
        t.grid.lines = yesNo(value, line, key);
    else if (sameWord(key, u"padding"))
        t.grid.padding = number(value, line, u"内边距"_s, true);
    else
        fail(line, u"[Grid] 段里没有 “%1” 这一项"_s.arg(key));
}

Template parse(const QString &text)
{
    Template t;
    t.fontFamily = DefaultFontFamily;
    enum class Section { None, Page, Grid, Band };
    Section section = Section::None;
    int band = 0;
    QList<QString> seen;
    const QStringList bandNames{u"Title"_s,  u"PageHeader"_s, u"Header"_s,
                                u"Detail"_s, u"Summary"_s,    u"PageFooter"_s};

    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                fail(lineNo, u"段名 “%1” 缺少 “]”"_s.arg(trimmed));
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            for (const QString &s : seen)
                if (sameWord(s, name))
                    fail(lineNo, u"段 [%1] 出现了两次"_s.arg(name));
            seen << name;
            if (sameWord(name, u"page")) {
                section = Section::Page;
            } else if (sameWord(name, u"grid")) {
                section = Section::Grid;
                t.hasGrid = true;
            } else {
                section = Section::Band;
                band = -1;
                for (int b = 0; b < bandNames.size(); ++b)
                    if (sameWord(bandNames.at(b), name))
                        band = b;
                if (band < 0)
                    fail(lineNo, u"未知的段 [%1]"_s.arg(name));
            }
            continue;
        }
        switch (section) {
        case Section::None:
            fail(lineNo, u"这一行不属于任何段，请先写段名，如 [Page]"_s);
        case Section::Page:
        case Section::Grid: {
            const qsizetype eq = trimmed.indexOf(u'=');
            if (eq < 0)
                fail(lineNo, u"应写成 “名称 = 值”"_s);
            const QString key = trimmed.left(eq).trimmed();
            const QString value = trimmed.mid(eq + 1).trimmed();
            if (section == Section::Page)
                parsePageKey(t, key, value, lineNo);
            else
                parseGridKey(t, key, value, lineNo);
            break;
        }
        case Section::Band:
            t.bands[band].append(parseBandLine(trimmed, lineNo));
            break;
        }
    }
    if (t.hasGrid && !t.band(Band::Detail).isEmpty())
        throw ParseError{u"[Grid] 与 [Detail] 不能同时使用"_s};
    if (t.height > 0) {
        if (t.margins.left() + t.margins.right() >= qMin(t.width, t.height) ||
            t.margins.top() + t.margins.bottom() >= qMax(t.width, t.height))
            throw ParseError{u"页边距比纸张还大"_s};
    }
    return t;
}

} // namespace

TemplateRead parseTemplate(const QString &text)
{
    TemplateRead read;
    try {
        read.tpl = parse(text);
        read.done = true;
    } catch (const ParseError &e) {
        read.refusal = e.text;
    }
    return read;
}

TemplateRead loadTemplate(const QString &path)
{
    const auto unusable = [&](const QString &reason) {
        TemplateRead read;
        read.refusal = u"无法使用报表模板 %1：\n%2"_s.arg(QDir::toNativeSeparators(path), reason);
        return read;
    };
    QFile file(path);
    if (!file.exists())
        return unusable(u"文件不存在"_s);
    if (!file.open(QIODevice::ReadOnly))
        return unusable(u"无法读取文件（%1）"_s.arg(file.errorString()));
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(file.readAll());
    if (decode.hasError())
        return unusable(u"文件不是 UTF-8 编码的文本"_s);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    TemplateRead read = parseTemplate(text);
    return read.done ? read : unusable(read.refusal);
}

} // namespace Report
