#pragma once

#include "data/outcome.h"

#include "data/money.h"
#include "data/tformdbmain.h"
#include "students/registrationops.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The student register: the list of students with their cards, a student's details, and enabling or
// disabling a card.
namespace MemberOps {

inline const QString TextSaved = QStringLiteral("修改保存成功!  ");
inline const QString TextSwitched = QStringLiteral("操作成功。");
// Refusals of this program's own.
inline const QString TextChanged = QStringLiteral("此学员记录已被修改或已不存在,请重新查询!  ");

// The state filter: "所有", "启用", "停用" (a lost card is disabled).
enum class State { All = 0, Enabled = 1, Disabled = 2 };

// The listed students (never the walk-in row, never a removed one) with their grade's name, filtered by
// the exact card number and a part of the name when given; every column the list shows, no photo.
SqlStatement list(const QString &card, const QString &namePart, State state);

// A student as the details screen shows it.
struct Details
{
    qint64 no = 0;
    QString cardNo;
    RegistrationOps::Student student; // grade, photo and the texts; card number and password unused
    bool use = false;
    Money balance;
    QString beginDate;
    QString endDate;
    QString times;
};
// A listed student by number; nothing when there is none. Throws DbError.
std::optional<Details> read(TformDbMain &db, qint64 no);

struct Edit
{
    qint64 no = 0;
    RegistrationOps::Student student; // a birthday only when ticked: unticking keeps the stored one
    std::optional<bool> use;          // only when the operator changed the box
    bool newPhoto = false;            // a file was chosen: student.photo replaces the stored bytes
};
// Refused with the registration's text without a name or grade, for a text beyond its limit, and with
// TextChanged unless exactly the student's row was written (removed meanwhile). One statement; the card
// number, balance, dates and count are never written. Throws DbError.
Outcome save(TformDbMain &db, const Edit &edit);

// Disables an enabled card or enables a disabled one, as the list showed it (enabled: what the list
// showed): refused with TextChanged when the card's state changed meanwhile. Throws DbError.
Outcome switchUse(TformDbMain &db, qint64 no, bool enabled);

} // namespace MemberOps
