#include "money.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Products of two amounts need up to 126 bits; everything is computed in 128 bits and checked once.
using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr qint64 powerOfTen(int n)
{
    qint64 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

Int128 absolute(Int128 v)
{
    return v < 0 ? -v : v;
}

// num / den rounded to the nearest integer, ties to the even one, symmetric about zero.
Int128 divideHalfEven(Int128 num, Int128 den)
{
    Int128 quotient = num / den;
    const Int128 twiceRest = 2 * absolute(num % den);
    const Int128 absDen = absolute(den);
    if (twiceRest > absDen || (twiceRest == absDen && quotient % 2 != 0))
        quotient += (num < 0) != (den < 0) ? -1 : 1;
    return quotient;
}

qint64 checked(Int128 v, const char *operation)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw std::overflow_error(std::string("Money: ") + operation + " out of range");
    return qint64(v);
}

// Digits of |v| with a point before the last `decimals` of them; the sign is the caller's business.
QString magnitudeText(Int128 v, int decimals)
{
    UInt128 magnitude = v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
    QString digits;
    do {
        digits.prepend(QChar(char16_t(u'0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude != 0);
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
        digits.insert(digits.size() - decimals, u'.');
    }
    return digits;
}

QString signedText(Int128 v, int decimals)
{
    QString text = magnitudeText(v, decimals);
    if (v < 0)
        text.prepend(u'-');
    return text;
}

enum class ParseStatus { Ok, NotANumber, OutOfRange };

struct ParseResult
{
    ParseStatus status;
    qint64 units;
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

ParseResult parseText(QStringView text)
{
    const QStringView s = text.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    // Whole yuan stop accumulating once far past the range, so that long texts cannot wrap.
    constexpr Int128 limit = Int128(1) << 64;
    Int128 yuan = 0;
    bool huge = false;
    qsizetype digits = 0;
    for (; i < n && isAsciiDigit(s[i]); ++i, ++digits) {
        if (!huge) {
            yuan = yuan * 10 + (s[i].unicode() - u'0');
            huge = yuan > limit;
        }
    }

    Int128 magnitude = yuan * Money::Scale;
    qsizetype decimals = 0;
    int roundingDigit = 0;
    bool beyondTie = false;
    if (i < n && s[i] == u'.') {
        for (++i; i < n && isAsciiDigit(s[i]); ++i, ++digits, ++decimals) {
            const int digit = s[i].unicode() - u'0';
            if (decimals < 4)
                magnitude += digit * powerOfTen(3 - int(decimals));
            else if (decimals == 4)
                roundingDigit = digit;
            else if (digit != 0)
                beyondTie = true;
        }
    }
    if (digits == 0 || i != n)
        return {ParseStatus::NotANumber, 0};
    if (huge)
        return {ParseStatus::OutOfRange, 0};

    if (roundingDigit > 5 || (roundingDigit == 5 && (beyondTie || magnitude % 2 != 0)))
        ++magnitude;
    const Int128 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        return {ParseStatus::OutOfRange, 0};
    return {ParseStatus::Ok, qint64(value)};
}

Money fromText(const QString &text)
{
    const ParseResult result = parseText(text);
    switch (result.status) {
    case ParseStatus::Ok:
        break;
    case ParseStatus::NotANumber:
        throw std::invalid_argument("Money: not a number: \"" + text.toStdString() + '"');
    case ParseStatus::OutOfRange:
        throw std::overflow_error("Money: out of range: " + text.toStdString());
    }
    return Money::fromUnits(result.units);
}

Money fromDouble(double d)
{
    if (std::isnan(d))
        throw std::invalid_argument("Money: not a number: NaN");
    if (std::isinf(d))
        throw std::overflow_error("Money: out of range: infinity");
    // The shortest decimal that reads back as the same double is the number the column held (0.1 + 0.2
    // reads as 0.30000000000000004, not as its binary expansion); rounding that text keeps ties on the
    // fifth decimal going to even exactly as for text values, where rounding the binary value would
    // follow whichever side the nearest double happens to fall on. Fixed notation never has an exponent.
    return fromText(QString::number(d, 'f', QLocale::FloatingPointShortest));
}

void requireDecimals(int decimals, int maximum)
{
    if (decimals < 0 || decimals > maximum)
        throw std::invalid_argument("Money: decimals out of range: " + std::to_string(decimals));
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    const ParseResult result = parseText(text);
    if (result.status != ParseStatus::Ok)
        return std::nullopt;
    return fromUnits(result.units);
}

TypedAmount Money::typed(QStringView text, Sign sign)
{
    const QStringView s = text.trimmed();
    const ParseResult result = parseText(s);
    if (result.status == ParseStatus::NotANumber)
        return {std::nullopt, notANumber()};
    if (result.status == ParseStatus::OutOfRange)
        return {std::nullopt, outOfLimit()};
    const Money amount = fromUnits(result.units);
    if (sign == Sign::NotNegative && amount.isNegative())
        return {std::nullopt, negative()};
    if (!amount.isWithinLimit())
        return {std::nullopt, outOfLimit()};
    // Judged on the digits typed, not the value: "0.00001" is finer than a fen although it rounds to 0.
    if (const qsizetype point = s.indexOf(u'.'); point >= 0) {
        QStringView decimals = s.mid(point + 1);
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        if (decimals.size() > 2)
            return {std::nullopt, finerThanFen()};
    }
    return {amount, {}};
}

QString Money::notANumber()
{
    return u"金额不是有效的数字"_s;
}

QString Money::negative()
{
    return u"金额不能为负数"_s;
}

QString Money::finerThanFen()
{
    return u"金额最多只能有两位小数（精确到分）"_s;
}

Money Money::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (type.id()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return fromInt(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            throw std::overflow_error("Money: out of range: " + std::to_string(v));
        return fromInt(qint64(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return fromText(value.toString());
    case QMetaType::QByteArray:
        return fromText(QString::fromLatin1(value.toByteArray()));
    default:
        throw std::invalid_argument(std::string("Money: not a number: value of type ") + type.name());
    }
}

QString Money::toString() const
{
    QString text = signedText(m_units, 4);
    while (text.endsWith(u'0') && text.contains(u'.'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Money::format(int decimals) const
{
    if (decimals < 0)
        throw std::invalid_argument("Money: decimals out of range: " + std::to_string(decimals));
    const int kept = std::min(decimals, 4);
    // Rounded in 128 bits: the largest amounts may round past the int64 range, which text can still show.
    QString text = signedText(divideHalfEven(m_units, powerOfTen(4 - kept)), kept);
    if (decimals > kept)
        text.append(QString(decimals - kept, u'0'));
    return text;
}

QString Money::formatYuan() const
{
    const QString text = format(2);
    return text.startsWith(u'-') ? u"-￥"_s + text.mid(1) : u"￥"_s + text;
}

QVariant Money::toVariant() const
{
    return QVariant::fromValue(*this);
}

bool Money::isWithinLimit() const
{
    return -Limit <= *this && *this <= Limit;
}

QString Money::outOfLimit()
{
    return u"金额超出范围，最大 "_s + Limit.format(2);
}

bool Money::isZero() const
{
    return m_units == 0;
}

bool Money::isNegative() const
{
    return m_units < 0;
}

bool Money::isPositive() const
{
    return m_units > 0;
}

Money Money::operator-() const
{
    return fromUnits(checked(-Int128(m_units), "negation"));
}

Money &Money::operator+=(Money o)
{
    return *this = *this + o;
}

Money &Money::operator-=(Money o)
{
    return *this = *this - o;
}

Money operator+(Money a, Money b)
{
    return Money::fromUnits(checked(Int128(a.m_units) + b.m_units, "sum"));
}

Money operator-(Money a, Money b)
{
    return Money::fromUnits(checked(Int128(a.m_units) - b.m_units, "difference"));
}

Money operator*(Money a, qint64 n)
{
    return Money::fromUnits(checked(Int128(a.m_units) * n, "product"));
}

Money operator*(qint64 n, Money a)
{
    return a * n;
}

Money Money::mul(Money factor) const
{
    return fromUnits(checked(divideHalfEven(Int128(m_units) * factor.m_units, Scale), "product"));
}

Money Money::div(qint64 n) const
{
    if (n == 0)
        throw std::domain_error("Money: division by zero");
    return fromUnits(checked(divideHalfEven(m_units, n), "quotient"));
}

Money Money::div(Money d) const
{
    if (d.m_units == 0)
        throw std::domain_error("Money: division by zero");
    return fromUnits(checked(divideHalfEven(Int128(m_units) * Scale, d.m_units), "quotient"));
}

Money Money::percent(Money rate) const
{
    return fromUnits(
        checked(divideHalfEven(Int128(m_units) * rate.m_units, Int128(100) * Scale), "percentage"));
}

Money Money::roundTo(int decimals) const
{
    if (decimals < 0)
        throw std::invalid_argument("Money: decimals out of range: " + std::to_string(decimals));
    if (decimals >= 4)
        return *this;
    const qint64 step = powerOfTen(4 - decimals);
    return fromUnits(checked(divideHalfEven(m_units, step) * step, "rounded amount"));
}

QList<Money> Money::split(int parts, int decimals) const
{
    if (parts < 1)
        throw std::invalid_argument("Money: split into fewer than one part");
    requireDecimals(decimals, 4);
    // Truncating division keeps every piece on the amount's side of zero, so negative amounts mirror
    // positive ones; no piece exceeds the amount in size, so nothing here can overflow.
    const qint64 step = powerOfTen(4 - decimals);
    const qint64 steps = m_units / step;
    const qint64 belowStep = m_units % step;
    const qint64 each = steps / parts;
    const qint64 extraSteps = steps % parts;
    const qint64 sign = m_units < 0 ? -1 : 1;

    QList<Money> pieces;
    pieces.reserve(parts);
    for (int i = 0; i < parts; ++i)
        pieces.append(fromUnits((each + (i < extraSteps * sign ? sign : 0)) * step));
    pieces.first().m_units += belowStep;
    return pieces;
}

QList<Money> Money::shares(int parts) const
{
    if (parts < 1)
        throw std::invalid_argument("Money: shares of fewer than one part");
    const Money average = div(parts).roundTo(2);
    const Money first = *this - average * (parts - 1);
    if (first.isNegative() != isNegative() && !first.isZero())
        return split(parts, 2);
    QList<Money> pieces(parts, average);
    pieces[0] = first;
    return pieces;
}
