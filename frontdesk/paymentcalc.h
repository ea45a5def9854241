#pragma once

#include "data/money.h"

#include <QString>
#include <array>

struct TIniRecord;

// The arithmetic of the payment dialog: the amount due after rounding-off, the amounts of the six
// payment kinds as their edits hold them, what is paid, the change, and the checks before settling.
// The dialog keeps one of these, feeds it every tick and keystroke and shows what it says.
class PaymentCalc
{
public:
    // In the order of their function keys F1 ... F7. Dibs (rounding-off) lowers the amount due; the
    // others pay it.
    enum Kind { Dibs, Card, Cash, Bank, Token, Free, Arrear };
    static constexpr int KindCount = 7;

    static inline const QString DibsTooLarge = QStringLiteral("请注意您抹零的金额范围!  ");
    static inline const QString CardShort = QStringLiteral("学员卡里余额不足!  ");
    static inline const QString PaidTooLittle = QStringLiteral("实付金额不能小于应收金额!  ");
    static inline const QString ChangeOverCash = QStringLiteral("找零金额不能大于现金金额!  ");
    static inline const QString CardFirst = QStringLiteral("对不起,请先使用卡内余额,重新确定记账额!  ");
    static inline const QString WrongPassword = QStringLiteral("输入的密码不对  ");

    // fullDue: the discounted total of the bill; cardBalance: the buyer's balance; walkIn: the buyer is
    // the walk-in customer, who has no card; dibsMax: the largest rounding-off allowed.
    PaymentCalc(Money fullDue, Money cardBalance, bool walkIn, Money dibsMax);

    // Card and on-account payments need a student's card.
    bool isUsable(Kind kind) const;
    // The function keys of card, signed bill and on account work only for a student.
    bool isKeyUsable(Kind kind) const;

    bool isTicked(Kind kind) const { return m_ticked[kind]; }
    // The edit's text; empty while the kind is not ticked.
    QString text(Kind kind) const { return m_text[kind]; }
    // The edit's amount; 0 when empty (or, which the entry filter prevents, not a number).
    Money amount(Kind kind) const;

    // Ticks the kind and prefills its edit (after any password was accepted). Returns the warning to
    // show, empty when none. A kind that is not usable stays unticked.
    QString tick(Kind kind);
    // Unticks the kind and empties its edit.
    void untick(Kind kind);
    // The operator typed text into the kind's edit. Returns the warning to show; the text may then have
    // been set back (read it with text()), as it is for an amount beyond Money::Limit.
    QString edit(Kind kind, const QString &text);

    Money fullDue() const { return m_fullDue; }
    Money cardBalance() const { return m_cardBalance; }
    // What the card can pay: its balance, nothing when it is in debt after on-account payments.
    Money cardAvailable() const { return m_cardBalance.isPositive() ? m_cardBalance : Money(); }
    bool isWalkIn() const { return m_walkIn; }
    // Sum of the payment edits (the rounding-off is no payment).
    Money paid() const;
    Money change() const { return paid() - m_currentDue; }
    // What is shown: "0.00" masks; the change shows 0.00 while no payment kind is ticked.
    QString dueText() const { return m_currentDue.format(2); }
    QString paidText() const { return paid().format(2); }
    QString changeText() const;
    // Cash the school keeps: cash tendered less the change, 0 without cash.
    Money cashKept() const;

    // The checks of confirming, in order; empty when the payment may be settled. Amounts, the amount due,
    // what is paid and the card's balance after it stay within Money::Limit.
    QString confirmRefusal() const;

    // The receipt: one line per non-zero amount (rounding-off, card, cash tendered, bank card, tokens,
    // signed bill, on account, change), each label, amount "0.00" and a carriage return.
    QString paymentText() const;
    // The balance left on the card after this payment (card and on-account amounts both come off it).
    Money balanceAfter() const;

    // Which password a kind asks for before it is ticked, by the settings: the label of the password
    // dialog, or empty when the kind asks for none. The card asks for the student's card password,
    // signed bills and on-account payments for the passwords kept in the settings.
    static QString passwordLabel(Kind kind, const TIniRecord &ini);
    // True when typed is the password the kind asks for (compared exactly). cardPassword is the
    // student's card password, used only for Card.
    static bool passwordAccepted(Kind kind, const QString &typed, const TIniRecord &ini,
                                 const QString &cardPassword);

private:
    bool anyPaymentTicked() const;
    Money stillDue() const { return m_currentDue - paid(); }
    QString checkDibs();

    Money m_fullDue;
    Money m_currentDue;
    Money m_cardBalance;
    bool m_walkIn;
    Money m_dibsMax;
    std::array<bool, KindCount> m_ticked{};
    std::array<QString, KindCount> m_text;
};
