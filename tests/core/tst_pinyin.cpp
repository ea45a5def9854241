/*
 * Tests the conversion of text to pinyin initials and the upper-case code built from a name.
 * PinyinInitials maps each Chinese character to one lowercase letter and keeps a fixed set of
 * ASCII characters as they are. It writes "!" for a Han character with no reading and drops the
 * other characters tested. spellingOf gives the same letters in upper case, without blanks. The
 * last test walks the table included into gbtable and checks that every non-zero entry gives
 * exactly one letter a to z other than i, u or v.
 */
#include "core/pinyin.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace gbtable {
// The test never uses this type itself; it is declared ahead of the include so the included
// definitions can name it within gbtable.
struct ReadingRun
{
    char32_t first;
    int length;
    const char *letters;
};
#include "core/pinyintable.inc"
} // namespace gbtable

class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initials_data();
    void initials();
    void callerCode_data();
    void callerCode();
    void levelOneRanges_data();
    void levelOneRanges();
    void everyGb2312CharacterHasOneLetter();
};

void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("two level-1 characters") << u"张三"_s << u"zs"_s;
    QTest::newRow("level 1 then level 2") << u"李琪"_s << u"lq"_s;
    QTest::newRow("Chinese then Latin keeps case") << u"李Lily"_s << u"lLily"_s;
    // Letters, digits and the pass-through punctuation come through unchanged, upper case
    // included.
    QTest::newRow("room number") << u"A3-101"_s << u"A3-101"_s;
    QTest::newRow("whole pass-through set")
        << u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!.#$%()*+-,/[\\|^~`@{}_"_s
        << u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!.#$%()*+-,/[\\|^~`@{}_"_s;

    // Second level is ordered by radical, so the letter comes from the readings.
    QTest::newRow("level 2, o: ou") << u"讴瓯耦"_s << u"ooo"_s;
    QTest::newRow("level 2, e") << u"噩鳄佴"_s << u"eee"_s;
    QTest::newRow("level 2, a") << u"锕黯嗷"_s << u"aaa"_s;
    // Several current readings: the alphabetically first letter wins (荠 ji/qi, 佴 er/nai).
    QTest::newRow("level 2, several readings: first letter wins") << u"荠佴岈茇鏖"_s << u"jeyba"_s;
    QTest::newRow("level 2, e only from current readings") << u"呃"_s << u"e"_s;

    // The code range decides on the first level even when a reading sorts earlier.
    QTest::newRow("level 1 bao/pu takes p") << u"曝"_s << u"p"_s;
    QTest::newRow("level 1 chong/zhong takes z") << u"重"_s << u"z"_s;
    // This is the boundary between the two levels: the last level-one character still follows its
    // code range, and the first level-two character follows its reading.
    QTest::newRow("last level-1 and first level-2") << u"座亍"_s << u"zc"_s;

    QTest::newRow("traditional forms outside GB2312") << u"張劉陳趙"_s << u"zlcz"_s;
    // A Han character without a reading becomes "!" instead of being dropped, so each such
    // character still leaves one mark.
    QTest::newRow("Han character without reading") << u"兙"_s << u"!"_s;
    // Characters outside the BMP arrive as surrogate pairs and are read as one code point each, so
    // each pair gives one letter.
    QTest::newRow("outside the BMP") << u"𠀀A𪚥"_s << u"hAz"_s;
    QTest::newRow("outside the BMP without reading") << u"𠀂"_s << u"!"_s;
    // U+2963F shares its low 16 bits with 阿 (first level, a) but reads tao.
    QTest::newRow("outside the BMP, not its BMP namesake") << u"𩘿"_s << u"t"_s;

    QTest::newRow("inner blank dropped") << u"张 三"_s << u"zs"_s;
    // ASCII outside the pass-through set is dropped entirely, including the blank.
    QTest::newRow("other ASCII dropped") << u" \"&':;<=>?]"_s << QString();
    QTest::newRow("Chinese punctuation dropped") << u"王·芳，。、：“”"_s << u"wf"_s;
    QTest::newRow("full-width forms dropped") << u"Ａ１－"_s << QString();
    QTest::newRow("accented letters dropped") << u"Zoë Müller"_s << u"ZoMller"_s;
    // Unpaired surrogates give neither a letter nor "!".
    QTest::newRow("lone surrogates dropped") << u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00) << u"ab"_s;
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

void TestPinyin::callerCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");

    QTest::newRow("zhang san") << u"张三"_s << u"ZS"_s;
    QTest::newRow("wang fang") << u"王芳"_s << u"WF"_s;
    QTest::newRow("li qi") << u"李琪"_s << u"LQ"_s;
    QTest::newRow("li Lily") << u"李Lily"_s << u"LLILY"_s;
    QTest::newRow("room number") << u"A3-101"_s << u"A3-101"_s;
    // Leading, trailing and inner blanks all vanish before the code is built.
    QTest::newRow("padded name") << u"  张 三 "_s << u"ZS"_s;
    // The "!" for a character without a reading survives upper-casing unchanged.
    QTest::newRow("no reading") << u"王兙"_s << u"W!"_s;
}

// The code stored with a name: its initials in upper case.
void TestPinyin::callerCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(spellingOf(name), code);
}

void TestPinyin::levelOneRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // First and last character of each letter's code range, a (B0A1..B0C4) to z (D4D1..D7F9).
    QTest::newRow("range starts") << u"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝"_s
                                  << u"abcdefghjklmnopqrstwxyz"_s;
    // The same 23 letters close the ranges; none of them is i, u or v, which the last test also
    // rules out for every character in the table.
    QTest::newRow("range ends") << u"澳怖错堕贰咐过祸骏阔络穆诺沤瀑群弱所唾误迅孕座"_s
                                << u"abcdefghjklmnopqrstwxyz"_s;
    // Readings sorting before the range letter: chang/an, dai/ai, fen/bin, jia/gu.
    QTest::newRow("inside ranges") << u"厂呆分家"_s << u"cdfj"_s;
}

void TestPinyin::levelOneRanges()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

void TestPinyin::everyGb2312CharacterHasOneLetter()
{
    int characters = 0;
    // Only kGbChart is read from the included table, one char16_t per entry.
    for (const char16_t cp : gbtable::kGbChart) {
        // Zero entries are passed over and not counted.
        if (cp == 0)
            continue;
        ++characters;
        // Each character is converted alone, so its letter cannot come from a neighbour.
        const QString initials = PinyinInitials(QString(QChar(cp)));
        // A passing entry gives exactly one lowercase letter, never "!", an empty string or i, u
        // or v.
        QVERIFY2(initials.size() == 1 && initials.at(0) >= u'a' && initials.at(0) <= u'z' &&
                     !u"iuv"_s.contains(initials.at(0)),
                 qPrintable(u"U+%1 gives \"%2\""_s.arg(int(cp), 4, 16, QChar(u'0')).arg(initials)));
    }
    // The counted entries must number exactly 6763, so a table that gained or lost a character
    // fails here as well.
    QCOMPARE(characters, 6763);
}

QTEST_APPLESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
