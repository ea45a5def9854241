#include "core/pinyin.h"

#include <QChar>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// letters[i] is the initial of code point first + i.
struct ReadingRun
{
    char32_t first;
    int length;
    const char *letters;
};

#include "core/pinyintable.inc"

constexpr char kNoReading = '-';

// First-level GB2312 characters are sorted by pinyin, so each letter owns one code range;
// a range ends where the next one starts, the last one at 0xD7F9.
struct LevelOneRange
{
    quint16 first;
    char letter;
};

constexpr LevelOneRange kLevelOne[] = {
    {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
    {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
    {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
    {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
};
constexpr quint16 kLevelOneLast = 0xD7F9;

bool isPassThrough(char32_t cp)
{
    if ((cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z'))
        return true;
    static constexpr char32_t kPunctuation[] = U"!.#$%()*+-,/[\\|^~`@{}_";
    return std::find(std::begin(kPunctuation), std::end(kPunctuation) - 1, cp) != std::end(kPunctuation) - 1;
}

// GB2312 code (lead byte * 256 + trail byte) of a Chinese character of GB2312, 0 if it has none.
quint16 gb2312Code(char32_t cp)
{
    using Entry = std::pair<char16_t, quint16>;
    static const std::vector<Entry> byCodePoint = [] {
        std::vector<Entry> entries;
        for (int i = 0; i < kGbRowCount * kGbCells; ++i) {
            if (kGbChart[i] == 0)
                continue;
            const int lead = 0xA0 + kGbFirstRow + i / kGbCells;
            const int trail = 0xA1 + i % kGbCells;
            entries.emplace_back(kGbChart[i], quint16(lead * 256 + trail));
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    if (cp > 0xFFFF)
        return 0;
    const auto it = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), Entry(char16_t(cp), 0));
    return it != byCodePoint.end() && it->first == cp ? it->second : 0;
}

char levelOneLetter(quint16 code)
{
    if (code < kLevelOne[0].first || code > kLevelOneLast)
        return 0;
    const auto next = std::upper_bound(std::begin(kLevelOne), std::end(kLevelOne), code,
                                       [](quint16 c, const LevelOneRange &range) { return c < range.first; });
    return std::prev(next)->letter;
}

char readingInitial(char32_t cp)
{
    const auto next = std::upper_bound(std::begin(kReadingRuns), std::end(kReadingRuns), cp,
                                       [](char32_t c, const ReadingRun &run) { return c < run.first; });
    if (next == std::begin(kReadingRuns))
        return 0;
    const ReadingRun &run = *std::prev(next);
    if (cp - run.first >= char32_t(run.length))
        return 0;
    const char letter = run.letters[cp - run.first];
    return letter == kNoReading ? 0 : letter;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (isPassThrough(cp)) {
            result.append(QLatin1Char(char(cp)));
            continue;
        }
        char letter = levelOneLetter(gb2312Code(cp));
        if (letter == 0)
            letter = readingInitial(cp);
        if (letter == 0 && QChar::script(cp) == QChar::Script_Han)
            letter = '!';
        if (letter != 0)
            result.append(QLatin1Char(letter));
    }
    return result;
}

QString spellingOf(const QString &name)
{
    return PinyinInitials(name.trimmed()).toUpper();
}
