#include "tformmebcardfund.h"

#include "cards/cardops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/decimalfilter.h"
#include "ui/prompt.h"
#include "ui/report.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CardFundOps;

TformMebCardFund::TformMebCardFund(Direction direction, QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_direction(direction), m_db(db ? db : TformDbMain::instance())
{
    const Texts &t = texts(direction);
    setWindowTitle(t.caption);
    hideTab(TabSheet1);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), t.page);
    PageControl1->setCurrentWidget(TabSheet2);

    QWidget *box = TabSheet2;
    edtKH = new QLineEdit(box);
    edtKH->setObjectName(u"edtKH"_s);
    edtKH->setMaxLength(TextLimit::Code);
    btnYZ = new QPushButton(u"验 证"_s, box);
    btnYZ->setObjectName(u"btnYZ"_s);
    btnYZ->setAutoDefault(false);
    BMLName = new QLabel(box);
    BMLName->setObjectName(u"BMLName"_s);
    labCash = new QLabel(box);
    labCash->setObjectName(u"labCash"_s);
    labCashNew = new QLabel(box);
    labCashNew->setObjectName(u"labCashNew"_s);
    CMFCash = new QLineEdit(box);
    CMFCash->setObjectName(u"CMFCash"_s);
    DecimalFilter::attach(CMFCash);
    CMFType = new QComboBox(box);
    CMFType->setObjectName(u"CMFType"_s);
    CMFType->addItems({u"现金"_s, u"银行卡"_s});
    CMFMemo = new QLineEdit(box);
    CMFMemo->setObjectName(u"CMFMemo"_s);
    CMFMemo->setMaxLength(TextLimit::Memo);
    CMFMLNO = new QLineEdit(box);
    CMFMLNO->setObjectName(u"CMFMLNO"_s);
    CMFMLNO->hide();

    auto *g = new QGridLayout;
    int row = 0;
    auto add = [&](const QString &text, QWidget *w) {
        g->addWidget(new QLabel(text, box), row, 0);
        g->addWidget(w, row++, 1);
    };
    g->addWidget(new QLabel(u"刷    卡:"_s, box), row, 0);
    g->addWidget(edtKH, row, 1);
    g->addWidget(btnYZ, row++, 2);
    add(u"会员姓名:"_s, BMLName);
    add(u"卡内余额:"_s, labCash);
    add(t.amount, CMFCash);
    add(u"新 余 额:"_s, labCashNew);
    add(t.kind, CMFType);
    add(t.memo, CMFMemo);
    g->setColumnStretch(1, 1);
    auto *page = new QVBoxLayout(TabSheet2);
    page->addLayout(g);
    page->addStretch(1);
    resize(420, 330);

    connect(btnYZ, &QPushButton::clicked, this, &TformMebCardFund::btnYZClick);
    connect(edtKH, &QLineEdit::returnPressed, this, &TformMebCardFund::btnYZClick);
    connect(edtKH, &QLineEdit::textEdited, this, &TformMebCardFund::edtKHEdited);
    connect(CMFCash, &QLineEdit::textChanged, this, &TformMebCardFund::CMFCashChange);
    connect(btnSave, &QPushButton::clicked, this, &TformMebCardFund::btnSaveClick);
    resetCard();
}

void TformMebCardFund::showEvent(QShowEvent *event)
{
    TformInheritAdd::showEvent(event);
    edtKH->setFocus();
}

void TformMebCardFund::btnYZClick()
{
    m_cardNo = edtKH->text().trimmed();
    std::optional<CardOps::Card> card;
    if (!Prompt::run(this, [&] {
            if (!m_cardNo.isEmpty())
                card = CardOps::find(*m_db, m_cardNo);
        }))
        return;
    if (!card) {
        Prompt::warning(this, SystemCaption, TextNoCard);
        btnSave->setEnabled(false);
        m_cardNo.clear();
        edtKH->clear();
        CMFMLNO->clear();
        edtKH->setFocus();
        return;
    }
    m_balance = card->balance;
    BMLName->setText(card->name);
    labCash->setText(m_balance.format(2));
    CMFMLNO->setText(QString::number(card->no));
    CMFCashChange();
    btnSave->setEnabled(true);
    CMFCash->setFocus();
    CMFCash->selectAll();
}

// Another number typed over a verified one is a new customer: it must be verified again.
void TformMebCardFund::edtKHEdited()
{
    if (CMFMLNO->text().isEmpty())
        return;
    const QString typed = edtKH->text();
    resetCard();
    edtKH->setText(typed);
}

void TformMebCardFund::CMFCashChange()
{
    const std::optional<Money> shown = newBalance(m_direction, m_balance, CMFCash->text());
    labCashNew->setText(shown ? shown->format(2) : QString());
}

void TformMebCardFund::btnSaveClick()
{
    Movement m;
    m.direction = m_direction;
    m.student = CMFMLNO->text().toLongLong();
    m.cardNo = edtKH->text().trimmed().isEmpty() ? QString() : m_cardNo;
    m.amount = CMFCash->text();
    m.kind = CMFType->currentText();
    m.memo = CMFMemo->text();
    m.operatorName = CurOperator.Name;
    const std::optional<Moved> done = Prompt::run(this, [&] { return apply(*m_db, m); });
    if (!done || !done->done)
        return;
    if (Prompt::question(this, SystemCaption, texts(m_direction).question))
        printSlip(*done, m.cardNo, m.kind);
    resetCard();
    edtKH->setFocus();
}

// The balances printed are the stored ones around this movement, read in its transaction.
void TformMebCardFund::printSlip(const Moved &done, const QString &cardNo, const QString &kind)
{
    Report::Variables vars{{u"Title"_s, texts(m_direction).slipTitle},
                           {u"keren"_s, cardNo},
                           {u"admin"_s, CurOperator.Name},
                           {u"Cash"_s, done.before.format(2)},
                           {u"CMFCash"_s, done.amount.format(2)},
                           {u"CashNew"_s, done.after.format(2)},
                           {u"CMFType"_s, kind}};
    Report::previewBand(this, u"CongZhi.rmf"_s, nullptr, vars);
}

void TformMebCardFund::resetCard()
{
    btnSave->setEnabled(false);
    m_cardNo.clear();
    m_balance = Money();
    edtKH->clear();
    CMFMLNO->clear();
    CMFMemo->clear();
    BMLName->setText(u"无"_s);
    labCash->setText(Money().format(2));
    CMFCash->setText(u"0"_s);
    labCashNew->setText(Money().format(2));
}
