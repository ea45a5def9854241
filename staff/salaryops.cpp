#include "salaryops.h"

#include "data/catalogue.h"
#include "data/reserved.h"
#include "data/textlimit.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace SalaryOps {

Outcome saveItem(TformDbMain &db, const QVariant &key, const QString &name, const QString &memo)
{
    if (name.trimmed().isEmpty())
        return Outcome::refused(MissingItemName);
    if (const QString tooLong =
            TextLimit::refusal({{u"项目名称"_s, name, TextLimit::Name}, {u"备注"_s, memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);

    Transaction tx(db);
    QVariant stored = key;
    if (!key.isValid()) {
        stored = db.scalar(u"insert into BSalaryType (BSTName, BSTMemo) values (?, ?) returning BSTNO"_s,
                           {name, memo});
    } else if (db.exec(u"update BSalaryType set BSTName = ?, BSTMemo = ? where BSTNO = ?"_s,
                       {name, memo, key}) == 0) {
        return Outcome::gone(ItemGone);
    }
    tx.commit();
    return Outcome::ok(stored);
}

Outcome saveEntry(TformDbMain &db, const QVariant &key, const Entry &entry, const QString &operatorName)
{
    auto refused = [](const QString &text) { return Outcome::refused(text, EntryCaption); };
    const bool noAmount = entry.amount.trimmed().isEmpty();
    const bool noEmployee = entry.employee <= 0;
    if (noAmount || noEmployee)
        return refused(noAmount && noEmployee ? MissingAmountAndEmployee
                       : noAmount             ? MissingAmount
                                              : MissingEmployee);
    // The box keeps one leading minus, but a pasted "5-3" or a lone "-" must not reach the table.
    const TypedAmount typed = Money::typed(entry.amount, Money::Sign::Any);
    const std::optional<Money> amount = typed.amount;
    if (!amount)
        return refused(typed.refusal == Money::notANumber() ? AmountNotANumber : typed.refusal);
    if (const QString tooLong = TextLimit::refusal(
            {{u"工资类别"_s, entry.type, TextLimit::Name}, {u"备注"_s, entry.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return refused(tooLong);

    Transaction tx(db);
    // The employee may have left or been deleted since he was picked. An edited entry may keep naming
    // someone who left since; a newly chosen one must be employed.
    bool keepsEmployee = false;
    if (key.isValid()) {
        const QList<QSqlRecord> stored = db.rows(u"select CSLELNO from CSalaryList where CSLNO = ?"_s, {key});
        if (stored.isEmpty())
            return refused(EntryGone);
        keepsEmployee = stored.first().value(0).toLongLong() == entry.employee;
    }
    const QString check =
        keepsEmployee
            ? u"select count(*) from BEmployeeList where BELNO = ? and BELNO <> ?"_s
            : u"select count(*) from BEmployeeList where BELNO = ? and BELNO <> ? and BELStay = 1"_s;
    if (db.scalar(check, {entry.employee, Reserved::NoStaff}).toLongLong() == 0)
        return refused(EmployeeGone);

    const QVariantList values{entry.type, *amount, entry.employee, entry.date, entry.memo, operatorName};
    QVariant stored = key;
    if (!key.isValid()) {
        stored =
            db.scalar(u"insert into CSalaryList (CSLType, CSLCash, CSLELNO, CSLDate, CSLMemo, CSLOPName) "
                      u"values (?, ?, ?, ?, ?, ?) returning CSLNO"_s,
                      values);
    } else {
        db.exec(u"update CSalaryList set CSLType = ?, CSLCash = ?, CSLELNO = ?, CSLDate = ?, CSLMemo = ?, "
                u"CSLOPName = ? where CSLNO = ?"_s,
                values + QVariantList{key});
    }
    tx.commit();
    return Outcome::ok(stored);
}

SqlStatement entries(const QDate &first, const QDate &last, const QString &employeeName)
{
    SqlStatement st;
    st.sql = u"select CSalaryList.*, BEmployeeList.BELName from CSalaryList"
             u" left join BEmployeeList on BEmployeeList.BELNO = CSalaryList.CSLELNO"
             u" where CSLDate >= ? and CSLDate < ?"_s;
    st.params = {first, last.addDays(1)};
    // Namesakes are all listed: the name is no key.
    if (!employeeName.isEmpty()) {
        st.sql += u" and CSLELNO in (select BELNO from BEmployeeList where BELName = ?)"_s;
        st.params << employeeName;
    }
    st.sql += u" order by CSLDate, CSLNO"_s;
    return st;
}

std::optional<QDate> monthStart(const QString &year, const QString &month)
{
    static const QRegularExpression fourDigits(u"^[1-9][0-9]{3}$"_s);
    static const QRegularExpression monthDigits(u"^[0-9]{1,2}$"_s);
    const QString y = year.trimmed();
    const QString m = month.trimmed();
    if (!fourDigits.match(y).hasMatch() || !monthDigits.match(m).hasMatch())
        return std::nullopt;
    const int mm = m.toInt();
    if (mm < 1 || mm > 12)
        return std::nullopt;
    return QDate(y.toInt(), mm, 1);
}

qint64 monthRowCount(TformDbMain &db, const QDate &first)
{
    return db
        .scalar(u"select count(*) from CSalarySave where CSSYear = ? and CSSMonth = ?"_s,
                {first.year(), first.month()})
        .toLongLong();
}

Money basicPay(Money laborage, const QDate &outDate, const QDate &first, const QDate &next)
{
    if (!outDate.isValid() || outDate >= next)
        return laborage;
    // Days from the 1st up to and including the out-date; an employed record with an earlier out-date
    // earns nothing rather than a negative amount.
    const qint64 days = std::max<qint64>(0, first.daysTo(outDate) + 1);
    return (laborage * days).div(first.daysTo(next)).roundTo(2);
}

Outcome generateMonth(TformDbMain &db, const QString &year, const QString &month)
{
    const std::optional<QDate> start = monthStart(year, month);
    if (!start)
        return Outcome::refused(BadMonth);
    const QDate first = *start;
    const QDate next = first.addMonths(1);

    struct Pay
    {
        Money goods;
        Money teaching;
        Money fines;
        Money other;
    };

    return db.action([&] {
        Transaction tx(db);
        // Two workstations generating the same month would otherwise both delete, then both insert.
        db.serialise(u"csalarysave:%1-%2"_s.arg(first.year()).arg(first.month()));
        db.exec(u"delete from CSalarySave where CSSYear = ? and CSSMonth = ?"_s,
                {first.year(), first.month()});

        // Every source over the same half-open month, one grouped statement each: a moment at 00:00:00
        // on the 1st belongs to the new month only.
        QHash<qint64, Pay> pay;
        auto add = [&](const QString &sql, Money Pay::*part) {
            for (const QSqlRecord &r : db.rows(sql, {first, next}))
                pay[r.value(0).toLongLong()].*part += Money::fromVariant(r.value(1));
        };
        add(u"select CCGELNO, sum(CCGRate) from CCashGoods where CCGEnd = 1 and CCGDate >= ? and CCGDate < ?"
            u" group by CCGELNO"_s,
            &Pay::goods);
        add(u"select BSCELNO, sum(BSCRate) from BServiceCompose where BSCDutyTime >= ? and BSCDutyTime < ?"
            u" group by BSCELNO"_s,
            &Pay::teaching);
        add(u"select BSCELNO, sum(BSCAmerce) from BServiceCompose where BSCDate >= ? and BSCDate < ?"
            u" group by BSCELNO"_s,
            &Pay::fines);
        add(u"select DDRELNO, sum(DDRAmerce) from DDutyRegister where DDRDate >= ? and DDRDate < ?"
            u" group by DDRELNO"_s,
            &Pay::fines);
        add(u"select CSLELNO, sum(CSLCash) from CSalaryList where CSLDate >= ? and CSLDate < ?"
            u" group by CSLELNO"_s,
            &Pay::other);

        // Employed, or left on or after the 1st; not hired only after the month.
        const QList<QSqlRecord> staff =
            db.rows(u"select BELNO, BELLaborage, BELOutDate from BEmployeeList where BELNO <> ?"
                    u" and (BELStay = 1 or (BELStay = 0 and BELOutDate >= ?))"
                    u" and (BELInDate is null or BELInDate < ?) order by BELNO"_s,
                    {Reserved::NoStaff, first, next});
        for (const QSqlRecord &e : staff) {
            const qint64 no = e.value(0).toLongLong();
            const Pay p = pay.value(no);
            db.exec(u"insert into CSalarySave (CSSELNO, CSSYear, CSSMonth, CSSBasic, CSSRateGoods,"
                    u" CSSRateService, CSSAmerce, CSSOther) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {no, first.year(), first.month(),
                     basicPay(Money::fromVariant(e.value(1)), readDate(e.value(2)), first, next), p.goods,
                     p.teaching, p.fines, p.other});
        }
        tx.commit();
        return Outcome::ok(qint64(staff.size()));
    });
}

SqlStatement monthlySalaries(const QString &namePart, const QString &year, const QString &month)
{
    SqlStatement st;
    st.sql = u"select CSalarySave.*, (coalesce(CSSBasic, 0) + coalesce(CSSRateGoods, 0)"
             u" + coalesce(CSSRateService, 0) - coalesce(CSSAmerce, 0) + coalesce(CSSOther, 0)) as CSSSum,"
             u" BEmployeeList.BELCode, BEmployeeList.BELName from CSalarySave"
             u" inner join BEmployeeList on CSalarySave.CSSELNO = BEmployeeList.BELNO where 1 = 1"_s;
    appendContains(st, u"BELName"_s, namePart);
    // The boxes take digits only; anything else matches no row.
    auto number = [](const QString &text) {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok ? n : -1;
    };
    if (!year.trimmed().isEmpty()) {
        st.sql += u" and CSSYear = ?"_s;
        st.params << number(year.trimmed());
    }
    if (!month.trimmed().isEmpty()) {
        st.sql += u" and CSSMonth = ?"_s;
        st.params << number(month.trimmed());
    }
    st.sql += u" order by CSSYear, CSSMonth, BELCode"_s;
    return st;
}

Outcome deleteItem(TformDbMain &db, const QVariant &key)
{
    return Catalogue::removeRow(db, u"BSalaryType"_s, u"BSTNO"_s, key);
}

Outcome deleteEntry(TformDbMain &db, const QVariant &key)
{
    return Catalogue::removeRow(db, u"CSalaryList"_s, u"CSLNO"_s, key);
}

} // namespace SalaryOps
