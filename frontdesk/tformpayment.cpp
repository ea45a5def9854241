#include "tformpayment.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/settlementops.h"
#include "frontdesk/tformpaypass.h"
#include "ui/decimalfilter.h"
#include "ui/elidedlabel.h"
#include "ui/gridlook.h"
#include "ui/maxlength.h"
#include "ui/prompt.h"
#include "ui/report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct KindLook
{
    const char16_t *box;
    const char16_t *caption;
    const char16_t *edit;
    Qt::Key key;
};

// In the order of PaymentCalc::Kind.
const KindLook Looks[PaymentCalc::KindCount] = {
    {u"chkDibs", u" 抹  零", u"CCMDibs", Qt::Key_F1},
    {u"chkCardPay", u" 学员卡", u"CCMCardPay", Qt::Key_F2},
    {u"chkCashPay", u" 现  金", u"CCMCashPay", Qt::Key_F3},
    {u"chkBankPay", u" 银行卡", u"CCMBankPay", Qt::Key_F4},
    {u"chkTokenPay", u" 代币券", u"CCMTokenPay", Qt::Key_F5},
    {u"chkFree", u" 签  单", u"CCMFree", Qt::Key_F6},
    {u"chkArrear", u" 记  帐", u"CCMArrear", Qt::Key_F7},
};

QLabel *valueLabel(const QString &name, QWidget *parent, QLabel *l = nullptr)
{
    if (!l)
        l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

QLabel *bigLabel(const QString &name, QWidget *parent)
{
    QLabel *l = valueLabel(name, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(u"color: #b00000"_s);
    return l;
}

} // namespace

TformPayment::TformPayment(const PaymentBill &bill, QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance()), m_bill(bill),
      m_calc(bill.totals.discounted, bill.cardBalance, bill.isWalkIn(), IniRecord.DibsMax)
{
    setObjectName(u"formPayment"_s);
    setWindowTitle(u"收银"_s);
    hideTab(TabSheet1);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"前台收银"_s);
    PageControl1->setCurrentWidget(TabSheet2);
    btnSave->setDefault(true);

    auto *info = new QGroupBox(TabSheet2);
    auto *grid = new QGridLayout(info);
    auto addValue = [&](int row, int col, const QString &title, QLabel *value, const QString &unit) {
        grid->addWidget(new QLabel(title, info), row, col * 3);
        grid->addWidget(value, row, col * 3 + 1);
        grid->addWidget(new QLabel(unit, info), row, col * 3 + 2);
    };
    // A long name must not push the figures beside it out of line.
    lblName = valueLabel(u"lblName"_s, info, new ElidedLabel({}, info));
    lblBillNo = valueLabel(u"lblBillNo"_s, info);
    lblCardCash = valueLabel(u"lblCardCash"_s, info);
    lblGoods = valueLabel(u"lblGoods"_s, info);
    lblService = valueLabel(u"lblService"_s, info);
    lblSum = valueLabel(u"lblSum"_s, info);
    lblDiscount = valueLabel(u"lblDiscount"_s, info);
    lblSubtotal = valueLabel(u"lblSubtotal"_s, info);
    addValue(0, 0, u"会员姓名:"_s, lblName, {});
    addValue(0, 1, u"帐 单 号:"_s, lblBillNo, {});
    addValue(1, 0, u"卡内余额:"_s, lblCardCash, u"元"_s);
    addValue(1, 1, u"消费总额:"_s, lblSum, u"元"_s);
    addValue(2, 0, u"商品价格:"_s, lblGoods, u"元"_s);
    addValue(2, 1, u"优惠价格:"_s, lblDiscount, u"元"_s);
    addValue(3, 0, u"课程价格:"_s, lblService, u"元"_s);
    addValue(3, 1, u"折后总额:"_s, lblSubtotal, u"元"_s);

    auto *dues = new QGroupBox(TabSheet2);
    auto *duesGrid = new QGridLayout(dues);
    lblYFJE = bigLabel(u"lblYFJE"_s, dues);
    lblSFJE = bigLabel(u"lblSFJE"_s, dues);
    lblZLJE = bigLabel(u"lblZLJE"_s, dues);
    int row = 0;
    for (auto [title, value] : {std::pair{u"应收金额: ￥"_s, lblYFJE}, std::pair{u"实付金额: ￥"_s, lblSFJE},
                                std::pair{u"找零金额: ￥"_s, lblZLJE}}) {
        duesGrid->addWidget(new QLabel(title, dues), row, 0);
        duesGrid->addWidget(value, row++, 1);
    }

    auto *kinds = new QGroupBox(TabSheet2);
    auto *kindsGrid = new QGridLayout(kinds);
    for (int k = 0; k < PaymentCalc::KindCount; ++k) {
        const KindLook &look = Looks[k];
        auto *box = new QCheckBox(QString::fromUtf16(look.caption), kinds);
        box->setObjectName(QString::fromUtf16(look.box));
        auto *edit = new QLineEdit(kinds);
        edit->setObjectName(QString::fromUtf16(look.edit));
        edit->setEnabled(false);
        edit->setAlignment(Qt::AlignRight);
        DecimalFilter::attach(edit);
        kindsGrid->addWidget(new QLabel(u"F%1"_s.arg(k + 1), kinds), k, 0);
        kindsGrid->addWidget(box, k, 1);
        kindsGrid->addWidget(edit, k, 2);
        m_boxes[k] = box;
        m_edits[k] = edit;
        const Kind kind = Kind(k);
        box->setEnabled(m_calc.isUsable(kind));
        connect(box, &QCheckBox::clicked, this, [this, kind](bool checked) { kindClicked(kind, checked); });
        connect(edit, &QLineEdit::textEdited, this, [this, kind](const QString &t) { kindEdited(kind, t); });
        // Wherever the focus is: an amount box keeps the key release to itself.
        auto *key = new QShortcut(QKeySequence(look.key), this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, kind] {
            if (m_calc.isKeyUsable(kind) && m_boxes[kind]->isEnabled())
                m_boxes[kind]->click();
        });
    }

    CCMMemo = new QPlainTextEdit(TabSheet2);
    CCMMemo->setObjectName(u"CCMMemo"_s);
    setMaxLength(CCMMemo, TextLimit::Memo);
    CCMMemo->setMaximumHeight(60);

    auto *right = new QVBoxLayout;
    right->addWidget(kinds);
    auto *left = new QVBoxLayout;
    left->addWidget(info);
    left->addWidget(dues);
    left->addWidget(new QLabel(u"帐单备注:"_s, TabSheet2));
    left->addWidget(CCMMemo);
    auto *page = new QHBoxLayout(TabSheet2);
    page->addLayout(left, 3);
    page->addLayout(right, 2);
    resize(760, 460);

    lblName->setText(bill.memberName);
    lblBillNo->setText(bill.billNo);
    lblCardCash->setText(bill.cardBalance.format(2));
    lblGoods->setText(bill.totals.goods.format(2));
    lblService->setText(bill.totals.service.format(2));
    lblSum->setText(bill.totals.gross().format(2));
    lblDiscount->setText(bill.totals.discount().format(2));
    lblSubtotal->setText(bill.totals.discounted.format(2));
    showAmounts();

    connect(btnSave, &QPushButton::clicked, this, &TformPayment::btnSaveClick);
}

void TformPayment::kindClicked(Kind kind, bool checked)
{
    QString warning;
    if (!checked) {
        m_calc.untick(kind);
    } else if (!passwordAccepted(kind)) {
        m_boxes[kind]->setChecked(false);
        return;
    } else {
        warning = m_calc.tick(kind);
    }
    showKind(kind);
    showAmounts();
    if (checked) {
        m_edits[kind]->setFocus();
        m_edits[kind]->selectAll();
    }
    if (!warning.isEmpty())
        Prompt::warning(this, SystemCaption, warning);
}

bool TformPayment::passwordAccepted(Kind kind)
{
    const QString label = PaymentCalc::passwordLabel(kind, IniRecord);
    if (label.isEmpty())
        return true;
    const std::optional<QString> typed = TformPayPass::ask(this, label);
    if (!typed)
        return false;
    QString cardPassword;
    if (kind == Kind::Card) {
        if (!Prompt::run(this, [&] {
                cardPassword =
                    m_db->LookupValue(u"BMemberList"_s, u"BMLpassword"_s, u"BMLNO"_s, m_bill.member, false);
            }))
            return false;
    }
    if (PaymentCalc::passwordAccepted(kind, *typed, IniRecord, cardPassword))
        return true;
    Prompt::warning(this, SystemCaption, PaymentCalc::WrongPassword);
    return false;
}

void TformPayment::kindEdited(Kind kind, const QString &text)
{
    const QString warning = m_calc.edit(kind, text);
    if (m_calc.text(kind) != text)
        m_edits[kind]->setText(m_calc.text(kind));
    showAmounts();
    if (!warning.isEmpty())
        Prompt::warning(this, SystemCaption, warning);
}

void TformPayment::showKind(Kind kind)
{
    m_boxes[kind]->setChecked(m_calc.isTicked(kind));
    m_edits[kind]->setEnabled(m_calc.isTicked(kind));
    m_edits[kind]->setText(m_calc.text(kind));
}

void TformPayment::showAmounts()
{
    lblYFJE->setText(m_calc.dueText());
    lblSFJE->setText(m_calc.paidText());
    lblZLJE->setText(m_calc.changeText());
}

void TformPayment::btnSaveClick()
{
    // Settlement checks the payment first and refuses with the same warnings.
    const auto out = Prompt::run(this, [&] {
        return SettlementOps::settle(
            *m_db, {m_bill.billNo, m_bill.member, CCMMemo->toPlainText(), CurOperator.Name}, m_calc);
    });
    if (!out)
        return;
    if (!out->done) {
        if (out->refusal == CashOps::BillGone) {
            m_billGone = true;
            reject();
        }
        return;
    }
    if (Prompt::question(this, SystemCaption, u"收银完毕,是否需要打印小票?   "_s, true,
                         Prompt::Icon::Warning))
        printReceipt();
    accept();
}

void TformPayment::printReceipt()
{
    GridModel items;
    // The template names its fields by the header texts.
    items.setColumns(
        {{u"XM"_s, u"XM"_s}, {u"SL"_s, u"SL"_s}, {u"DJ"_s, u"DJ"_s}, {u"ZK"_s, u"ZK"_s}, {u"XJ"_s, u"XJ"_s}});
    if (!Prompt::run(this, [&] { items.setRecords(SettlementOps::receiptItems(*m_db, m_bill.billNo)); }))
        return;
    Report::Variables vars = Report::standardVariables();
    QString guest = m_bill.memberName;
    if (!m_bill.isWalkIn())
        guest += u"(卡内余额:"_s + m_calc.balanceAfter().format(2) + u"元)"_s;
    vars.insert(u"keren"_s, guest);
    vars.insert(u"admin"_s, CurOperator.Name);
    vars.insert(u"ZHJE"_s, m_calc.fullDue().format(2));
    vars.insert(u"FK"_s, m_calc.paymentText());
    Report::previewBand(this, u"Payment.rmf"_s, &items, vars);
}
