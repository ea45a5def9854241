#pragma once

#include "frontdesk/cashops.h"
#include "frontdesk/paymentcalc.h"
#include "ui/tforminheritadd.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TformDbMain;

// What the cashier hands to the payment dialog.
struct PaymentBill
{
    QString billNo;
    qint64 member = 0;
    QString memberName;
    Money cardBalance;
    CashOps::Totals totals;
    bool isWalkIn() const { return member == CashOps::WalkInCustomer; }
};

// Settles the cashier's open bill: the amount due split over the payment kinds (F1 rounding-off,
// F2 card, F3 cash, F4 bank card, F5 tokens, F6 signed bill, F7 on account), change, the checks of
// confirming, settlement and the receipt. Accepted once the bill is settled; the cashier then starts
// afresh. "返回" leaves the bill open.
class TformPayment : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    TformPayment(const PaymentBill &bill, QWidget *parent = nullptr, TformDbMain *db = nullptr);

    const PaymentCalc &calc() const { return m_calc; }
    // True when the bill turned out to be settled or removed elsewhere; the cashier must start afresh.
    bool billGone() const { return m_billGone; }

private:
    using Kind = PaymentCalc::Kind;
    void kindClicked(Kind kind, bool checked);
    void kindEdited(Kind kind, const QString &text);
    bool passwordAccepted(Kind kind);
    void showKind(Kind kind);
    void showAmounts();
    void btnSaveClick();
    void printReceipt();

    TformDbMain *m_db;
    PaymentBill m_bill;
    PaymentCalc m_calc;
    bool m_billGone = false;

    QLabel *lblName;
    QLabel *lblBillNo;
    QLabel *lblCardCash;
    QLabel *lblGoods;
    QLabel *lblService;
    QLabel *lblSum;
    QLabel *lblDiscount;
    QLabel *lblSubtotal;
    QLabel *lblYFJE;
    QLabel *lblSFJE;
    QLabel *lblZLJE;
    std::array<QCheckBox *, PaymentCalc::KindCount> m_boxes{};
    std::array<QLineEdit *, PaymentCalc::KindCount> m_edits{};
    QPlainTextEdit *CCMMemo;
};
