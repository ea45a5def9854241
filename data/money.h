#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <limits>
#include <optional>
#include <stdexcept>

struct TypedAmount;

// Exact amount: ten-thousandths of a yuan in an int64.
//
// Every rounding is to the nearest, ties to the even last digit, symmetric for negative amounts.
// A result that does not fit the int64 throws std::overflow_error; nothing wraps or saturates.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    // The largest amount, either way, that a user may enter and an action may produce: 99,999,999.99
    // yuan. SQLite keeps numbers as doubles, which hold every amount within it to the last of its four
    // decimals; beyond it fen get lost, and PostgreSQL's numeric(19,4) ends not far above.
    static const Money Limit;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths);
    // Throws std::overflow_error beyond about 9.2e14 yuan.
    static constexpr Money fromInt(qint64 yuan);

    // Plain decimal text: optional sign, digits, optional '.', optional decimals ("620.5", "-3", "0.", ".5",
    // "+2"). Surrounding blanks are ignored. More than four decimals round half to even. Rejects empty text,
    // a lone "." or sign, any other character (including group separators and non-ASCII digits), exponent
    // forms, and values beyond the int64 range (also when only the rounding carries them past it).
    static std::optional<Money> parse(QStringView text);

    // An amount a person typed into a money box: a plain decimal to the fen (trailing zeros aside), not
    // negative unless the box takes money back, within Limit. The amount, or what is wrong with it as the
    // operator is told. Empty text is no amount either; callers that read it as 0 check it first. Rates
    // and quantities are not amounts: they keep parse().
    enum class Sign { NotNegative, Any };
    static TypedAmount typed(QStringView text, Sign sign = Sign::NotNegative);
    // The refusals typed() gives.
    static QString notANumber();
    static QString negative();
    static QString finerThanFen();

    // Database values: null/invalid -> 0; integer types exact; QString/QByteArray through parse;
    // double/float through the shortest decimal text that reads back as the same double, then parse, so
    // 0.1 + 0.2 gives 0.3 and a fifth decimal 5 rounds to even exactly as in text; a QVariant already
    // holding Money is returned as is. Throws std::invalid_argument for text that is not a number, NaN
    // and other types, std::overflow_error for values beyond the range.
    static Money fromVariant(const QVariant &value);

    constexpr qint64 units() const;

    // Shortest plain decimal: "620.5", "0", "-3.25", "1000", "0.0001".
    QString toString() const;
    // Fixed decimals, half to even, never "-0.00": mask "0.00" -> "620.50"; format(0) of 620.5 -> "620".
    // More than four decimals pad with zeros; negative decimals throw std::invalid_argument.
    QString format(int decimals = 2) const;
    // Two decimals behind the yuan sign; a negative amount carries its sign in front of the whole text,
    // as a "￥0.00" mask shows it: "￥620.50", "-￥3.00".
    QString formatYuan() const;
    QVariant toVariant() const;
    // Binds as a statement value directly: db.exec(sql, {amount}).
    operator QVariant() const { return toVariant(); }

    // -Limit <= amount <= Limit.
    bool isWithinLimit() const;
    // The refusal of an amount or a result beyond the limit.
    static QString outOfLimit();

    bool isZero() const;
    bool isNegative() const;
    bool isPositive() const;

    Money operator-() const;
    Money &operator+=(Money o);
    Money &operator-=(Money o);
    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);
    friend Money operator*(Money a, qint64 n);
    friend Money operator*(qint64 n, Money a);
    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

    // Exact product, rounded to four places.
    Money mul(Money factor) const;
    // Rounded to four places; n == 0 throws std::domain_error.
    Money div(qint64 n) const;
    // this / d, rounded to four places; d == 0 throws std::domain_error.
    Money div(Money d) const;
    // this * rate / 100, rounded to four places (rates: 100 = full price).
    Money percent(Money rate) const;
    // 0..4 decimals; four or more leave the amount as it is, negative decimals throw std::invalid_argument.
    Money roundTo(int decimals) const;

    // Splits the amount into `parts` pieces of `decimals` places that add up exactly to the amount; the
    // remainder goes one smallest unit at a time to the first pieces: 100 over 3 -> 33.34, 33.33, 33.33.
    // A negative amount splits symmetrically. An amount finer than `decimals` is not rounded away: the
    // part below that precision goes to the first piece as well (100.005 over 3 at two places -> 33.345,
    // 33.33, 33.33), so the pieces always add up to the amount. parts < 1 or decimals outside 0..4 throw
    // std::invalid_argument.
    QList<Money> split(int parts, int decimals = 2) const;
    // Shares of the amount over `parts` lessons: each the average to the fen, the first one what remains,
    // so they add up exactly (100 over 3 -> 33.34, 33.33, 33.33). When rounding the average up would
    // leave the first share below zero (0.95 over 100 lessons), the amount is split a fen at a time
    // instead. parts < 1 throws std::invalid_argument.
    QList<Money> shares(int parts) const;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)

// What Money::typed() makes of a text: the amount, or what is wrong with it.
struct TypedAmount
{
    std::optional<Money> amount;
    QString refusal;
};

constexpr Money Money::fromUnits(qint64 tenThousandths)
{
    Money m;
    m.m_units = tenThousandths;
    return m;
}

constexpr Money Money::fromInt(qint64 yuan)
{
    if (yuan > std::numeric_limits<qint64>::max() / Scale ||
        yuan < std::numeric_limits<qint64>::min() / Scale)
        throw std::overflow_error("Money::fromInt: amount out of range");
    return fromUnits(yuan * Scale);
}

constexpr qint64 Money::units() const
{
    return m_units;
}

// In fen, then in ten-thousandths.
inline constexpr Money Money::Limit = Money::fromUnits(99'999'999'99 * (Scale / 100));
