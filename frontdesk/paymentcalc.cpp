#include "paymentcalc.h"

#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace {

// The fraction of a yuan dropped, not rounded.
Money wholeYuan(Money amount)
{
    return Money::fromUnits(amount.units() - amount.units() % Money::Scale);
}

} // namespace

PaymentCalc::PaymentCalc(Money fullDue, Money cardBalance, bool walkIn, Money dibsMax)
    : m_fullDue(fullDue), m_currentDue(fullDue), m_cardBalance(cardBalance), m_walkIn(walkIn),
      m_dibsMax(dibsMax)
{}

bool PaymentCalc::isUsable(Kind kind) const
{
    return !(m_walkIn && (kind == Card || kind == Arrear));
}

bool PaymentCalc::isKeyUsable(Kind kind) const
{
    return !(m_walkIn && (kind == Card || kind == Free || kind == Arrear));
}

Money PaymentCalc::amount(Kind kind) const
{
    if (!m_ticked[kind])
        return {};
    return Money::parse(m_text[kind]).value_or(Money());
}

Money PaymentCalc::paid() const
{
    Money sum;
    for (int k = Card; k < KindCount; ++k)
        sum += amount(Kind(k));
    return sum;
}

bool PaymentCalc::anyPaymentTicked() const
{
    for (int k = Card; k < KindCount; ++k)
        if (m_ticked[k])
            return true;
    return false;
}

QString PaymentCalc::changeText() const
{
    return anyPaymentTicked() ? change().format(2) : u"0.00"_s;
}

QString PaymentCalc::tick(Kind kind)
{
    if (!isUsable(kind) || m_ticked[kind])
        return {};
    m_ticked[kind] = true;
    m_text[kind].clear();
    if (kind == Dibs) {
        m_currentDue = wholeYuan(m_fullDue);
        m_text[kind] = (m_fullDue - m_currentDue).format(2);
        return checkDibs();
    }
    const Money remaining = stillDue();
    if (kind == Card) {
        if (remaining.isNegative())
            m_text[kind] = u"0.00"_s;
        else if (cardAvailable() >= remaining)
            m_text[kind] = remaining.format(2);
        else
            m_text[kind] = cardAvailable().format(2);
        return {};
    }
    m_text[kind] = remaining.isPositive() ? remaining.format(2) : u"0"_s;
    return {};
}

void PaymentCalc::untick(Kind kind)
{
    m_ticked[kind] = false;
    m_text[kind].clear();
    if (kind == Dibs)
        m_currentDue = m_fullDue;
}

QString PaymentCalc::edit(Kind kind, const QString &text)
{
    if (!m_ticked[kind])
        return {};
    // An amount beyond the limit is not taken; the edit keeps what it held.
    if (const std::optional<Money> typed = Money::parse(text); typed && !typed->isWithinLimit())
        return Money::outOfLimit();
    // Paid to the fen: a finer amount is not taken either.
    if (const TypedAmount typed = Money::typed(text); typed.refusal == Money::finerThanFen())
        return typed.refusal;
    m_text[kind] = text;
    if (kind == Dibs)
        return checkDibs();
    // A card in debt is set back to 0, not to its negative balance, which would pay money onto it.
    if (kind == Card && amount(Card) > cardAvailable()) {
        m_text[kind] = cardAvailable().format(2);
        return CardShort;
    }
    return {};
}

QString PaymentCalc::checkDibs()
{
    if (m_text[Dibs].trimmed().isEmpty()) {
        m_currentDue = m_fullDue;
        return {};
    }
    const Money dibs = amount(Dibs);
    if (dibs > m_dibsMax) {
        m_currentDue = m_fullDue;
        m_text[Dibs] = u"0.00"_s;
        return DibsTooLarge;
    }
    m_currentDue = m_fullDue - dibs;
    return {};
}

Money PaymentCalc::cashKept() const
{
    const Money cash = amount(Cash);
    if (cash.isZero())
        return {};
    const Money c = change();
    return c.isPositive() ? cash - c : cash;
}

QString PaymentCalc::confirmRefusal() const
{
    // Each amount is checked before they are added up.
    for (int k = 0; k < KindCount; ++k)
        if (!amount(Kind(k)).isWithinLimit())
            return Money::outOfLimit();
    if (!m_fullDue.isWithinLimit() || !paid().isWithinLimit() || !balanceAfter().isWithinLimit())
        return Money::outOfLimit();
    if (paid() < m_currentDue)
        return PaidTooLittle;
    // Change comes out of the cash drawer only.
    if (change() > amount(Cash))
        return ChangeOverCash;
    if (!amount(Arrear).isZero() && m_cardBalance > amount(Card))
        return CardFirst;
    if (amount(Card) > cardAvailable() || amount(Card).isNegative())
        return CardShort;
    return {};
}

QString PaymentCalc::paymentText() const
{
    const std::pair<QString, Money> lines[] = {
        {u"抹零　　："_s, amount(Dibs)},   {u"学员卡　："_s, amount(Card)},  {u"现金　　："_s, amount(Cash)},
        {u"银行卡　："_s, amount(Bank)},   {u"代币券　："_s, amount(Token)}, {u"签单　　："_s, amount(Free)},
        {u"记帐　　："_s, amount(Arrear)}, {u"找零　　："_s, change()},
    };
    QString out;
    for (const auto &[label, value] : lines)
        if (!value.isZero())
            out += label + value.format(2) + u'\r';
    return out;
}

Money PaymentCalc::balanceAfter() const
{
    return m_cardBalance - amount(Card) - amount(Arrear);
}

QString PaymentCalc::passwordLabel(Kind kind, const TIniRecord &ini)
{
    switch (kind) {
    case Card:
        return ini.CardPayPass == 1 ? u"请输入学员卡密码:"_s : QString();
    case Free:
        return ini.FreePayPass == 1 ? u"请输入签单密码:"_s : QString();
    case Arrear:
        return ini.ArrearPayPass == 1 ? u"请输入记帐密码:"_s : QString();
    default:
        return {};
    }
}

bool PaymentCalc::passwordAccepted(Kind kind, const QString &typed, const TIniRecord &ini,
                                   const QString &cardPassword)
{
    switch (kind) {
    case Card:
        return typed == cardPassword;
    case Free:
        return typed == ini.FreePayPassWord;
    case Arrear:
        return typed == ini.ArrearPayPassWord;
    default:
        return true;
    }
}
