/*
 * Drives a QLineEdit with DecimalFilter attached through simulated key presses, clipboard pastes
 * and input method commits, then checks the text left in the box. Each data-driven case builds a
 * fresh box, attaches the filter before setting the start text, feeds its input and compares the
 * whole text. The press helper turns a string into key events and reads a few control characters
 * as editing keys, so one key column can mix digits with caret moves. Cases cover unsigned and
 * signed modes, read-only boxes, repeated attaching and the two-decimal cap of amount boxes.
 */
#include "ui/decimalfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Registered so the filter's enums can be columns of the data tables read back through QFETCH.
Q_DECLARE_METATYPE(DecimalFilter::Mode)
Q_DECLARE_METATYPE(DecimalFilter::Kind)

namespace {

// Keys as a person presses them: printable characters as typed, and a few control keys.
constexpr QChar Backspace = u'\b';
// Control characters stand for editing keys because no case types any of them as text; press maps
// each one to its key.
constexpr QChar Home = u'\x02';
constexpr QChar Delete = u'\x7f';
constexpr QChar SelectAll = u'\x01';
constexpr QChar Right = u'\x03';

// Sends each character of keys as a separate click, in order, so the filter judges the input one
// key at a time, as when a person types.
void press(QLineEdit *edit, const QString &keys)
{
    for (QChar k : keys) {
        if (k == Backspace)
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (k == Home)
            QTest::keyClick(edit, Qt::Key_Home);
        else if (k == Delete)
            QTest::keyClick(edit, Qt::Key_Delete);
        else if (k == Right)
            QTest::keyClick(edit, Qt::Key_Right);
        else if (k == SelectAll)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else {
            // ASCII keys carry their key code; others (a full-width digit) only their text.
            const auto code = k.unicode() < 128 ? Qt::Key(k.toUpper().unicode()) : Qt::Key_unknown;
            // Qt's letter key codes equal the upper-case ASCII codes, hence toUpper; a full-width
            // digit gets Key_unknown, so only its text reaches the filter, which must still refuse
            // it.
            QTest::sendKeyEvent(QTest::Click, edit, code, QString(k), Qt::NoModifier);
        }
    }
}

} // namespace

class TestDecimalFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keystrokes_data();
    void keystrokes();
    void otherWaysIn_data();
    void otherWaysIn();
    void readOnlyBoxIsLeftAlone();
    void amountsStopAtTheFen_data();
    void amountsStopAtTheFen();
};

// Each row gives the mode, the text set before typing, the keys pressed and the text expected
// afterwards; a refused key leaves the text as it was, so "a1b2Z" keeps only 1 and 2.
void TestDecimalFilter::keystrokes_data()
{
    QTest::addColumn<DecimalFilter::Mode>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    const auto U = DecimalFilter::Mode::Unsigned;
    const auto S = DecimalFilter::Mode::Signed;
    const QString bs(Backspace), home(Home), del(Delete), all(SelectAll);

    // A point typed into an empty box gets a leading zero, and a lone zero followed by a digit is
    // replaced, so "05" ends as "5" while "0.05" keeps its zero.
    QTest::newRow("point into empty box") << U << u""_s << u"."_s << u"0."_s;
    QTest::newRow("point then digits") << U << u""_s << u".5"_s << u"0.5"_s;
    QTest::newRow("second point refused") << U << u""_s << u"1.5."_s << u"1.5"_s;
    QTest::newRow("second point refused right away") << U << u""_s << u".."_s << u"0."_s;
    QTest::newRow("zero then five") << U << u""_s << u"05"_s << u"5"_s;
    QTest::newRow("zero then zero") << U << u""_s << u"00"_s << u"0"_s;
    QTest::newRow("zero then point") << U << u""_s << u"0.05"_s << u"0.05"_s;
    QTest::newRow("zeros inside a number stay") << U << u""_s << u"100"_s << u"100"_s;
    QTest::newRow("letters refused") << U << u""_s << u"a1b2Z"_s << u"12"_s;
    QTest::newRow("blank, comma, plus refused") << U << u"1"_s << u" ,+2"_s << u"12"_s;
    QTest::newRow("minus refused in unsigned box") << U << u""_s << u"-5"_s << u"5"_s;
    QTest::newRow("full-width digit refused") << U << u""_s << u"１2"_s << u"2"_s;
    // Backspace on a lone zero empties the box, and the next digit then starts afresh.
    QTest::newRow("backspace on zero empties") << U << u"0"_s << bs << u""_s;
    QTest::newRow("backspace on zero, then digit") << U << u"0"_s << bs + u"7"_s << u"7"_s;
    QTest::newRow("backspace otherwise ordinary") << U << u"12.5"_s << bs + bs << u"12"_s;
    // The whole text decides, not the caret or the selection.
    QTest::newRow("digit before the zero replaces it") << U << u"0"_s << home + u"5"_s << u"5"_s;
    // With all the text selected, a point would turn "1.5" into "." and is refused, while a digit
    // replaces the selection.
    QTest::newRow("point refused over a selected point") << U << u"1.5"_s << all + u"."_s << u"1.5"_s;
    QTest::newRow("digit over selection") << U << u"1.5"_s << all + u"3"_s << u"3"_s;
    QTest::newRow("delete key is not filtered") << U << u"0"_s << home + del << u""_s;

    QTest::newRow("signed: minus then digits") << S << u""_s << u"-12.5"_s << u"-12.5"_s;
    // A signed box moves a minus typed after the digits to the front, so "25-" gives "-25"; it
    // keeps one minus and refuses any later one.
    QTest::newRow("signed: minus goes in front") << S << u""_s << u"25-"_s << u"-25"_s;
    QTest::newRow("signed: minus typed at the start") << S << u"25"_s << home + u"-"_s << u"-25"_s;
    QTest::newRow("signed: second minus refused") << S << u""_s << u"--5-"_s << u"-5"_s;
    // A point right after a bare minus gets a zero put between them, whichever of the two is typed
    // first.
    QTest::newRow("signed: point after minus") << S << u""_s << u"-."_s << u"-0."_s;
    QTest::newRow("signed: point then minus") << S << u""_s << u".-"_s << u"-0."_s;
    QTest::newRow("signed: zero then zero") << S << u""_s << u"-00"_s << u"-0"_s;
    QTest::newRow("signed: zero then five") << S << u""_s << u"-05"_s << u"-5"_s;
    // Backspace on "-0" removes only the zero and keeps the sign.
    QTest::newRow("signed: backspace on zero keeps minus") << S << u"-0"_s << bs << u"-"_s;
    // Home puts the caret before the minus, yet the digit lands after it, so "-5" with 3 typed
    // gives "-35".
    QTest::newRow("signed: digit at caret 0 stays behind minus") << S << u"-5"_s << home + u"3"_s << u"-35"_s;
    QTest::newRow("signed: letters refused") << S << u""_s << u"x-1y"_s << u"-1"_s;
}

void TestDecimalFilter::keystrokes()
{
    QFETCH(DecimalFilter::Mode, mode);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    // A fresh box for each row, so no text or filter from another row carries over.
    QLineEdit edit;
    // The filter is attached before setText, so the start text is set on a box that is already
    // filtered.
    DecimalFilter::attach(&edit, mode);
    edit.setText(start);
    press(&edit, keys);
    QCOMPARE(edit.text(), expected);
}

// Each row's pasted text goes at the end of the start text and is judged as a whole, so "1.2.3" is
// refused entirely instead of being cut to "1.2" as typing would.
void TestDecimalFilter::otherWaysIn_data()
{
    QTest::addColumn<DecimalFilter::Mode>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    const auto U = DecimalFilter::Mode::Unsigned;
    const auto S = DecimalFilter::Mode::Signed;
    QTest::newRow("decimal kept") << U << u""_s << u"12.5"_s << u"12.5"_s;
    QTest::newRow("digits appended") << U << u"1."_s << u"25"_s << u"1.25"_s;
    QTest::newRow("second point refused") << U << u"1.2"_s << u".5"_s << u"1.2"_s;
    QTest::newRow("two points refused") << U << u""_s << u"1.2.3"_s << u""_s;
    QTest::newRow("letters refused") << U << u"8"_s << u"abc"_s << u"8"_s;
    QTest::newRow("group separator refused") << U << u""_s << u"1,000"_s << u""_s;
    QTest::newRow("minus refused in unsigned box") << U << u""_s << u"-3"_s << u""_s;
    QTest::newRow("signed: negative kept") << S << u""_s << u"-3.5"_s << u"-3.5"_s;
    // "5" followed by the pasted "-1" would put a minus inside the number, so the whole paste is
    // refused.
    QTest::newRow("signed: minus inside refused") << S << u"5"_s << u"-1"_s << u"5"_s;
}

void TestDecimalFilter::otherWaysIn()
{
    QFETCH(DecimalFilter::Mode, mode);
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    QLineEdit edit;
    DecimalFilter::attach(&edit, mode);
    edit.setText(start);
    // end(false) puts the caret after the start text without selecting it, so the paste appends
    // instead of replacing.
    edit.end(false);
    QApplication::clipboard()->setText(pasted);
    // Confirms the clipboard really holds the text, so a failing compare below points at the
    // filter and not at the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), pasted);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), expected);

    // An input method commits text the same way.
    QLineEdit ime;
    DecimalFilter::attach(&ime, mode);
    ime.setText(start);
    ime.end(false);
    // A commit event inserts its string at the caret just as a paste does, and it must meet the
    // same rules.
    QInputMethodEvent commit;
    commit.setCommitString(pasted);
    QApplication::sendEvent(&ime, &commit);
    QCOMPARE(ime.text(), expected);
}

void TestDecimalFilter::readOnlyBoxIsLeftAlone()
{
    QLineEdit edit;
    DecimalFilter::attach(&edit);
    edit.setText(u"0"_s);
    // Read-only is set after the text, so the keys below reach a read-only box, and "0" must come
    // through unchanged.
    edit.setReadOnly(true);
    press(&edit, u"5."_s + QString(Backspace));
    QCOMPARE(edit.text(), u"0"_s);

    // Attaching twice keeps one filter with the first kind.
    QCOMPARE(DecimalFilter::attach(&edit, DecimalFilter::Mode::Signed), DecimalFilter::attach(&edit));
    // A plain attach gives an Unsigned filter, and the later Signed request did not change it.
    QCOMPARE(DecimalFilter::attach(&edit)->mode(), DecimalFilter::Mode::Unsigned);
}

// A money box takes no digit finer than a fen, wherever the caret stands; a rate or quantity box takes
// every decimal. Pasted text is judged the same way.
void TestDecimalFilter::amountsStopAtTheFen_data()
{
    // The pasted column is empty when a row only types, and the keys are empty when a row only
    // pastes.
    QTest::addColumn<DecimalFilter::Kind>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    const auto A = DecimalFilter::Kind::Amount;
    const auto N = DecimalFilter::Kind::Number;
    const QString home(Home);
    // An amount box takes the point and two zeros of "0.0001"; the third zero and the 1 are
    // refused, which leaves "0.00".
    QTest::newRow("amount: a ten-thousandth typed") << A << u""_s << u"0.0001"_s << u""_s << u"0.00"_s;
    QTest::newRow("amount: third decimal dropped") << A << u""_s << u"12.345"_s << u""_s << u"12.34"_s;
    QTest::newRow("amount: digits before the point still go in")
        << A << u"12.50"_s << home + u"3"_s << u""_s << u"312.50"_s;
    // Home then Right puts the caret after the 1, where a point would make "1.234" with three
    // decimals, so the point is refused.
    QTest::newRow("amount: a point that leaves three decimals dropped")
        << A << u"1234"_s << home + QString(Right) + u"."_s << u""_s << u"1234"_s;
    // A paste finer than a fen is refused as a whole, so the box stays empty.
    QTest::newRow("amount: finer paste refused") << A << u""_s << u""_s << u"0.001"_s << u""_s;
    QTest::newRow("amount: paste to the fen kept") << A << u""_s << u""_s << u"0.01"_s << u"0.01"_s;
    QTest::newRow("number: four decimals typed") << N << u""_s << u"0.0001"_s << u""_s << u"0.0001"_s;
    QTest::newRow("number: finer paste kept") << N << u""_s << u""_s << u"2.125"_s << u"2.125"_s;
}

void TestDecimalFilter::amountsStopAtTheFen()
{
    QFETCH(DecimalFilter::Kind, kind);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QLineEdit edit;
    // This overload of attach takes a Kind instead of a Mode.
    DecimalFilter::attach(&edit, kind);
    edit.setText(start);
    press(&edit, keys);
    // The paste comes only after the keys and goes at the end of the text.
    if (!pasted.isEmpty()) {
        edit.end(false);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit.text(), expected);
}

QTEST_MAIN(TestDecimalFilter)
#include "tst_decimalfilter.moc"
