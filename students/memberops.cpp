#include "memberops.h"

#include "data/reserved.h"
#include "data/tformdbmain.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace MemberOps {

namespace {

// A student the register shows: listed, and not the walk-in customer.
const QString Listed = u"BMLNotDel = 1 and BMLNO <> "_s + QString::number(Reserved::WalkInStudent);

} // namespace

SqlStatement list(const QString &card, const QString &namePart, State state)
{
    SqlStatement st{
        u"select m.BMLNO, m.BMLCardNO, m.BMLName, t.BCTName, m.BMLSex, m.BMLCash, m.BMLUse,"
        u" m.BMLBirthday, m.BMLBeginDate, m.BMLEndDate, m.BMLAddress, m.BMLPhoneCode, m.BMLIDCard,"
        u" m.BMLTimes, m.BMLMemo from BMemberList m inner join BCardType t on m.BMLCTNO = t.BCTNO"
        u" where "_s +
            Listed,
        {}};
    if (!card.isEmpty()) {
        st.sql += u" and m.BMLCardNO = ?"_s;
        st.params << card;
    }
    if (!namePart.isEmpty()) {
        st.sql += u" and lower(m.BMLName) like ? escape '\\'"_s;
        st.params << containsPattern(namePart.toLower());
    }
    if (state == State::Enabled)
        st.sql += u" and m.BMLUse = 1"_s;
    else if (state == State::Disabled)
        st.sql += u" and m.BMLUse = 0"_s;
    st.sql += u" order by m.BMLCardNO, m.BMLNO"_s;
    return st;
}

std::optional<Details> read(TformDbMain &db, qint64 no)
{
    const QList<QSqlRecord> rows = db.rows(
        u"select BMLNO, BMLCardNO, BMLName, BMLSpelling, BMLSex, BMLBirthday, BMLIDCard, BMLPhoneCode,"
        u" BMLAddress, BMLMemo, BMLCTNO, BMLUse, BMLCash, BMLBeginDate, BMLEndDate, BMLTimes, BMPhoto,"
        u" BMMinZu, BMZhiDao, BMMuDi, BMFQXM, BMFQDW, BMFQDH, BMMQXM, BMMQDW, BMMQDH, BMXXJL, BMYSJL, BMXW"
        u" from BMemberList where BMLNO = ? and "_s +
            Listed,
        {no});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    auto text = [&r](const QString &field) { return r.value(field).toString(); };
    Details d;
    d.no = r.value(u"BMLNO"_s).toLongLong();
    d.cardNo = text(u"BMLCardNO"_s);
    RegistrationOps::Student &s = d.student;
    s.name = text(u"BMLName"_s);
    s.spelling = text(u"BMLSpelling"_s);
    s.sex = text(u"BMLSex"_s);
    if (!r.isNull(u"BMLBirthday"_s))
        s.birthday = readDate(r.value(u"BMLBirthday"_s));
    s.idCard = text(u"BMLIDCard"_s);
    s.phone = text(u"BMLPhoneCode"_s);
    s.address = text(u"BMLAddress"_s);
    s.memo = text(u"BMLMemo"_s);
    s.grade = r.value(u"BMLCTNO"_s).toLongLong();
    s.photo = r.value(u"BMPhoto"_s).toByteArray();
    s.minZu = text(u"BMMinZu"_s);
    s.zhiDao = text(u"BMZhiDao"_s);
    s.muDi = text(u"BMMuDi"_s);
    s.fatherName = text(u"BMFQXM"_s);
    s.fatherEmployer = text(u"BMFQDW"_s);
    s.fatherPhone = text(u"BMFQDH"_s);
    s.motherName = text(u"BMMQXM"_s);
    s.motherEmployer = text(u"BMMQDW"_s);
    s.motherPhone = text(u"BMMQDH"_s);
    s.studyRecord = text(u"BMXXJL"_s);
    s.artRecord = text(u"BMYSJL"_s);
    s.parentsWish = text(u"BMXW"_s);
    d.use = r.value(u"BMLUse"_s).toInt() == 1;
    d.balance = Money::fromVariant(r.value(u"BMLCash"_s));
    const QDate begin = readDate(r.value(u"BMLBeginDate"_s));
    const QDate end = readDate(r.value(u"BMLEndDate"_s));
    d.beginDate = begin.isValid() ? dbDate(begin) : QString();
    d.endDate = end.isValid() ? dbDate(end) : QString();
    d.times = text(u"BMLTimes"_s);
    return d;
}

Outcome save(TformDbMain &db, const Edit &e)
{
    const RegistrationOps::Student &s = e.student;
    if (s.name.trimmed().isEmpty() || s.grade == 0)
        return Outcome::refused(RegistrationOps::TextIncomplete);
    // The card number and password are not edited here.
    RegistrationOps::Student checked = s;
    checked.cardNo.clear();
    checked.password.clear();
    const QString tooLong = RegistrationOps::tooLong(checked);
    if (!tooLong.isEmpty())
        return Outcome::refused(tooLong);

    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : RegistrationOps::studentColumns(s)) {
        sets << column + u" = ?"_s;
        values << value;
    }
    // Written only when changed here: a card reported lost at another workstation meanwhile stays
    // disabled, and a stored photo is not re-encoded at every save.
    if (e.use) {
        sets << u"BMLUse = ?"_s;
        values << (*e.use ? 1 : 0);
    }
    if (e.newPhoto) {
        sets << u"BMPhoto = ?"_s;
        values << (s.photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(s.photo));
    }
    values << e.no;
    const int changed = db.action([&] {
        Transaction tx(db);
        const int n = db.exec(
            u"update BMemberList set "_s + sets.join(u", "_s) + u" where BMLNO = ? and "_s + Listed, values);
        if (n == 1)
            tx.commit();
        return n;
    });
    return changed == 1 ? Outcome::ok(e.no) : Outcome::refused(TextChanged);
}

Outcome switchUse(TformDbMain &db, qint64 no, bool enabled)
{
    const int changed = db.action([&] {
        Transaction tx(db);
        const int n =
            db.exec(u"update BMemberList set BMLUse = ? where BMLNO = ? and BMLUse = ? and "_s + Listed,
                    {enabled ? 0 : 1, no, enabled ? 1 : 0});
        if (n == 1)
            tx.commit();
        return n;
    });
    return changed == 1 ? Outcome::ok(no) : Outcome::refused(TextChanged);
}

} // namespace MemberOps
