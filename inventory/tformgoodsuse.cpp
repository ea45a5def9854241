#include "tformgoodsuse.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "inventory/receivingops.h"
#include "staff/employeeops.h"
#include "ui/decimalfilter.h"
#include "ui/maxlength.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace ReceivingOps;

TformGoodsUse::TformGoodsUse(QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formGoodsUse"_s);
    setWindowTitle(u"商品消耗"_s);
    hideTab(TabSheet1);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"商品消耗登记"_s);
    PageControl1->setCurrentWidget(TabSheet2);

    QWidget *box = TabSheet2;
    edtCP = named<QLineEdit>(u"edtCP"_s, box);
    btnSPMC = namedButton(u"btnSPMC"_s, u"…"_s, box);
    GUSAmount = named<QLineEdit>(u"GUSAmount"_s, box);
    DecimalFilter::attach(GUSAmount, DecimalFilter::Kind::Number);
    edtYG = named<QLineEdit>(u"edtYG"_s, box);
    Button1 = namedButton(u"Button1"_s, u"…"_s, box);
    GUSDate = namedDate(u"GUSDate"_s, box);
    // Kept as plain text: nothing reads formatting back.
    GUSMemo = named<QPlainTextEdit>(u"GUSMemo"_s, box);
    setMaxLength(GUSMemo, TextLimit::Memo);
    auto *form = new QFormLayout(box);
    form->addRow(u"商品名称:"_s, pickedBox(edtCP, btnSPMC));
    form->addRow(u"数    量:"_s, GUSAmount);
    form->addRow(u"领取员工:"_s, pickedBox(edtYG, Button1));
    form->addRow(u"领取日期:"_s, GUSDate);
    form->addRow(u"备    注:"_s, GUSMemo);
    resize(420, 330);

    connect(btnSPMC, &QPushButton::clicked, this, &TformGoodsUse::btnSPMCClick);
    connect(Button1, &QPushButton::clicked, this, &TformGoodsUse::Button1Click);
    connect(btnSave, &QPushButton::clicked, this, &TformGoodsUse::btnSaveClick);
    clearEntry();
}

void TformGoodsUse::btnSPMCClick()
{
    const auto r = TformCommList::pick(this, {.mode = PickerMode::Goods, .list = GoodsOps::goodsPickList()});
    if (!r || r->value(u"BGLNO"_s).toLongLong() == 0)
        return;
    m_goods = r->value(u"BGLNO"_s).toLongLong();
    edtCP->setText(r->value(u"BGLName"_s).toString());
}

void TformGoodsUse::Button1Click()
{
    const auto r =
        TformCommList::pick(this, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()});
    if (!r || r->value(u"BELNO"_s).toLongLong() == 0)
        return;
    m_employee = r->value(u"BELNO"_s).toLongLong();
    edtYG->setText(r->value(u"BELName"_s).toString());
}

void TformGoodsUse::btnSaveClick()
{
    Consumption c;
    if (!edtCP->text().isEmpty())
        c.goods = m_goods;
    c.amount = GUSAmount->text();
    if (!edtYG->text().isEmpty())
        c.employee = m_employee;
    c.date = GUSDate->date();
    c.memo = GUSMemo->toPlainText();
    c.operatorName = CurOperator.Name;
    const std::optional<Outcome> stored = Prompt::run(this, [&] { return storeConsumption(*m_db, c); });
    if (!stored || !stored->done)
        return;
    Prompt::information(this, ConsumptionCaption, ConsumptionStored);
    clearEntry();
}

void TformGoodsUse::clearEntry()
{
    m_goods.reset();
    m_employee.reset();
    edtCP->clear();
    edtYG->clear();
    GUSAmount->setText(u"1"_s);
    GUSDate->setDate(m_db ? m_db->today() : QDate::currentDate());
    GUSMemo->clear();
}
