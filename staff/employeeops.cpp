#include "employeeops.h"

#include "data/catalogue.h"
#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <QMetaType>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace EmployeeOps {

namespace {

// Every table that records work of an employee, with the column that names him.
const QList<TformDbMain::Reference> WorkTables{
    {u"BServiceCompose"_s, u"BSCELNO"_s},
    {u"CSalaryList"_s, u"CSLELNO"_s},
    {u"CSalarySave"_s, u"CSSELNO"_s},
    {u"CRunningExpenses"_s, u"CREELNO"_s},
    {u"DDutyRegister"_s, u"DDRELNO"_s},
    {u"GStockMain"_s, u"GSMELNO"_s},
    {u"GUse"_s, u"GUSELNO"_s},
    {u"BEmployeeTime"_s, u"BETELNO"_s},
    {u"CCashGoods"_s, u"CCGELNO"_s},
};

QVariant dateOrNone(const QDate &date)
{
    return date.isValid() ? date : noDate();
}

} // namespace

QDate noDate()
{
    return QDate(9999, 12, 30);
}

Employee Employee::fresh(const QDate &today)
{
    Employee e;
    e.sex = u"男"_s;
    e.birthday = noDate();
    e.inDate = today;
    e.outDate = noDate();
    e.laborage = u"0"_s;
    return e;
}

OutDate outDateAfterClick(bool stay, const QDate &today)
{
    return stay ? OutDate{noDate(), false} : OutDate{today, true};
}

Outcome save(TformDbMain &db, const QVariant &key, const Employee &e, const QList<int> &specialities)
{
    if (e.name.trimmed().isEmpty() || e.laborage.trimmed().isEmpty())
        return Outcome::refused(MissingNameOrSalary);
    const TypedAmount typed = Money::typed(e.laborage);
    const std::optional<Money> laborage = typed.amount;
    if (!laborage)
        return Outcome::refused(u"基本工资"_s + typed.refusal);
    using TextLimit::Field;
    if (const QString tooLong = TextLimit::refusal({Field{u"员工工号"_s, e.code, TextLimit::Code},
                                                    {u"员工姓名"_s, e.name, TextLimit::Name},
                                                    {u"身份证号"_s, e.idCard, TextLimit::Code},
                                                    {u"联系电话"_s, e.phone, TextLimit::Phone},
                                                    {u"字首拼音"_s, e.spelling, TextLimit::Name},
                                                    {u"联系地址"_s, e.address, TextLimit::Address},
                                                    {u"简介"_s, e.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);

    const QVariant photo =
        e.photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(e.photo);
    const QVariantList values{e.code,
                              e.name,
                              e.sex,
                              dateOrNone(e.birthday),
                              e.idCard,
                              dateOrNone(e.inDate),
                              e.stay ? QVariant(noDate()) : dateOrNone(e.outDate),
                              *laborage,
                              e.phone,
                              e.address,
                              e.spelling.toUpper(),
                              e.memo,
                              photo,
                              e.workType,
                              e.stay ? 1 : 0,
                              e.office ? 1 : 0};

    Transaction tx(db);
    QVariant stored = key;
    if (!key.isValid()) {
        stored = db.scalar(u"insert into BEmployeeList (BELCode, BELName, BELSex, BELBirthday, BELIDCard, "
                           u"BELInDate, BELOutDate, BELLaborage, BELPhoneCode, BELAddress, BELSpelling, "
                           u"BELMemo, BELPhoto, BELWTNO, BELStay, BELOffice) "
                           u"values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning BELNO"_s,
                           values);
    } else {
        QVariantList params = values;
        params << key;
        const int changed = db.exec(u"update BEmployeeList set BELCode = ?, BELName = ?, BELSex = ?, "
                                    u"BELBirthday = ?, BELIDCard = ?, BELInDate = ?, BELOutDate = ?, "
                                    u"BELLaborage = ?, BELPhoneCode = ?, BELAddress = ?, BELSpelling = ?, "
                                    u"BELMemo = ?, BELPhoto = ?, BELWTNO = ?, BELStay = ?, BELOffice = ? "
                                    u"where BELNO = ?"_s,
                                    params);
        // Another workstation deleted him meanwhile; his specialities must not come back without him.
        if (changed == 0)
            return Outcome::gone(EmployeeGone);
    }

    QList<int> types = specialities;
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    db.exec(u"delete from BEmployeeServiceType where BESELNO = ?"_s, {stored});
    for (int type : std::as_const(types))
        db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (?, ?)"_s, {stored, type});
    tx.commit();
    return Outcome::ok(stored);
}

QList<int> specialities(TformDbMain &db, const QVariant &key)
{
    QList<int> out;
    for (const QSqlRecord &r :
         db.rows(u"select distinct BESSTNO from BEmployeeServiceType where BESELNO = ? order by BESSTNO"_s,
                 {key}))
        out << r.value(0).toInt();
    return out;
}

QByteArray photo(TformDbMain &db, const QVariant &key)
{
    return db.scalar(u"select BELPhoto from BEmployeeList where BELNO = ?"_s, {key}).toByteArray();
}

qint64 workRecordCount(TformDbMain &db, const QVariant &key)
{
    return db.countReferences(key, WorkTables);
}

Outcome canRemove(TformDbMain &db, const QVariant &key)
{
    return workRecordCount(db, key) > 0 ? Outcome::refused(HasWorkRecords) : Outcome::ok();
}

Outcome remove(TformDbMain &db, const QVariant &key)
{
    return Catalogue::removeChecked(
        db, [&] { return canRemove(db, key); },
        [&] {
            db.exec(u"delete from BEmployeeList where BELNO = ?"_s, {key});
            db.exec(u"delete from BEmployeeServiceType where BESELNO = ?"_s, {key});
        });
}

SqlStatement list()
{
    return {u"select BELNO, BELCode, BELName, BELSpelling, BELSex, BELBirthday, BELIDCard, BELPhoneCode, "
            u"BELAddress, BELInDate, BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage, BELMemo "
            u"from BEmployeeList where BELNO <> ? order by BELNO"_s,
            {Reserved::NoStaff}};
}

SqlStatement staffPickList(const QString &courseType)
{
    const QString type = courseType.trimmed();
    if (type.isEmpty())
        return {u"select BELNO, BELCode, BELName, BELSpelling, BELWTNO from BEmployeeList"
                " where BELStay = 1 and BELNO > 1 order by BELCode"_s,
                {}};
    bool ok = false;
    const qlonglong number = type.toLongLong(&ok);
    // Course type keys are positive. One row per link: a teacher linked to the type twice shows twice.
    return {u"select BELNO, BELCode, BELName, BELSpelling, BELWTNO from BEmployeeList, BEmployeeServiceType"
            " where BELStay = 1 and BELNO = BESELNO and BESSTNO = ? and BELNO > 1 order by BELCode"_s,
            {ok ? number : -1}};
}

SqlStatement officeStaffPickList()
{
    return {u"select BELNO, BELCode, BELName, BELSpelling, BELWTNO from BEmployeeList"
            " where BELStay = 1 and BELOffice = 1 and BELNO > 1 order by BELCode"_s,
            {}};
}

} // namespace EmployeeOps
