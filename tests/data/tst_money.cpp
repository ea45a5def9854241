#include "data/money.h"

#include <QDate>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Failure messages show amounts as decimals rather than as raw bytes.
char *toString(const Money &m)
{
    return QTest::toString(m.toString());
}

namespace {

constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 MinUnits = std::numeric_limits<qint64>::min();

static_assert(Money::fromInt(-3).units() == -30000);
static_assert(Money() == Money::fromUnits(0));

// Amounts in the arithmetic tables are written as text; parsing has its own table against raw units.
Money money(const QString &text)
{
    const std::optional<Money> m = Money::parse(text);
    if (!m)
        qFatal("bad amount in test table: %s", qPrintable(text));
    return *m;
}

} // namespace

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void typed_data();
    void typed();
    void toStringRoundTrip_data();
    void toStringRoundTrip();
    void format_data();
    void format();
    void formatYuan_data();
    void formatYuan();
    void percent_data();
    void percent();
    void mul_data();
    void mul();
    void divByInteger_data();
    void divByInteger();
    void divByMoney_data();
    void divByMoney();
    void roundTo_data();
    void roundTo();
    void split_data();
    void split();
    void splitRejectsBadArguments();
    void shares_data();
    void shares();
    void fromVariant_data();
    void fromVariant();
    void fromVariantRejects_data();
    void fromVariantRejects();
    void variantRoundTrip();
    void operatorsAndComparison();
    void overflowThrows();
    void divisionByZeroThrows();
    void limit_data();
    void limit();
};

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    QTest::newRow("decimal") << u"620.5"_s << true << qint64(6205000);
    QTest::newRow("negative integer") << u"-3"_s << true << qint64(-30000);
    QTest::newRow("trailing point") << u"0."_s << true << qint64(0);
    QTest::newRow("leading point") << u".5"_s << true << qint64(5000);
    QTest::newRow("plus sign") << u"+2"_s << true << qint64(20000);
    QTest::newRow("surrounding blanks") << u" \t12.34 \n"_s << true << qint64(123400);
    QTest::newRow("padding zeros") << u"0012.3400"_s << true << qint64(123400);
    QTest::newRow("negative zero") << u"-0"_s << true << qint64(0);
    QTest::newRow("smallest unit") << u"0.0001"_s << true << qint64(1);
    QTest::newRow("tie to even zero") << u"0.00005"_s << true << qint64(0);
    QTest::newRow("tie to even up") << u"0.00015"_s << true << qint64(2);
    QTest::newRow("negative tie") << u"-0.00015"_s << true << qint64(-2);
    QTest::newRow("tie stays even") << u"0.00025"_s << true << qint64(2);
    QTest::newRow("just above tie") << u"0.000250001"_s << true << qint64(3);
    QTest::newRow("just below tie") << u"0.00034999"_s << true << qint64(3);
    QTest::newRow("rounding carries") << u"1.99995"_s << true << qint64(20000);
    QTest::newRow("largest") << u"922337203685477.5807"_s << true << MaxUnits;
    QTest::newRow("smallest") << u"-922337203685477.5808"_s << true << MinUnits;
    QTest::newRow("largest after rounding down") << u"922337203685477.58074"_s << true << MaxUnits;

    QTest::newRow("empty") << u""_s << false << qint64(0);
    QTest::newRow("blank") << u" "_s << false << qint64(0);
    QTest::newRow("lone point") << u"."_s << false << qint64(0);
    QTest::newRow("lone minus") << u"-"_s << false << qint64(0);
    QTest::newRow("lone plus") << u"+"_s << false << qint64(0);
    QTest::newRow("sign and point") << u"-."_s << false << qint64(0);
    QTest::newRow("exponent") << u"1e3"_s << false << qint64(0);
    QTest::newRow("upper exponent") << u"1.5E2"_s << false << qint64(0);
    QTest::newRow("group separator") << u"1,000"_s << false << qint64(0);
    QTest::newRow("trailing letter") << u"12a"_s << false << qint64(0);
    QTest::newRow("double sign") << u"--1"_s << false << qint64(0);
    QTest::newRow("mixed signs") << u"+-1"_s << false << qint64(0);
    QTest::newRow("inner blank") << u"1 000"_s << false << qint64(0);
    QTest::newRow("sign then blank") << u"- 1"_s << false << qint64(0);
    QTest::newRow("two points") << u"1.2.3"_s << false << qint64(0);
    QTest::newRow("hex") << u"0x10"_s << false << qint64(0);
    QTest::newRow("full-width digits") << u"１２"_s << false << qint64(0);
    QTest::newRow("nan") << u"nan"_s << false << qint64(0);
    QTest::newRow("too large") << u"9999999999999999999"_s << false << qint64(0);
    QTest::newRow("just too large") << u"922337203685477.5808"_s << false << qint64(0);
    QTest::newRow("just too small") << u"-922337203685477.5809"_s << false << qint64(0);
    QTest::newRow("rounded past largest") << u"922337203685477.58075"_s << false << qint64(0);
    QTest::newRow("very long") << QString(400, u'9') << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const std::optional<Money> parsed = Money::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(parsed->units(), units);
}

void TestMoney::toStringRoundTrip_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("one decimal") << qint64(6205000) << u"620.5"_s;
    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("negative") << qint64(-32500) << u"-3.25"_s;
    QTest::newRow("trailing integer zeros kept") << qint64(10000000) << u"1000"_s;
    QTest::newRow("smallest unit") << qint64(1) << u"0.0001"_s;
    QTest::newRow("negative below one") << qint64(-1) << u"-0.0001"_s;
    QTest::newRow("inner zeros kept") << qint64(10010) << u"1.001"_s;
    QTest::newRow("largest") << MaxUnits << u"922337203685477.5807"_s;
    QTest::newRow("smallest") << MinUnits << u"-922337203685477.5808"_s;
}

void TestMoney::toStringRoundTrip()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);

    const Money m = Money::fromUnits(units);
    QCOMPARE(m.toString(), text);
    const std::optional<Money> back = Money::parse(text);
    QVERIFY(back);
    QCOMPARE(*back, m);
}

void TestMoney::format_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("mask 0.00") << u"620.5"_s << 2 << u"620.50"_s;
    QTest::newRow("whole, tie to even down") << u"620.5"_s << 0 << u"620"_s;
    QTest::newRow("whole, tie to even up") << u"621.5"_s << 0 << u"622"_s;
    QTest::newRow("2.5 to whole") << u"2.5"_s << 0 << u"2"_s;
    QTest::newRow("negative tie") << u"-2.5"_s << 0 << u"-2"_s;
    QTest::newRow("0.125") << u"0.125"_s << 2 << u"0.12"_s;
    QTest::newRow("0.135") << u"0.135"_s << 2 << u"0.14"_s;
    QTest::newRow("-0.125") << u"-0.125"_s << 2 << u"-0.12"_s;
    QTest::newRow("above tie") << u"0.1251"_s << 2 << u"0.13"_s;
    QTest::newRow("carry into integer") << u"9.995"_s << 2 << u"10.00"_s;
    QTest::newRow("no negative zero") << u"-0.004"_s << 2 << u"0.00"_s;
    QTest::newRow("no negative zero on tie") << u"-0.005"_s << 2 << u"0.00"_s;
    QTest::newRow("negative kept") << u"-0.015"_s << 2 << u"-0.02"_s;
    QTest::newRow("zero") << u"0"_s << 2 << u"0.00"_s;
    QTest::newRow("integer") << u"1000"_s << 2 << u"1000.00"_s;
    QTest::newRow("four places") << u"0.0001"_s << 4 << u"0.0001"_s;
    QTest::newRow("padded past four") << u"1.5"_s << 6 << u"1.500000"_s;
    QTest::newRow("largest rounds past range") << u"922337203685477.5807"_s << 0 << u"922337203685478"_s;
    QTest::newRow("smallest") << u"-922337203685477.5808"_s << 2 << u"-922337203685477.58"_s;
}

void TestMoney::format()
{
    QFETCH(QString, amount);
    QFETCH(int, decimals);
    QFETCH(QString, text);

    QCOMPARE(money(amount).format(decimals), text);
}

void TestMoney::formatYuan_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");

    QTest::newRow("positive") << u"620.5"_s << u"￥620.50"_s;
    QTest::newRow("sign in front") << u"-3"_s << u"-￥3.00"_s;
    QTest::newRow("zero") << u"0"_s << u"￥0.00"_s;
    QTest::newRow("negative rounding to zero") << u"-0.004"_s << u"￥0.00"_s;
    QTest::newRow("tie to even") << u"0.015"_s << u"￥0.02"_s;
}

void TestMoney::formatYuan()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);

    QCOMPARE(money(amount).formatYuan(), text);
}

void TestMoney::percent_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("result");

    QTest::newRow("discount") << u"1000"_s << u"90"_s << u"900"_s;
    QTest::newRow("full price") << u"1000"_s << u"100"_s << u"1000"_s;
    QTest::newRow("exact four places") << u"33.335"_s << u"90"_s << u"30.0015"_s;
    QTest::newRow("rounded") << u"66.67"_s << u"33.3"_s << u"22.2011"_s;
    QTest::newRow("fractional rate") << u"100"_s << u"87.5"_s << u"87.5"_s;
    QTest::newRow("tie to even zero") << u"0.0001"_s << u"50"_s << u"0"_s;
    QTest::newRow("tie to even up") << u"0.0003"_s << u"50"_s << u"0.0002"_s;
    QTest::newRow("negative tie") << u"-0.0003"_s << u"50"_s << u"-0.0002"_s;
    QTest::newRow("free") << u"12.34"_s << u"0"_s << u"0"_s;
    QTest::newRow("wide intermediate") << u"900000000000"_s << u"150"_s << u"1350000000000"_s;
}

void TestMoney::percent()
{
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, result);

    QCOMPARE(money(amount).percent(money(rate)), money(result));
}

void TestMoney::mul_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");

    QTest::newRow("tie to even down") << u"12.5"_s << u"3.3333"_s << u"41.6662"_s;
    QTest::newRow("rounds down") << u"1.0001"_s << u"1.0001"_s << u"1.0002"_s;
    QTest::newRow("tie to zero") << u"0.0001"_s << u"0.5"_s << u"0"_s;
    QTest::newRow("tie even down") << u"0.0005"_s << u"0.5"_s << u"0.0002"_s;
    QTest::newRow("tie even up") << u"0.0007"_s << u"0.5"_s << u"0.0004"_s;
    QTest::newRow("negative tie") << u"-0.0003"_s << u"0.5"_s << u"-0.0002"_s;
    QTest::newRow("negative factor") << u"0.0003"_s << u"-0.5"_s << u"-0.0002"_s;
    QTest::newRow("two negatives") << u"-2"_s << u"-3"_s << u"6"_s;
    QTest::newRow("wide intermediate") << u"900000000000"_s << u"0.5"_s << u"450000000000"_s;
}

void TestMoney::mul()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, product);

    QCOMPARE(money(a).mul(money(b)), money(product));
    QCOMPARE(money(b).mul(money(a)), money(product));
}

void TestMoney::divByInteger_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("quotient");

    QTest::newRow("exact") << u"900"_s << qint64(12) << u"75"_s;
    QTest::newRow("thirds down") << u"100"_s << qint64(3) << u"33.3333"_s;
    QTest::newRow("thirds up") << u"2"_s << qint64(3) << u"0.6667"_s;
    QTest::newRow("negative amount") << u"-2"_s << qint64(3) << u"-0.6667"_s;
    QTest::newRow("negative divisor") << u"2"_s << qint64(-3) << u"-0.6667"_s;
    QTest::newRow("both negative") << u"-2"_s << qint64(-3) << u"0.6667"_s;
    QTest::newRow("tie to zero") << u"0.0001"_s << qint64(2) << u"0"_s;
    QTest::newRow("negative tie to zero") << u"-0.0001"_s << qint64(2) << u"0"_s;
    QTest::newRow("tie up to even") << u"0.0003"_s << qint64(2) << u"0.0002"_s;
    QTest::newRow("tie down to even") << u"0.0005"_s << qint64(2) << u"0.0002"_s;
    QTest::newRow("negative tie down to even") << u"-0.0005"_s << qint64(2) << u"-0.0002"_s;
}

void TestMoney::divByInteger()
{
    QFETCH(QString, amount);
    QFETCH(qint64, n);
    QFETCH(QString, quotient);

    QCOMPARE(money(amount).div(n), money(quotient));
}

void TestMoney::divByMoney_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("quotient");

    QTest::newRow("exact") << u"900"_s << u"12"_s << u"75"_s;
    QTest::newRow("third") << u"1"_s << u"3"_s << u"0.3333"_s;
    QTest::newRow("fractional divisor") << u"100"_s << u"0.03"_s << u"3333.3333"_s;
    QTest::newRow("half") << u"10"_s << u"4"_s << u"2.5"_s;
    QTest::newRow("tie to zero") << u"0.0001"_s << u"2"_s << u"0"_s;
    QTest::newRow("tie to even") << u"0.0003"_s << u"2"_s << u"0.0002"_s;
    QTest::newRow("negative exact") << u"-1"_s << u"8"_s << u"-0.125"_s;
    QTest::newRow("negative divisor") << u"2"_s << u"-0.0003"_s << u"-6666.6667"_s;
    QTest::newRow("wide intermediate") << u"900000000000"_s << u"0.5"_s << u"1800000000000"_s;
}

void TestMoney::divByMoney()
{
    QFETCH(QString, amount);
    QFETCH(QString, divisor);
    QFETCH(QString, quotient);

    QCOMPARE(money(amount).div(money(divisor)), money(quotient));
}

void TestMoney::roundTo_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("rounded");

    QTest::newRow("0.125") << u"0.125"_s << 2 << u"0.12"_s;
    QTest::newRow("0.135") << u"0.135"_s << 2 << u"0.14"_s;
    QTest::newRow("above tie") << u"0.1251"_s << 2 << u"0.13"_s;
    QTest::newRow("whole down") << u"2.5"_s << 0 << u"2"_s;
    QTest::newRow("negative whole down") << u"-2.5"_s << 0 << u"-2"_s;
    QTest::newRow("negative whole up") << u"-3.5"_s << 0 << u"-4"_s;
    QTest::newRow("three places down") << u"1.2345"_s << 3 << u"1.234"_s;
    QTest::newRow("three places up") << u"1.2355"_s << 3 << u"1.236"_s;
    QTest::newRow("negative to zero") << u"-0.005"_s << 2 << u"0"_s;
    QTest::newRow("four places unchanged") << u"1.2345"_s << 4 << u"1.2345"_s;
}

void TestMoney::roundTo()
{
    QFETCH(QString, amount);
    QFETCH(int, decimals);
    QFETCH(QString, rounded);

    QCOMPARE(money(amount).roundTo(decimals), money(rounded));
}

void TestMoney::split_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("remainder to the first")
        << u"100"_s << 3 << 2 << QStringList{u"33.34"_s, u"33.33"_s, u"33.33"_s};
    QTest::newRow("even") << u"900"_s << 12 << 2 << QStringList(12, u"75"_s);
    QTest::newRow("negative") << u"-100"_s << 3 << 2 << QStringList{u"-33.34"_s, u"-33.33"_s, u"-33.33"_s};
    QTest::newRow("two units over three")
        << u"0.05"_s << 3 << 2 << QStringList{u"0.02"_s, u"0.02"_s, u"0.01"_s};
    QTest::newRow("one unit over three") << u"0.01"_s << 3 << 2 << QStringList{u"0.01"_s, u"0"_s, u"0"_s};
    QTest::newRow("whole yuan") << u"10"_s << 4 << 0 << QStringList{u"3"_s, u"3"_s, u"2"_s, u"2"_s};
    QTest::newRow("four places") << u"1"_s << 3 << 4 << QStringList{u"0.3334"_s, u"0.3333"_s, u"0.3333"_s};
    QTest::newRow("finer than pieces")
        << u"100.005"_s << 3 << 2 << QStringList{u"33.345"_s, u"33.33"_s, u"33.33"_s};
    QTest::newRow("negative finer than pieces")
        << u"-0.057"_s << 2 << 2 << QStringList{u"-0.037"_s, u"-0.02"_s};
    QTest::newRow("zero") << u"0"_s << 2 << 2 << QStringList{u"0"_s, u"0"_s};
    QTest::newRow("one part") << u"5.6789"_s << 1 << 2 << QStringList{u"5.6789"_s};
    QTest::newRow("smallest amount") << u"-922337203685477.5808"_s << 2 << 2
                                     << QStringList{u"-461168601842738.7908"_s, u"-461168601842738.79"_s};
}

void TestMoney::split()
{
    QFETCH(QString, amount);
    QFETCH(int, parts);
    QFETCH(int, decimals);
    QFETCH(QStringList, pieces);

    const Money total = money(amount);
    const QList<Money> result = total.split(parts, decimals);
    QCOMPARE(result.size(), pieces.size());
    Money sum;
    for (qsizetype i = 0; i < result.size(); ++i) {
        QCOMPARE(result[i], money(pieces[i]));
        sum += result[i];
    }
    QCOMPARE(sum, total);
}

// The average to the fen for every lesson and the rest on the first; a fen at a time when the rest
// would go below zero.
void TestMoney::shares_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("rest on the first") << u"100"_s << 3 << QStringList{u"33.34"_s, u"33.33"_s, u"33.33"_s};
    QTest::newRow("rest below the average")
        << u"200"_s << 3 << QStringList{u"66.66"_s, u"66.67"_s, u"66.67"_s};
    QTest::newRow("average rounds up past the amount")
        << u"0.1"_s << 12 << (QStringList(10, u"0.01"_s) << u"0"_s << u"0"_s);
    QTest::newRow("average rounds down to nothing")
        << u"0.05"_s << 12 << (QStringList{u"0.05"_s} << QStringList(11, u"0"_s));
    QTest::newRow("one part") << u"7.3"_s << 1 << QStringList{u"7.3"_s};
    QTest::newRow("nothing") << u"0"_s << 2 << QStringList{u"0"_s, u"0"_s};
}

void TestMoney::shares()
{
    QFETCH(QString, amount);
    QFETCH(int, parts);
    QFETCH(QStringList, pieces);
    const QList<Money> result = money(amount).shares(parts);
    QStringList shown;
    for (const Money m : result)
        shown << m.toString();
    QCOMPARE(shown, pieces);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, money(amount).shares(0));
}

void TestMoney::splitRejectsBadArguments()
{
    const Money m = Money::fromInt(100);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m.split(0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m.split(-2));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m.split(3, -1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m.split(3, 5));
}

void TestMoney::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("units");

    QTest::newRow("invalid") << QVariant() << qint64(0);
    QTest::newRow("null integer column") << QVariant(QMetaType::fromType<int>()) << qint64(0);
    QTest::newRow("null text column") << QVariant(QMetaType::fromType<QString>()) << qint64(0);
    QTest::newRow("null float column") << QVariant(QMetaType::fromType<double>()) << qint64(0);
    QTest::newRow("int") << QVariant(620) << qint64(6200000);
    QTest::newRow("negative long long") << QVariant(qlonglong(-3)) << qint64(-30000);
    QTest::newRow("unsigned") << QVariant(7u) << qint64(70000);
    QTest::newRow("largest whole yuan")
        << QVariant(qlonglong(922337203685477)) << qint64(9223372036854770000);
    QTest::newRow("decimal text") << QVariant(u"620.5000"_s) << qint64(6205000);
    QTest::newRow("padded text") << QVariant(u" -620.5000  "_s) << qint64(-6205000);
    QTest::newRow("bytes") << QVariant(QByteArray("12.34")) << qint64(123400);
    QTest::newRow("double sum") << QVariant(0.1 + 0.2) << qint64(3000);
    QTest::newRow("double") << QVariant(620.5) << qint64(6205000);
    QTest::newRow("negative double") << QVariant(-2.675) << qint64(-26750);
    // 0.00015 is stored just below the tie; the decimal it stands for still rounds to even.
    QTest::newRow("double tie up") << QVariant(0.00015) << qint64(2);
    QTest::newRow("double tie down") << QVariant(0.00005) << qint64(0);
    QTest::newRow("tiny double") << QVariant(1e-20) << qint64(0);
    QTest::newRow("float") << QVariant(0.5f) << qint64(5000);
    QTest::newRow("money") << Money::fromUnits(12345).toVariant() << qint64(12345);
}

void TestMoney::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, units);

    QCOMPARE(Money::fromVariant(value).units(), units);
}

void TestMoney::fromVariantRejects_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("outOfRange");

    QTest::newRow("letters") << QVariant(u"abc"_s) << false;
    QTest::newRow("empty text") << QVariant(u""_s) << false;
    QTest::newRow("exponent bytes") << QVariant(QByteArray("1e3")) << false;
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << false;
    QTest::newRow("bool") << QVariant(true) << false;

    QTest::newRow("long long yuan") << QVariant(std::numeric_limits<qlonglong>::max()) << true;
    QTest::newRow("just past whole yuan") << QVariant(qlonglong(922337203685478)) << true;
    QTest::newRow("unsigned beyond int64") << QVariant(std::numeric_limits<qulonglong>::max()) << true;
    QTest::newRow("long text") << QVariant(u"9999999999999999999"_s) << true;
    QTest::newRow("huge double") << QVariant(1e300) << true;
    QTest::newRow("negative huge double") << QVariant(-1e18) << true;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << true;
}

void TestMoney::fromVariantRejects()
{
    QFETCH(QVariant, value);
    QFETCH(bool, outOfRange);

    if (outOfRange)
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromVariant(value));
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Money::fromVariant(value));
}

void TestMoney::variantRoundTrip()
{
    const Money m = money(u"-620.5"_s);
    const QVariant v = m.toVariant();
    QCOMPARE(v.metaType(), QMetaType::fromType<Money>());
    QCOMPARE(v.value<Money>(), m);
    QCOMPARE(Money::fromVariant(v), m);
    QCOMPARE(v, money(u"-620.50"_s).toVariant());
    QVERIFY(v != Money::fromUnits(1).toVariant());
}

void TestMoney::operatorsAndComparison()
{
    Money m = money(u"10.25"_s);
    m += money(u"0.0001"_s);
    QCOMPARE(m, money(u"10.2501"_s));
    m -= money(u"20.5"_s);
    QCOMPARE(m, money(u"-10.2499"_s));
    QCOMPARE(-m, money(u"10.2499"_s));
    QCOMPARE(m * 3, money(u"-30.7497"_s));
    QCOMPARE(-2 * m, money(u"20.4998"_s));
    QCOMPARE(money(u"1.5"_s) + money(u"-2"_s), money(u"-0.5"_s));
    QCOMPARE(money(u"1.5"_s) - money(u"-2"_s), money(u"3.5"_s));

    QVERIFY(money(u"-1"_s) < money(u"0.0001"_s));
    QVERIFY(money(u"2"_s) > money(u"1.9999"_s));
    QVERIFY(money(u"2.50"_s) == money(u"2.5"_s));
    QVERIFY(money(u"2.5"_s) != money(u"-2.5"_s));

    QVERIFY(Money().isZero());
    QVERIFY(!Money().isNegative() && !Money().isPositive());
    QVERIFY(Money::fromUnits(-1).isNegative() && !Money::fromUnits(-1).isPositive());
    QVERIFY(Money::fromUnits(1).isPositive() && !Money::fromUnits(1).isZero());
}

void TestMoney::overflowThrows()
{
    const Money max = Money::fromUnits(MaxUnits);
    const Money min = Money::fromUnits(MinUnits);
    const Money unit = Money::fromUnits(1);

    // The edges themselves are reachable.
    QCOMPARE(min + max, Money::fromUnits(-1));
    QCOMPARE(max - max, Money());
    QCOMPARE(-max, Money::fromUnits(-MaxUnits));

    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max + unit);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, min - unit);
    Money sum = max;
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, sum += unit);
    QCOMPARE(sum, max);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -min);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromInt(922337203685478));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromInt(-922337203685478));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.mul(Money::fromInt(2)));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, min.div(qint64(-1)));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.div(money(u"0.5"_s)));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.percent(Money::fromInt(101)));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.roundTo(0));
}

void TestMoney::divisionByZeroThrows()
{
    const Money m = Money::fromInt(100);
    QVERIFY_THROWS_EXCEPTION(std::domain_error, m.div(qint64(0)));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, m.div(Money()));
}

void TestMoney::limit_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("within");
    QTest::newRow("the bound") << u"99999999.99"_s << true;
    QTest::newRow("one fen beyond") << u"100000000.00"_s << false;
    QTest::newRow("a ten-thousandth beyond") << u"99999999.9901"_s << false;
    QTest::newRow("the negative bound") << u"-99999999.99"_s << true;
    QTest::newRow("one fen below it") << u"-100000000"_s << false;
    QTest::newRow("zero") << u"0"_s << true;
    QTest::newRow("thirteen digits") << u"1234567890123.4567"_s << false;
}

void TestMoney::limit()
{
    QFETCH(QString, amount);
    QFETCH(bool, within);
    QCOMPARE(money(amount).isWithinLimit(), within);
    QCOMPARE(Money::outOfLimit(), u"金额超出范围，最大 99999999.99"_s);
}

// An amount a person typed: to the fen, not negative unless the box takes money back, within the limit;
// each refusal says what is wrong.
void TestMoney::typed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("signedBox");
    QTest::addColumn<QString>("amount"); // empty: refused
    QTest::addColumn<QString>("refusal");
    QTest::newRow("to the fen") << u"12.34"_s << false << u"12.34"_s << QString();
    QTest::newRow("trailing zeros are no finer") << u" 12.500 "_s << false << u"12.5"_s << QString();
    QTest::newRow("a ten-thousandth") << u"0.0001"_s << false << QString() << Money::finerThanFen();
    QTest::newRow("finer than rounding keeps") << u"0.00001"_s << false << QString() << Money::finerThanFen();
    QTest::newRow("negative") << u"-1"_s << false << QString() << Money::negative();
    QTest::newRow("negative where money goes back") << u"-1.5"_s << true << u"-1.5"_s << QString();
    QTest::newRow("no number") << u"abc"_s << false << QString() << Money::notANumber();
    QTest::newRow("empty") << u""_s << false << QString() << Money::notANumber();
    QTest::newRow("the limit") << u"99999999.99"_s << false << u"99999999.99"_s << QString();
    QTest::newRow("a fen past the limit") << u"100000000"_s << false << QString() << Money::outOfLimit();
    QTest::newRow("past any range") << u"99999999999999999999999"_s << false << QString()
                                    << Money::outOfLimit();
}

void TestMoney::typed()
{
    QFETCH(QString, text);
    QFETCH(bool, signedBox);
    QFETCH(QString, amount);
    const TypedAmount t = Money::typed(text, signedBox ? Money::Sign::Any : Money::Sign::NotNegative);
    QCOMPARE(t.amount.has_value(), !amount.isEmpty());
    if (t.amount)
        QCOMPARE(t.amount->toString(), amount);
    QTEST(t.refusal, "refusal");
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
