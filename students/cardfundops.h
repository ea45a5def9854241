#pragma once

#include "data/outcome.h"

#include "data/money.h"

#include <QString>
#include <optional>

class TformDbMain;

// Money into and out of a student card: one journal row in CMemberFund and one relative change of the
// card's balance, together.
namespace CardFundOps {

enum class Direction { Recharge, Withdraw };

inline const QString TextNoCard = QStringLiteral("没有此卡号，或者此卡处于禁用状态！  ");
inline const QString TextShortOfMoney = QStringLiteral("取款失败,取出金额超过卡内余额！  ");

// What differs between the two screens.
struct Texts
{
    QString caption;   // window title
    QString page;      // tab
    QString amount;    // label of the amount box
    QString kind;      // label of the payment kind
    QString memo;      // label of the remark
    QString refusal;   // no card or no positive amount
    QString question;  // after saving: print the slip?
    QString slipTitle; // Title of the slip
};
const Texts &texts(Direction direction);

// A card that may move money: enabled, not deleted, not the walk-in customer.
struct Card
{
    qint64 no = 0;
    QString name;
    Money balance;
};
// Throws DbError.
std::optional<Card> findCard(TformDbMain &db, const QString &cardNo);

// The new balance shown while the amount is typed; an empty amount counts as 0; none for text that is
// no amount.
std::optional<Money> newBalance(Direction direction, Money balance, const QString &amountText);

struct Movement
{
    Direction direction = Direction::Recharge;
    qint64 student = 0; // the verified card's BMLNO
    QString cardNo;     // as verified
    QString amount;     // as typed
    QString kind;       // "现金" or "银行卡"
    QString memo;
    QString operatorName;
};

// Done with the amount moved and the balance around it, or refused with the warning to show.
struct Moved : Outcome
{
    Money amount;
    Money before; // the stored balance just before this movement
    Money after;  // the stored balance right after it
};

// Refuses (writing nothing) without a verified card, an amount that is not a positive number, an amount
// beyond Money::Limit, a remark beyond TextLimit::Memo, a card that was disabled or removed meanwhile, a
// withdrawal beyond the stored balance, and a recharge that would carry the balance beyond Money::Limit.
// Throws DbError; nothing is written then.
Moved apply(TformDbMain &db, const Movement &movement);

} // namespace CardFundOps
