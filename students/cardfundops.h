#pragma once

#include "cards/cardops.h"
#include "data/outcome.h"

#include "data/money.h"

#include <QString>
#include <optional>

class TformDbMain;

// The card screens' recharge and withdrawal: what they show, and the checks of what was typed before the
// card's owner (CardOps) moves the money.
namespace CardFundOps {

enum class Direction { Recharge, Withdraw };

inline const QString &TextNoCard = CardOps::NoCard;
inline const QString &TextShortOfMoney = CardOps::ShortOfMoney;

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
