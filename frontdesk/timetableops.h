#pragma once

#include "data/tformdbmain.h"
#include "frontdesk/courseops.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <optional>

class TformDbMain;

// The teachers' timetables: the dated lessons over a period, and the weekly small-class slots.
namespace TimetableOps {

using Statement = SqlStatement;

// The live lessons of every teacher (never the reserved "nobody") from the first day up to, not
// including, `before`, in time order; namePart, when given, narrows to teachers whose name contains it.
Statement teacherTimetable(const QDate &first, const QDate &before, const QString &namePart = {});

// A LIKE pattern (escape character '\') matching text that contains part literally: % and _ in part
// match only themselves.

// One weekly slot as the screen's boxes hold it.
struct Slot
{
    std::optional<qint64> type;
    qint64 teacher = 0; // 0: none chosen
    int weekday = 0;    // 1 = Sunday ... 7 = Saturday; 0: none chosen
    QTime time;
    QString room;
};

// Another workstation deleted the slot being stored meanwhile.
inline const QString SlotGone = QStringLiteral("此上课时间已不存在。");

// Stores the slot (slot 0: a new one) with the time as "HH:mm:ss"; refuses with CourseOps::Incomplete
// when type, teacher, weekday or room is missing, a room past TextLimit::Name, and SlotGone. Overlapping
// slots are allowed. Throws DbError.
Outcome saveSlot(TformDbMain &db, qint64 slot, const Slot &s);
// Every slot by weekday, teacher and time, with the names of its type (BSTName) and teacher (BELName);
// a slot whose type or teacher is gone still shows, with that name empty.
Statement slotList();
// Deletes the slot; nothing refers to it. Throws DbError.
Outcome deleteSlot(TformDbMain &db, const QVariant &slot);

} // namespace TimetableOps
