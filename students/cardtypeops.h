#pragma once

#include "data/outcome.h"

#include <QString>
#include <QVariant>

class TformDbMain;

// Student grades: what the grade screen stores and refuses.
namespace CardTypeOps {

inline const QString MissingNameOrRate = QStringLiteral("名称、折扣不能为空！  ");
inline const QString InUse = QStringLiteral("不能删除,已有学员办了此类型的卡!  ");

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

// Why the grade cannot be deleted (a student holds it, whatever the card's state), or empty.
QString deleteRefusal(TformDbMain &db, const QVariant &key);

} // namespace CardTypeOps
