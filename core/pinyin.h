#pragma once

#include <QString>

// Pinyin initials of a text ("张三" gives "zs"). Walks the text by code point:
// - ASCII letters and digits and the characters !.#$%()*+-,/[\|^~`@{}_ are kept as they are;
// - a first-level GB2312 character takes the letter of its code range, that level being
//   sorted by pinyin;
// - any other Chinese character (GB2312 second level, and also traditional forms and
//   extension ideographs outside GB2312) takes the alphabetically first initial among all
//   its readings, or "!" when it has none;
// - everything else (blanks, other punctuation, full-width forms, accented letters) is dropped.
QString PinyinInitials(const QString &text);

// The search code stored with the name of a student, staff member, course, goods item or supplier
// (the ...Spelling columns): the name's initials in upper case ("张三" gives "ZS").
QString spellingOf(const QString &name);
