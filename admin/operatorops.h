#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// Operators and their rights: what the operator screen and the password screen store.
namespace OperatorOps {

// The password a new operator starts with (the login screen's hint names it).
inline const QString DefaultPassword = QStringLiteral("1");

// One rights page: the letter of BOPRight<letter>, the page title and one caption per position.
struct RightsPage
{
    QChar letter;
    QString title;
    QStringList captions;
};

// The seven pages A ... G in the order of BOPRightA ... BOPRightG.
const std::array<RightsPage, TOperator::RightGroups> &rightsPages();

// The boxes of a page for a stored string: position n is ticked when character n is "1"; positions
// beyond the end of a short string are unticked.
QList<bool> readRights(const QString &rights, int positions);
// "1" per ticked box and "0" per other, in box order. Characters of kept beyond the page (written by
// other means) are carried over unchanged.
QString buildRights(const QList<bool> &ticks, const QString &kept = {});

inline const QString NameMissing = QStringLiteral("名称不能为空！  ");
inline const QString SuperUserMustBeEnabled = QStringLiteral("此用户为超级用户，必须选择启用。");
inline const QString NameTaken = QStringLiteral("此用操作员户名存在。");
inline const QString Deleted = QStringLiteral("此操作员已被其他用户删除。");

struct Operator
{
    int no = 0; // 0 adds a new operator
    QString name;
    QString memo;
    bool used = true;
    // The ticks of pages A ... G.
    std::array<QList<bool>, TOperator::RightGroups> rights;
};

// Adds or changes an operator in one transaction. Refuses an empty name, a name or remark beyond its
// TextLimit, disabling operator 1 and a name another operator holds, also when that operator is being
// stored by another workstation at the same moment. Operator 1 always keeps every right of page A. A new
// operator gets the default password. Done with the operator's number.
Outcome save(TformDbMain &db, const Operator &op);

// Refused (an information under "提示") for the super user and the built-in "admin" by its stored name;
// remove() checks again and deletes in one transaction.
Outcome canRemove(TformDbMain &db, const QVariant &no);
Outcome remove(TformDbMain &db, const QVariant &no);

// The logged-in operator (by number: his name may have been changed since he logged in) changes his own
// password: the old one must match exactly and the new one be typed twice alike (an empty new password
// is allowed) and hold at most TextLimit::Password characters. Refusals come under "提示".
Outcome changePassword(TformDbMain &db, int operatorNo, const QString &oldPassword,
                       const QString &newPassword, const QString &confirmation);

} // namespace OperatorOps
