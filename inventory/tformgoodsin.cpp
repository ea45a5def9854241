#include "tformgoodsin.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "staff/employeeops.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReceivingOps;

TformGoodsIn::TformGoodsIn(QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formGoodsIn"_s);
    setWindowTitle(u"商品进货入库"_s);
    hideTab(TabSheet2);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), u"入库单填写"_s);
    GroupBox1->setTitle(u"入库资料"_s);
    GroupBox2->setTitle(u"入库商品列表"_s);

    QWidget *box = GroupBox1;
    GSMInvoice = named<QLineEdit>(u"GSMInvoice"_s, box);
    GSMInvoice->setMaxLength(TextLimit::Code);
    YG = named<QLineEdit>(u"YG"_s, box);
    btnYG = namedButton(u"btnYG"_s, u"…"_s, box);
    GSMDate = namedDate(u"GSMDate"_s, box);
    GYS = named<QLineEdit>(u"GYS"_s, box);
    btnGYS = namedButton(u"btnGYS"_s, u"…"_s, box);
    GSMMemo = named<QLineEdit>(u"GSMMemo"_s, box);
    GSMMemo->setMaxLength(TextLimit::Memo);
    GSMSum = named<QLineEdit>(u"GSMSum"_s, box);
    GSMSum->setReadOnly(true);
    GSMSum->setToolTip(u"此栏为自动计算"_s);
    auto *sum = new QHBoxLayout;
    sum->addWidget(GSMSum, 1);
    sum->addWidget(new QLabel(u"元"_s, box));
    auto *header = new QFormLayout(box);
    header->addRow(u"收 据 号:"_s, GSMInvoice);
    header->addRow(u"进货员工:"_s, pickedBox(YG, btnYG));
    header->addRow(u"进货时间:"_s, GSMDate);
    header->addRow(u"供 应 商:"_s, pickedBox(GYS, btnGYS));
    header->addRow(u"备    注:"_s, GSMMemo);
    header->addRow(u"合计金额:"_s, sum);

    box = GroupBox2;
    CP = named<QLineEdit>(u"CP"_s, box);
    btnCP = namedButton(u"btnCP"_s, u"…"_s, box);
    GSDPrice = named<QLineEdit>(u"GSDPrice"_s, box);
    DecimalFilter::attach(GSDPrice);
    GSDAmount = named<QLineEdit>(u"GSDAmount"_s, box);
    DecimalFilter::attach(GSDAmount, DecimalFilter::Kind::Number);
    btnAdd = namedButton(u"btnAdd"_s, u"新增商品"_s, box);
    btnDel = namedButton(u"btnDel"_s, u"删除商品"_s, box);
    lvItem = named<QTableWidget>(u"lvItem"_s, box);
    lvItem->setColumnCount(7);
    lvItem->setHorizontalHeaderLabels(
        {u"商品ID"_s, u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"单价(元)"_s, u"数量"_s, u"小计"_s});
    GridLook::apply(lvItem);
    lvItem->setColumnHidden(0, true); // the article's number, kept but not shown
    lvItem->setColumnWidth(2, 120);
    lvItem->setColumnWidth(3, 50);
    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(u"商品"_s, box), 0, 0);
    entry->addLayout(pickedBox(CP, btnCP), 0, 1);
    entry->addWidget(new QLabel(u"单价"_s, box), 0, 2);
    entry->addWidget(GSDPrice, 0, 3);
    entry->addWidget(new QLabel(u"数量"_s, box), 0, 4);
    entry->addWidget(GSDAmount, 0, 5);
    entry->setColumnStretch(1, 2);
    entry->setColumnStretch(3, 1);
    entry->setColumnStretch(5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    auto *lines = new QVBoxLayout(box);
    lines->addLayout(entry);
    lines->addLayout(buttons);
    lines->addWidget(lvItem, 1);
    GroupBox1->setMaximumWidth(300);
    resize(900, 460);

    connect(btnYG, &QPushButton::clicked, this, &TformGoodsIn::btnYGClick);
    connect(btnGYS, &QPushButton::clicked, this, &TformGoodsIn::btnGYSClick);
    connect(btnCP, &QPushButton::clicked, this, &TformGoodsIn::btnCPClick);
    connect(btnAdd, &QPushButton::clicked, this, &TformGoodsIn::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TformGoodsIn::btnDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TformGoodsIn::btnSaveClick);
    clearReceipt();
}

void TformGoodsIn::btnYGClick()
{
    const auto r =
        TformCommList::pick(this, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()});
    if (!r || r->value(u"BELNO"_s).toLongLong() == 0)
        return;
    m_employee = r->value(u"BELNO"_s).toLongLong();
    YG->setText(r->value(u"BELName"_s).toString());
}

void TformGoodsIn::btnGYSClick()
{
    const auto r = TformCommList::pick(
        this,
        {.mode = PickerMode::Suppliers, .list = GoodsOps::providerPickList(), .caption = u"供应商选择"_s});
    if (!r || r->value(u"BPLNO"_s).toLongLong() == 0)
        return;
    m_supplier = r->value(u"BPLNO"_s).toLongLong();
    GYS->setText(r->value(u"BPLName"_s).toString());
}

void TformGoodsIn::btnCPClick()
{
    const auto r = TformCommList::pick(this, {.mode = PickerMode::Goods, .list = GoodsOps::goodsPickList()});
    if (!r || r->value(u"BGLNO"_s).toLongLong() == 0)
        return;
    m_goods = r->value(u"BGLNO"_s).toLongLong();
    m_goodsCode = r->value(u"BGLCode"_s).toString();
    m_goodsUnit = r->value(u"BGLSpecs"_s).toString();
    CP->setText(r->value(u"BGLName"_s).toString());
    // The reference purchase price, which the operator may change.
    GSDPrice->setText(Money::fromVariant(r->value(u"BGLPriceIn"_s)).toString());
}

void TformGoodsIn::btnAddClick()
{
    // The article, price and quantity stay, so that the same article can be added again.
    const Outcome added =
        m_goods && !CP->text().isEmpty()
            ? m_lines.add(*m_goods, m_goodsCode, CP->text(), m_goodsUnit, GSDPrice->text(), GSDAmount->text())
            : Outcome::refused(LineIncomplete);
    Prompt::refusal(this, added);
    if (added.done)
        showLines();
}

void TformGoodsIn::btnDelClick()
{
    const QModelIndexList selected = lvItem->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    m_lines.remove(selected.first().row());
    showLines();
}

void TformGoodsIn::btnSaveClick()
{
    Receipt r;
    r.invoice = GSMInvoice->text();
    if (!YG->text().isEmpty())
        r.employee = m_employee;
    r.supplier = m_supplier;
    r.date = GSMDate->date();
    r.memo = GSMMemo->text();
    r.operatorName = CurOperator.Name;
    r.lines = m_lines;
    const std::optional<Outcome> stored = Prompt::run(this, [&] { return storeReceipt(*m_db, r); });
    if (!stored || !stored->done)
        return;
    Prompt::warning(this, SystemCaption, ReceiptStored);
    clearReceipt();
}

void TformGoodsIn::showLines()
{
    lvItem->setRowCount(0);
    for (const Line &l : m_lines.lines()) {
        const int row = lvItem->rowCount();
        lvItem->insertRow(row);
        const QStringList cells{
            QString::number(l.goods), l.code, l.name, l.unit, l.price.format(2), l.amount.toString(),
            l.subtotal.format(2)};
        for (int c = 0; c < cells.size(); ++c)
            lvItem->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    GSMSum->setText(m_lines.total().format(2));
}

void TformGoodsIn::clearReceipt()
{
    m_employee.reset();
    m_supplier.reset();
    m_goods.reset();
    m_goodsCode.clear();
    m_goodsUnit.clear();
    m_lines.clear();
    for (QLineEdit *box : {GSMInvoice, YG, GYS, GSMMemo, CP})
        box->clear();
    GSMDate->setDate(m_db ? m_db->today() : QDate::currentDate());
    GSDPrice->setText(u"0"_s);
    GSDAmount->setText(u"1"_s);
    showLines();
}
