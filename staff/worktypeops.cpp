#include "worktypeops.h"

#include "data/catalogue.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace WorkTypeOps {

namespace {
const Catalogue::Unreferenced GradeRow{
    u"BWorkType"_s, u"BWTNO"_s, {{u"BEmployeeList"_s, u"BELWTNO"_s}}, InUse};
} // namespace

QStringList rateTypeTexts()
{
    return {u"每节固定金额"_s, u"每人固定金额"_s, u"按交费比例"_s};
}

QString rateTypeText(const QVariant &code)
{
    if (code.isNull())
        return {};
    bool ok = false;
    const int i = code.toString().toInt(&ok);
    const QStringList texts = rateTypeTexts();
    return ok && i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

QString rateUnit(int rateType)
{
    return rateType == ShareOfFee ? u"%"_s : u"元"_s;
}

Outcome save(TformDbMain &db, const QVariant &key, const WorkType &grade)
{
    if (grade.name.trimmed().isEmpty() || grade.rate.trimmed().isEmpty())
        return Outcome::refused(MissingNameOrRate);
    const auto rate = Money::parse(grade.rate);
    if (!rate || rate->isNegative())
        return Outcome::refused(MissingNameOrRate);
    if (!rate->isWithinLimit())
        return Outcome::refused(Money::outOfLimit());
    if (const QString tooLong = TextLimit::refusal(
            {{u"等级名称"_s, grade.name, TextLimit::Name}, {u"备注"_s, grade.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    if (grade.rateType < PerLesson || grade.rateType > ShareOfFee)
        return Outcome::refused(MissingRateType);

    Transaction tx(db);
    QVariant stored = key;
    if (!key.isValid()) {
        stored =
            db.scalar(u"insert into BWorkType (BWTName, BWTRate, BWTRateTyp, BWTMemo) values (?, ?, ?, ?) "
                      u"returning BWTNO"_s,
                      {grade.name, *rate, grade.rateType, grade.memo});
    } else if (db.exec(u"update BWorkType set BWTName = ?, BWTRate = ?, BWTRateTyp = ?, BWTMemo = ? "
                       u"where BWTNO = ?"_s,
                       {grade.name, *rate, grade.rateType, grade.memo, key}) == 0) {
        return Outcome::gone(GradeGone);
    }
    tx.commit();
    return Outcome::ok(stored);
}

Outcome canRemove(TformDbMain &db, const QVariant &key)
{
    return GradeRow.check(db, key);
}

Outcome remove(TformDbMain &db, const QVariant &key)
{
    return GradeRow.remove(db, key);
}

} // namespace WorkTypeOps
