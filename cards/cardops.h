#pragma once

#include "data/money.h"
#include "data/outcome.h"
#include "data/reserved.h"

#include <QDate>
#include <QString>
#include <optional>

class TformDbMain;
struct SqlStatement;

// The student's card: the one owner of its balance (BMemberList.BMLCash) and of its journal
// (CMemberFund). Recharges and withdrawals, the charge at the till, the refunds of attendance and of
// course withdrawal and their cancelling change a balance only here, each with its journal row, inside
// the caller's transaction: a refusal returns without committing, and the caller's guard rolls back what
// this and the rest of its action wrote. Every function that writes throws DbError.
namespace CardOps {

// A card that pays and takes lessons: enabled, the student not deleted, not the walk-in row.
inline const QString UsableCard = QStringLiteral("BMLUse = 1 and BMLNotDel = 1 and BMLNO <> 1");

inline const QString NoCard = QStringLiteral("没有此卡号，或者此卡处于禁用状态！  ");
inline const QString ShortOfMoney = QStringLiteral("取款失败,取出金额超过卡内余额！  ");
// The journal's type of a lesson's money given back, by attendance or by course withdrawal.
inline const QString LessonRefund = QStringLiteral("课程退款");
// The memo of a journal row taking back a lesson's share of a course withdrawal.
inline const QString WithdrawalUndone = QStringLiteral("取消退课");

// A student's card with the discount rates of the student's grade (full price without one).
struct Card
{
    qint64 no = 0; // BMLNO
    QString cardNo;
    QString name;
    QString grade; // BCTName
    Money balance;
    Money goodsRate = Money::fromInt(100);
    Money serviceRate = Money::fromInt(100);
    bool isWalkIn() const { return no == Reserved::WalkInStudent; }
};

// The students with a usable card, by card number, for the record picker.
SqlStatement pickList();

// A usable card by its number (blanks around it ignored) or by its student. Throws DbError.
std::optional<Card> find(TformDbMain &db, const QString &cardNo);
std::optional<Card> byStudent(TformDbMain &db, qint64 student);
// The walk-in customer: full price, no card.
Card walkIn(TformDbMain &db);

// A recharge or a withdrawal, as the card screens journal it.
struct Movement
{
    qint64 student = 0;
    Money amount; // positive
    QString kind; // CMFType: "现金" or "银行卡"
    QString memo;
    QString operatorName;
};
// Done with the balance after the movement.
struct Moved : Outcome
{
    Money after;
};
// Refused with NoCard unless the card is usable, with ShortOfMoney when a withdrawal exceeds the stored
// balance, and when the balance would leave Money::Limit.
Moved recharge(TformDbMain &db, const Movement &movement);
Moved withdraw(TformDbMain &db, const Movement &movement);

// The till's charge of a settled bill: the card pays card and takes arrear on account (below zero, but
// not beyond the limit); the day of the last purchase and the count of purchases go with it. The card
// amount only while the stored balance still holds it: another workstation may have spent it.
enum class Charge { Done, Short, BeyondLimit };
[[nodiscard]] Charge charge(TformDbMain &db, qint64 student, Money card, Money arrear, const QDate &day);

// A lesson registered as missed gives back refund (positive) with a journal row keyed by the booking.
// Refused when the balance would leave Money::Limit.
[[nodiscard]] Outcome refundLesson(TformDbMain &db, qint64 student, qint64 booking, Money refund,
                                   const QDate &day, const QString &operatorName, const QString &memo);
// The registration of a missed lesson is cancelled: its refund is taken back with the journal rows keyed by
// the booking. A lesson refunded by course withdrawal shares that withdrawal's one journal row: its refund
// is taken back with a journal row of its own (the negative amount, memo WithdrawalUndone), so that the
// card and its journal still agree.
void takeBackLesson(TformDbMain &db, qint64 student, qint64 booking, Money refund,
                    const QString &operatorName);
// A course withdrawal's refund (positive) onto a usable card, one journal row for all its lessons.
// Refused with NoCard, or when the balance would leave Money::Limit.
[[nodiscard]] Outcome refundWithdrawal(TformDbMain &db, qint64 student, Money refund, const QDate &day,
                                       const QString &operatorName, const QString &reason);

} // namespace CardOps
