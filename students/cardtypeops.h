#pragma once

#include "data/outcome.h"

#include <QString>
#include <QVariant>

class TformDbMain;

// Student grades: what the grade screen stores and refuses.
namespace CardTypeOps {

inline const QString MissingNameOrRate = QStringLiteral("名称、折扣不能为空！  ");
inline const QString InUse = QStringLiteral("不能删除,已有学员办了此类型的卡!  ");
// Another workstation deleted the grade being stored meanwhile.
inline const QString GradeGone = QStringLiteral("此学员等级已被删除。");

// A grade as the boxes hold it; the rates are the typed texts (percentages, 100 = full price).
struct CardType
{
    QString name;
    QString goodsRate;
    QString serviceRate;
    QString memo;
};

// Inserts the grade (key invalid) or updates grade key. Refused when the name or a rate is missing, a
// text is beyond its TextLimit or a rate is no number; any non-negative rate up to Money::Limit is taken,
// above 100 too. Throws DbError.
Outcome save(TformDbMain &db, const QVariant &key, const CardType &grade);

// Refused with InUse while a student holds the grade, whatever the card's state; remove() checks again
// and deletes in one transaction.
Outcome canRemove(TformDbMain &db, const QVariant &key);
Outcome remove(TformDbMain &db, const QVariant &key);

} // namespace CardTypeOps
