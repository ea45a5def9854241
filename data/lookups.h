#pragma once

#include <QList>
#include <QString>

class TformDbMain;

// The small code tables that screens offer in drop-downs and lists, read in one place, each in key
// order. Each throws DbError.
namespace Lookups {

struct Entry
{
    qint64 no = 0;
    QString name; // empty when the row has none
};

QList<Entry> courseTypes(TformDbMain &db); // BServiceType: 专业类型
QList<Entry> goodsTypes(TformDbMain &db);  // BGoodsType
QList<Entry> workTypes(TformDbMain &db);   // BWorkType: teacher grades
QList<Entry> cardTypes(TformDbMain &db);   // BCardType: student grades

} // namespace Lookups
