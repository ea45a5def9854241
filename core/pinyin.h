#pragma once

#include <QString>

// Pinyin initials of a name, the search code of students, staff, courses, goods and
// suppliers ("张三" gives "zs"; callers upper-case it). Walks the text by code point:
// - ASCII letters and digits and the characters !.#$%()*+-,/[\|^~`@{}_ are kept as they are;
// - a first-level GB2312 character takes the letter of its code range, that level being
//   sorted by pinyin;
// - any other Chinese character (GB2312 second level, and also traditional forms and
//   extension ideographs outside GB2312) takes the alphabetically first initial among all
//   its readings, or "!" when it has none;
// - everything else (blanks, other punctuation, full-width forms, accented letters) is dropped.
QString PinyinInitials(const QString &text);
