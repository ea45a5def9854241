#include "cardfundops.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace CardFundOps {

const Texts &texts(Direction direction)
{
    static const Texts recharge{u"学员充值"_s,
                                u"充值"_s,
                                u"存入金额:"_s,
                                u"存入方式:"_s,
                                u"充值备注:"_s,
                                u"充值失败,卡号不能为空、金额不能为0！  "_s,
                                u"充值成功,是否需要打印小票?   "_s,
                                u"学员卡充值"_s};
    static const Texts withdraw{u"学员卡取款"_s,
                                u"取款"_s,
                                u"取出金额:"_s,
                                u"取款方式:"_s,
                                u"取款备注:"_s,
                                u"取款失败,卡号不能为空、金额不能为0！  "_s,
                                u"取款成功,是否需要打印小票?   "_s,
                                u"学员卡取款"_s};
    return direction == Direction::Withdraw ? withdraw : recharge;
}

std::optional<Money> newBalance(Direction direction, Money balance, const QString &amountText)
{
    Money amount;
    if (!amountText.trimmed().isEmpty()) {
        const std::optional<Money> parsed = Money::parse(amountText);
        if (!parsed)
            return std::nullopt;
        amount = *parsed;
    }
    try {
        return direction == Direction::Withdraw ? balance - amount : balance + amount;
    } catch (const std::overflow_error &) {
        return std::nullopt; // a balance beyond what an amount can hold
    }
}

namespace {

Moved move(TformDbMain &db, const Movement &m);

} // namespace

Moved apply(TformDbMain &db, const Movement &m)
{
    try {
        // As one action: a card another workstation is changing is waited for with the busy cursor.
        return db.action([&] { return move(db, m); });
    } catch (const std::overflow_error &) {
        // A stored balance beyond any amount; the transaction was rolled back on the way out.
        Moved out;
        out.refusal = Money::outOfLimit();
        return out;
    }
}

namespace {

Moved move(TformDbMain &db, const Movement &m)
{
    Moved out;
    const TypedAmount typed = Money::typed(m.amount);
    const std::optional<Money> amount = typed.amount;
    // A movement of nothing is no movement: "0.00" and "0." are refused as well as "0".
    if (m.cardNo.trimmed().isEmpty() || m.student == 0 || m.amount.trimmed().isEmpty() ||
        (amount && amount->isZero())) {
        out.refusal = texts(m.direction).refusal;
        return out;
    }
    if (!amount) {
        out.refusal = typed.refusal == Money::outOfLimit()
                          ? typed.refusal
                          : (m.direction == Direction::Withdraw ? u"取款失败,"_s : u"充值失败,"_s) +
                                typed.refusal + u"！  "_s;
        return out;
    }
    out.refusal = TextLimit::refusal({{u"备注"_s, m.memo, TextLimit::Memo}});
    if (!out.refusal.isEmpty())
        return out;
    const bool withdraw = m.direction == Direction::Withdraw;
    Transaction tx(db);
    const CardOps::Movement movement{m.student, *amount, m.kind, m.memo, m.operatorName};
    const CardOps::Moved changed =
        withdraw ? CardOps::withdraw(db, movement) : CardOps::recharge(db, movement);
    if (!changed.done) {
        out.refusal = changed.refusal;
        return out;
    }
    out.after = changed.after;
    out.before = withdraw ? out.after + *amount : out.after - *amount;
    out.amount = *amount;
    tx.commit();
    out.done = true;
    return out;
}

} // namespace

} // namespace CardFundOps
