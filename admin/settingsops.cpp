#include "settingsops.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SettingsOps {

QString timeOfDayText(const QTime &time)
{
    return time.toString(u"H:mm:ss"_s);
}

std::optional<Money> readWaiver(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Money();
    const std::optional<Money> amount = Money::parse(trimmed);
    if (!amount || amount->isNegative())
        return std::nullopt;
    return amount;
}

void save(TformDbMain &db, const TIniRecord &v)
{
    QStringList sets{u"UnitName = ?"_s,    u"UnitMan = ?"_s,     u"UnitTel = ?"_s,
                     u"UnitFax = ?"_s,     u"UnitAddr = ?"_s,    u"BillString = ?"_s,
                     u"CardPayPass = ?"_s, u"FreePayPass = ?"_s, u"ArrearPayPass = ?"_s,
                     u"DibsMax = ?"_s,     u"ServiceTC = ?"_s,   u"ServicePresentTC = ?"_s,
                     u"OnDutyTime = ?"_s,  u"OffDutyTime = ?"_s, u"PrintPage = ?"_s,
                     u"Remind = ?"_s,      u"BakDir = ?"_s};
    QVariantList values{
        v.UnitName,    v.UnitMan,     v.UnitTel,       v.UnitFax, v.UnitAddr,  v.BillString,
        v.CardPayPass, v.FreePayPass, v.ArrearPayPass, v.DibsMax, v.ServiceTC, v.ServicePresentTC,
        v.OnDutyTime,  v.OffDutyTime, v.PrintPage,     v.Remind,  v.BakDir};
    if (!v.FreePayPassWord.isEmpty()) {
        sets << u"FreePayPassWord = ?"_s;
        values << v.FreePayPassWord;
    }
    if (!v.ArrearPayPassWord.isEmpty()) {
        sets << u"ArrearPayPassWord = ?"_s;
        values << v.ArrearPayPassWord;
    }

    Transaction tx(db);
    if (db.exec(u"update ini set "_s + sets.join(u", "_s), values) < 1)
        throw DbError(u"系统设置表 ini 中没有记录"_s);
    tx.commit();
}

} // namespace SettingsOps
