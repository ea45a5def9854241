#pragma once

#include "data/outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TformDbMain;

// Teacher grades (BWorkType) and the commission rule each one carries.
namespace WorkTypeOps {

// BWTRateTyp: how a taught lesson is paid.
enum RateType { PerLesson = 0, PerStudent = 1, ShareOfFee = 2 };

// The rule texts in code order, as the drop-down and the grid show them.
QStringList rateTypeTexts();
// The rule text of a code; empty for a code outside 0..2.
QString rateTypeText(const QVariant &code);
// The unit of BWTRate under a rule: a percentage for a share of the fee, yuan otherwise.
QString rateUnit(int rateType);

inline const QString MissingNameOrRate = QStringLiteral("名称、提成不能为空！  ");
inline const QString MissingRateType = QStringLiteral("提成方式不能为空！  ");
inline const QString InUse = QStringLiteral("不能删除，系统中已经存在此等级的员工!    ");
// Any database failure while checking or deleting a grade is reported as this.
inline const QString DeleteFailed = QStringLiteral("删除失败。 ");
// Another workstation deleted the grade being stored meanwhile.
inline const QString GradeGone = QStringLiteral("此教师等级已被删除。");

// A grade as the boxes hold it; the rate is the typed text.
struct WorkType
{
    QString name;
    QString rate;
    int rateType = PerLesson;
    QString memo;
};

// Inserts the grade (key invalid) or updates the grade key. Refused when the name or the rate is missing
// (or the rate is no number), the rate is beyond Money::Limit, a text is beyond its TextLimit, or no rule
// is chosen. Throws DbError.
Outcome save(TformDbMain &db, const QVariant &key, const WorkType &grade);

// Refused with InUse while employees hold the grade; remove() checks again and deletes in one
// transaction. Throws DbError.
Outcome canRemove(TformDbMain &db, const QVariant &key);
Outcome remove(TformDbMain &db, const QVariant &key);

} // namespace WorkTypeOps
