#pragma once

#include <QString>
#include <initializer_list>

// How many characters a text the operator types may hold. The screens' boxes take no more, and every
// operation that stores such a text refuses a longer one before it writes anything, alike on both
// databases: SQLite enforces no length, and PostgreSQL's indexes fail on rows of a few kilobytes.
namespace TextLimit {

inline constexpr int Name = 50;  // people, courses, goods, types, suppliers, rooms; initials
inline constexpr int Code = 30;  // codes; card, identity and account numbers; postcodes
inline constexpr int Phone = 30; // phone and fax numbers
inline constexpr int Password = 30;
inline constexpr int Address = 200; // postal and e-mail addresses, the receipt's advertisement line
inline constexpr int Path = 255;    // folders
inline constexpr int Memo = 500;    // remarks and records

// A text as an operation receives it, with the caption the operator knows its box by.
struct Field
{
    QString caption;
    QString text;
    int limit = 0;
};

// "<caption>太长，最多 N 个字" for the first text longer than its limit, or the refusal of the first text
// no database can store; empty when all fit.
QString refusal(std::initializer_list<Field> fields);

// False for a text with a NUL character (PostgreSQL refuses it) or a lone surrogate (no UTF-8 form).
bool isStorable(QStringView text);
// What is wrong with such a text, after the caption of its box.
QString unstorable();

// The limit of a text column by its name (BGLName: Name, BELPhoneCode: Phone ...), as the operations
// check it, so that a box named after its column takes no more than its save accepts. Memo for a text
// column the rules do not name, which is the longest an operation stores.
int ofColumn(const QString &column);

} // namespace TextLimit
