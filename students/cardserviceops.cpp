#include "cardserviceops.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "students/cardnumber.h"

using namespace Qt::StringLiterals;

namespace CardServiceOps {

Criteria forRetrieval(const QString &cardNo, const QString &idCard)
{
    return {cardNo.trimmed(), idCard.trimmed(), std::nullopt};
}

Criteria forChange(const QString &cardNo, const QString &oldPassword)
{
    return {cardNo.trimmed(), std::nullopt, oldPassword.trimmed()};
}

std::optional<Criteria> forCard(const QString &cardNo, const QString &idCard, const QString &password)
{
    const QString card = cardNo.trimmed(), id = idCard.trimmed();
    if (card.isEmpty() && id.isEmpty())
        return std::nullopt;
    Criteria c;
    if (!card.isEmpty())
        c.cardNo = card;
    if (!id.isEmpty())
        c.idCard = id;
    c.password = password.trimmed();
    return c;
}

QList<Member> lookup(TformDbMain &db, const Criteria &criteria)
{
    QString sql = u"select BMLNO, BMLCardNO, BMLName, BMLpassword, BMLUse from BMemberList"
                  u" where BMLNO <> 1 and BMLNotDel = 1"_s;
    QVariantList params;
    if (criteria.cardNo) {
        sql += u" and BMLCardNO = ?"_s;
        params << *criteria.cardNo;
    }
    if (criteria.idCard) {
        sql += u" and coalesce(BMLIDCard, '') = ?"_s;
        params << *criteria.idCard;
    }
    if (criteria.password) {
        sql += u" and coalesce(BMLpassword, '') = ?"_s;
        params << *criteria.password;
    }
    sql += u" order by BMLNO"_s;
    QList<Member> found;
    for (const QSqlRecord &r : db.rows(sql, params))
        found.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(),
                      r.value(3).toString(), r.value(4).toInt() == 1});
    return found;
}

namespace {

// The verified row is changed only while it is still a listed student.
const QString StillListed = u" where BMLNO = ? and BMLNO <> 1 and BMLNotDel = 1"_s;

} // namespace

Outcome changePassword(TformDbMain &db, qint64 student, const QString &newPassword,
                       const QString &confirmation)
{
    if (newPassword.trimmed() != confirmation.trimmed())
        return Outcome::refused(TextPasswordsDiffer, SystemCaption, Outcome::Icon::Information);
    if (const QString tooLong =
            TextLimit::refusal({{u"新密码"_s, newPassword.trimmed(), TextLimit::Password}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong, SystemCaption, Outcome::Icon::Information);
    Transaction tx(db);
    if (db.exec(u"update BMemberList set BMLpassword = ?"_s + StillListed,
                {newPassword.trimmed(), student}) != 1)
        return Outcome::refused(TextWrong, SystemCaption, Outcome::Icon::Information);
    tx.commit();
    return Outcome::ok();
}

Outcome setLost(TformDbMain &db, qint64 student, bool lost)
{
    Transaction tx(db);
    if (db.exec(u"update BMemberList set BMLUse = ?"_s + StillListed, {lost ? 0 : 1, student}) != 1)
        return Outcome::refused(TextWrong, CaptionHint, Outcome::Icon::Information);
    tx.commit();
    return Outcome::ok();
}

Outcome replaceCard(TformDbMain &db, qint64 student, const QString &newCardNo)
{
    const QString number = newCardNo.trimmed();
    if (number.isEmpty())
        return Outcome::refused(TextNewCardMissing, SystemCaption, Outcome::Icon::Information);
    if (const QString tooLong = TextLimit::refusal({{u"新卡号"_s, number, TextLimit::Code}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong, SystemCaption, Outcome::Icon::Information);
    try {
        Transaction tx(db);
        if (CardNumber::taken(db, number))
            return Outcome::refused(TextCardUsed);
        if (db.exec(u"update BMemberList set BMLCardNO = ?"_s + StillListed, {number, student}) != 1)
            return Outcome::refused(TextWrong, CaptionHint, Outcome::Icon::Information);
        tx.commit();
    } catch (const DbError &) {
        if (CardNumber::takenAfterFailure(db, number, student))
            return Outcome::refused(TextCardUsed);
        throw;
    }
    return Outcome::ok();
}

} // namespace CardServiceOps
