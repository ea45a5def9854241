#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QString>
#include <QTime>
#include <optional>

// The settings row (table ini) as the settings screen reads and stores it. Stored settings take effect
// at the next start: nothing here touches the IniRecord the running program loaded.
namespace SettingsOps {

// Office hours used when the stored text is not a time of day.
inline const QTime DefaultOnDuty{8, 0, 0};
inline const QTime DefaultOffDuty{17, 30, 0};

// The stored form of a time of day: "8:30:00".
QString timeOfDayText(const QTime &time);

// An amount box of the settings (the waiver limit, the reminders' balance) as typed: empty means 0;
// nothing when the text is not an amount or is negative.
std::optional<Money> readAmount(const QString &text);

// The most lessons left that the reminders may be asked to look for.
inline constexpr int MaxRemindTimes = 999;
inline const QString BadRemindTimes = QStringLiteral("提醒的剩余课时数不正确，请重新输入！");

inline const QString NoSettingsRow = QStringLiteral("系统设置表 ini 中没有记录");

// Writes every column of the row with one statement in one transaction. FreePayPassWord and
// ArrearPayPassWord are written only when not empty, so that boxes left empty keep the stored passwords.
// Refused, with nothing written, for a text beyond its TextLimit, a waiver limit or reminders' balance
// beyond Money::Limit, a lesson count outside 0 to MaxRemindTimes, and NoSettingsRow when the row is
// missing. Throws DbError.
Outcome save(TformDbMain &db, const TIniRecord &values);

} // namespace SettingsOps
