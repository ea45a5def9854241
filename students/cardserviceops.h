#pragma once

#include "data/outcome.h"

#include <QList>
#include <QString>
#include <optional>

class TformDbMain;

// The counter services on a student card: retrieving and changing its password, reporting it lost (a
// lost card is a disabled card) and cancelling that, and moving the student to a new card number.
namespace CardServiceOps {

inline const QString CaptionHint = QStringLiteral("提示");

inline const QString TextWrong = QStringLiteral("您输入的信息有错误！  ");
inline const QString TextSeveral = QStringLiteral("您输入的信息,可能存在多张卡号,请确定卡号再试！  ");
inline const QString TextPasswordsDiffer = QStringLiteral("您输入的两次密码不一致！  ");
inline const QString TextPasswordChanged = QStringLiteral("密码修改成功！  ");
inline const QString TextDone = QStringLiteral("操作成功！  ");
inline const QString TextNewCardMissing = QStringLiteral("请输入新卡号！  ");
inline const QString TextCardUsed = QStringLiteral("此卡号已被使用，请重新输入。");
inline const QString TextReplaced = QStringLiteral("修改成功！  ");

// A student row as the pages show and change it.
struct Member
{
    qint64 no = 0;
    QString cardNo;
    QString name;
    QString password;
    bool enabled = true;
};

// What a page identifies the card by; a criterion left out is not compared. Texts are compared trimmed,
// and a stored NULL counts as empty.
struct Criteria
{
    std::optional<QString> cardNo;
    std::optional<QString> idCard;
    std::optional<QString> password;
};

// Password retrieval: card and identity number, both always (an empty box matches only an empty one).
Criteria forRetrieval(const QString &cardNo, const QString &idCard);
// Password change: card number and old password, both always.
Criteria forChange(const QString &cardNo, const QString &oldPassword);
// Loss and replacement: the card number and/or the identity number, whichever is filled, and always the
// password; none when both are empty.
std::optional<Criteria> forCard(const QString &cardNo, const QString &idCard, const QString &password);

// The student rows that match, never the walk-in customer nor a removed card. Throws DbError.
QList<Member> lookup(TformDbMain &db, const Criteria &criteria);

// The screen tells the operator of a success itself; a refusal carries its caption and icon.

// The verified student's password becomes the trimmed new one (empty allowed, at most
// TextLimit::Password characters) when it was typed twice alike. Throws DbError.
Outcome changePassword(TformDbMain &db, qint64 student, const QString &newPassword,
                       const QString &confirmation);
// Disables (lost) or enables the verified student's card. Throws DbError.
Outcome setLost(TformDbMain &db, qint64 student, bool lost);
// Gives the verified student the trimmed new card number (at most TextLimit::Code characters); balance,
// grade, history and the enabled flag stay as they are. A number held by any row (the student's own current
// one included, also one stored by another workstation a moment ago) is refused. Throws DbError.
Outcome replaceCard(TformDbMain &db, qint64 student, const QString &newCardNo);

} // namespace CardServiceOps
