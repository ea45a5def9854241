#include "settingsops.h"

#include "data/textlimit.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SettingsOps {

QString timeOfDayText(const QTime &time)
{
    return time.toString(u"H:mm:ss"_s);
}

std::optional<Money> readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Money();
    const TypedAmount typed = Money::typed(trimmed);
    // An amount past the limit is read, so that save() refuses it naming the limit.
    if (!typed.amount && typed.refusal == Money::outOfLimit())
        return Money::parse(trimmed);
    return typed.amount;
}

Outcome save(TformDbMain &db, const TIniRecord &v)
{
    using TextLimit::Field;
    if (const QString tooLong = TextLimit::refusal({Field{u"单位名称"_s, v.UnitName, TextLimit::Name},
                                                    {u"联系人"_s, v.UnitMan, TextLimit::Name},
                                                    {u"联系电话"_s, v.UnitTel, TextLimit::Phone},
                                                    {u"传真"_s, v.UnitFax, TextLimit::Phone},
                                                    {u"单位地址"_s, v.UnitAddr, TextLimit::Address},
                                                    {u"打印广告"_s, v.BillString, TextLimit::Address},
                                                    {u"签单密码"_s, v.FreePayPassWord, TextLimit::Password},
                                                    {u"记帐密码"_s, v.ArrearPayPassWord, TextLimit::Password},
                                                    {u"备份目录"_s, v.BakDir, TextLimit::Path}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    for (const Money amount : {v.DibsMax, v.RemindCash})
        if (!amount.isWithinLimit())
            return Outcome::refused(Money::outOfLimit());
    if (v.RemindTimes < 0 || v.RemindTimes > MaxRemindTimes)
        return Outcome::refused(BadRemindTimes);
    QStringList sets{
        u"UnitName = ?"_s,      u"UnitMan = ?"_s,     u"UnitTel = ?"_s,     u"UnitFax = ?"_s,
        u"UnitAddr = ?"_s,      u"BillString = ?"_s,  u"CardPayPass = ?"_s, u"FreePayPass = ?"_s,
        u"ArrearPayPass = ?"_s, u"DibsMax = ?"_s,     u"ServiceTC = ?"_s,   u"ServicePresentTC = ?"_s,
        u"OnDutyTime = ?"_s,    u"OffDutyTime = ?"_s, u"PrintPage = ?"_s,   u"Remind = ?"_s,
        u"BakDir = ?"_s,        u"RemindTimes = ?"_s, u"RemindCash = ?"_s};
    QVariantList values{v.UnitName,   v.UnitMan,          v.UnitTel,     v.UnitFax,       v.UnitAddr,
                        v.BillString, v.CardPayPass,      v.FreePayPass, v.ArrearPayPass, v.DibsMax,
                        v.ServiceTC,  v.ServicePresentTC, v.OnDutyTime,  v.OffDutyTime,   v.PrintPage,
                        v.Remind,     v.BakDir,           v.RemindTimes, v.RemindCash};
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
        return Outcome::gone(NoSettingsRow);
    tx.commit();
    return Outcome::ok();
}

} // namespace SettingsOps
