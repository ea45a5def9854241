#pragma once

#include "cards/cardops.h"
#include "data/outcome.h"

#include "data/money.h"
#include "data/reserved.h"

#include <QString>
#include <optional>

class TformDbMain;

// The open bill of the front desk and its lines: who buys, goods, public classes and small classes,
// quantities, discounts, consultants and the running totals. Every function that writes runs its
// statements in one transaction (joining the caller's when there is one), refuses with the warning the
// operator is shown, and throws DbError when the database fails; nothing is left half done.
namespace CashOps {

inline constexpr qint64 WalkInCustomer = Reserved::WalkInStudent;
inline constexpr qint64 NoConsultant = Reserved::NoStaff;
inline constexpr int MaxQuantity = 1000;

inline const QString SwipeCard = QStringLiteral("请刷卡。  ");
inline const QString CardNotFound = QStringLiteral("没有此卡或者您的卡处于没启用的状态!  ");
inline const QString ChooseBuyerFirst = QStringLiteral("请先选择消费学员!  ");
inline const QString NothingBought = QStringLiteral("没有任何消费!  ");
inline const QString BillNotSettled = QStringLiteral("此帐单还没结算,请选择收银或者撤消！  ");
inline const QString ConfirmCancel = QStringLiteral("确定要撤消此业务帐单吗?   ");
inline const QString NoCourseToPrint = QStringLiteral("没有要打印的课程!  ");
// The bill was settled or removed meanwhile (from another workstation, or as abandoned).
inline const QString BillGone = QStringLiteral("此帐单已不存在或已经结算,请重新开单!  ");
inline const QString LineGone = QStringLiteral("此项目已不存在,请刷新后重试!  ");
inline const QString ItemGone = QStringLiteral("此商品或课程已不存在!  ");
inline const QString CourseBegun = QStringLiteral("此课程已经开课,不能再报名!  ");
inline const QString BadDiscount = QStringLiteral("折扣必须是数字(例如 100 或 85.5),请重新输入!  ");
inline const QString BadQuantity = QStringLiteral("数量必须是1到1000之间的整数,请重新输入!  ");

// The bill being worked on and the rates its new lines start with.
struct Bill
{
    QString no; // CCMNO; empty: no bill open
    qint64 member = 0;
    Money goodsRate = Money::fromInt(100);
    Money serviceRate = Money::fromInt(100);
    bool isOpen() const { return !no.isEmpty(); }
};

// Operations that change a line are done with the line's key.

// Removes the bills nobody will finish, with their lines and bookings: those this operator left open,
// and any left open from an earlier day, unless a till is still working on one (tills of one shared
// login included). Open bills of other operators from today are sales in progress on other
// workstations and stay. Small-class lessons that only those bookings used go too.
// Returns the number of bills removed.
int removeAbandonedBills(TformDbMain &db, const QString &operatorName);

// Opens a new bill for buyer, numbered inside the transaction that stores it, and records the operator
// on it (settlement writes the operator again). The till holds the bill's lock until it settles,
// cancels or leaves the bill (or its program ends).
Bill openBill(TformDbMain &db, const CardOps::Card &buyer, const QString &operatorName);
// The name of the lock a till holds on the bill it works on.
QString billLock(const QString &billNo);
// The till stops working on the bill; an open bill left so is removed by the next clean-up.
void leaveBill(TformDbMain &db, const Bill &bill);

// A goods line: quantity 1 at the item's price and the bill's goods rate, no consultant.
Outcome addGoodsLine(TformDbMain &db, const Bill &bill, qint64 goods);
// A public-class line: every lesson of the course at the bill's course rate, and one booking per live
// session of the course at the discounted lesson price.
Outcome addPublicCourseLine(TformDbMain &db, const Bill &bill, qint64 course);
// A small-class line: no lessons yet (they are booked one by one), amount 0.
Outcome addSmallCourseLine(TformDbMain &db, const Bill &bill, qint64 course);

Outcome deleteGoodsLine(TformDbMain &db, const Bill &bill, qint64 line);
// Deletes a course line with its bookings; for a small class also the lessons of its course that no
// booking uses any more.
Outcome deleteCourseLine(TformDbMain &db, const Bill &bill, qint64 line);

// quantity and discount are the texts of their boxes; an empty box or one that holds no number is
// refused and nothing changes. The consultant's commission follows the new amount.
Outcome changeGoodsQuantity(TformDbMain &db, const Bill &bill, qint64 line, const QString &quantity);
Outcome changeGoodsDiscount(TformDbMain &db, const Bill &bill, qint64 line, const QString &discount);
// employee NoConsultant takes the consultant off (and the commission with it).
Outcome setGoodsConsultant(TformDbMain &db, const Bill &bill, qint64 line, qint64 employee);
// A course line's discount; its bookings take the new lesson price.
Outcome changeCourseDiscount(TformDbMain &db, const Bill &bill, qint64 line, const QString &discount);

// Deletes the open bill with all its lines and bookings, and every small-class lesson no booking uses.
Outcome cancelBill(TformDbMain &db, const Bill &bill);

// quantity × price × discount / 100, exact to four places.
Money lineAmount(qint64 quantity, Money price, Money discount);
// The same, or nothing when it lies beyond the bound on amounts (an absurd discount rate, say).
std::optional<Money> boundedLineAmount(qint64 quantity, Money price, Money discount);
// The consultant's commission of a goods line: rate percent of the line amount when the item's kind is
// "%", otherwise rate yuan per item; to the fen.
Money goodsCommission(const QString &rateKind, Money rate, qint64 quantity, Money lineAmount);
// A discount rate as typed: a plain non-negative number; nothing for empty or other text.
std::optional<Money> parseDiscount(const QString &text);

// The running totals of a bill, read from its lines.
struct Totals
{
    Money goods;      // goods before discounts
    Money service;    // courses before discounts
    Money discounted; // every line after its discount: the amount due
    Money gross() const { return goods + service; }
    Money discount() const { return gross() - discounted; }
    // The totals to the fen, as the operator sees them and pays them: a line discount may leave
    // fractions of a fen that nobody can hand over.
    Totals rounded() const { return {goods.roundTo(2), service.roundTo(2), discounted.roundTo(2)}; }
};
Totals readTotals(TformDbMain &db, const QString &billNo);

} // namespace CashOps
