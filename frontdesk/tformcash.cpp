#include "tformcash.h"

#include "cards/cardops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/cashcatalogue.h"
#include "frontdesk/cashlinegrid.h"
#include "frontdesk/cashpages.h"
#include "frontdesk/tformpayment.h"
#include "staff/employeeops.h"
#include "ui/clockstatusbar.h"
#include "ui/elidedlabel.h"
#include "ui/prompt.h"
#include "ui/screenregistry.h"
#include "ui/tformcommlist.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString NoValue = u"---"_s;
const QString Zero = u"0.00"_s;
const QString FullRate = u"100"_s;

enum Tab { GoodsTab = 0, ServiceTab = 1, Service2Tab = 2 };

QLabel *valueLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TformCash::TformCash(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formCash"_s);
    setWindowTitle(u"前台收银"_s);
    setWindowState(windowState() | Qt::WindowMaximized);

    pctMain = new QTabWidget(this);
    pctMain->setObjectName(u"pctMain"_s);
    const CashGoodsPage goods = buildCashGoodsPage(m_db);
    const CashCoursePage service = buildCashCoursePage(m_db, false);
    const CashCoursePage service2 = buildCashCoursePage(m_db, true);
    pctMain->addTab(goods.page, u"购买商品"_s);
    pctMain->addTab(service.page, u"公共班课程报名"_s);
    pctMain->addTab(service2.page, u"小班课程报名"_s);
    m_goodsList = goods.list;
    dgdGoods = goods.lines;
    fedtGoods = goods.quantity;
    edtGoodsDiscount = goods.discount;
    m_serviceList = service.list;
    dbgService = service.lines;
    edtServiceDiscount = service.discount;
    m_serviceList2 = service2.list;
    dbgService2 = service2.lines;
    edtServiceDiscount2 = service2.discount;
    connect(goods.list, &CashCatalogue::chosen, this, &TformCash::addGoods);
    connect(goods.add, &QPushButton::clicked, this, &TformCash::addGoods);
    connect(goods.remove, &QPushButton::clicked, this, &TformCash::deleteGoods);
    connect(goods.consultant, &QPushButton::clicked, this, &TformCash::chooseConsultant);
    connect(goods.noConsultant, &QPushButton::clicked, this, &TformCash::clearConsultant);
    connect(goods.changeQuantity, &QPushButton::clicked, this, &TformCash::changeQuantity);
    connect(goods.changeDiscount, &QPushButton::clicked, this, &TformCash::changeGoodsDiscount);
    for (const auto &[page, small] : {std::pair{service, false}, std::pair{service2, true}}) {
        connect(page.list, &CashCatalogue::chosen, this, [this, small] { addCourse(small); });
        connect(page.add, &QPushButton::clicked, this, [this, small] { addCourse(small); });
        connect(page.remove, &QPushButton::clicked, this, [this, small] { deleteCourse(small); });
        connect(page.changeDiscount, &QPushButton::clicked, this,
                [this, small] { changeCourseDiscount(small); });
        connect(page.print, &QPushButton::clicked, this, [this, small] { printTimetable(small); });
    }
    connect(service2.design, &QPushButton::clicked, this, &TformCash::designTimetable);
    pctMain->setCurrentIndex(ServiceTab);

    auto *right = new QWidget(this);
    right->setFixedWidth(280);
    buildRightPanel(right);

    auto *middle = new QHBoxLayout;
    middle->addWidget(pctMain, 1);
    middle->addWidget(right);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(buildToolbar());
    layout->addLayout(middle, 1);
    auto *stb = new ClockStatusBar(*m_db, 0, this);
    stb->setObjectName(u"stbCash"_s);
    layout->addWidget(stb);
    resize(1100, 720);

    connect(pctMain, &QTabWidget::currentChanged, this, &TformCash::refreshLines);

    Prompt::run(this, [&] { CashOps::removeAbandonedBills(*m_db, CurOperator.Name); });
    for (CashCatalogue *list : {m_goodsList, m_serviceList, m_serviceList2}) {
        Prompt::run(this, [&] { list->loadTypes(); });
    }
    resetBill();
}

TformCash::~TformCash()
{
    // A bill left open is the next clean-up's to remove.
    CashOps::leaveBill(*m_db, m_bill);
}

void TformCash::buildRightPanel(QWidget *panel)
{
    edtCardNo = new QLineEdit(panel);
    edtCardNo->setObjectName(u"edtCardNo"_s);
    edtCardNo->setMaxLength(TextLimit::Code);
    btnMemberIn = new QPushButton(u"学员刷卡"_s, panel);
    btnMemberIn->setObjectName(u"btnMemberIn"_s);
    // A card reader types the number and Enter: Enter anywhere on the screen swipes.
    btnMemberIn->setDefault(true);
    btnMebSearch = cashButton(u"学员查找"_s, u"btnMebSearch"_s, panel);
    btnNOMeb = cashButton(u"散客消费"_s, u"btnNOMeb"_s, panel);

    auto *card = new QGridLayout;
    card->addWidget(new QLabel(u"学员卡号:"_s, panel), 0, 0);
    card->addWidget(edtCardNo, 0, 1, 1, 2);
    card->addWidget(btnMemberIn, 1, 0);
    card->addWidget(btnMebSearch, 1, 1);
    card->addWidget(btnNOMeb, 1, 2);

    auto *student = new QGroupBox(u"学生信息"_s, panel);
    auto *studentGrid = new QGridLayout(student);
    // Names elide: a long one must not push the figures below out of the panel.
    lblMebName = new ElidedLabel(NoValue, student);
    lblMebName->setObjectName(u"lblMebName"_s);
    lblCardName = new ElidedLabel(NoValue, student);
    lblCardName->setObjectName(u"lblCardName"_s);
    lblCardCash = valueLabel(u"lblCardCash"_s, Zero, student);
    lblGoodsRate = valueLabel(u"lblGoodsRate"_s, FullRate, student);
    lblServiceRate = valueLabel(u"lblServiceRate"_s, FullRate, student);
    int row = 0;
    for (auto [title, value] :
         {std::pair{u"学员姓名:"_s, lblMebName}, std::pair{u"学员类型:"_s, lblCardName},
          std::pair{u"卡内余额:"_s, lblCardCash}, std::pair{u"产品折扣:"_s, lblGoodsRate},
          std::pair{u"课程折扣:"_s, lblServiceRate}}) {
        studentGrid->addWidget(new QLabel(title, student), row, 0);
        studentGrid->addWidget(value, row, 1);
        if (value == lblGoodsRate || value == lblServiceRate)
            studentGrid->addWidget(new QLabel(u"%"_s, student), row, 2);
        ++row;
    }

    auto *bill = new QGroupBox(u"本次消费"_s, panel);
    auto *billGrid = new QGridLayout(bill);
    lblCashMainNO = valueLabel(u"lblCashMainNO"_s, NoValue, bill);
    lblCashGoods = valueLabel(u"lblCashGoods"_s, Zero, bill);
    lblCashService = valueLabel(u"lblCashService"_s, Zero, bill);
    lblDiscoun = valueLabel(u"lblDiscoun"_s, Zero, bill);
    lblSubtotal = valueLabel(u"lblSubtotal"_s, Zero, bill);
    row = 0;
    for (auto [title, value] :
         {std::pair{u"业务单号:"_s, lblCashMainNO}, std::pair{u"商品消费:"_s, lblCashGoods},
          std::pair{u"课程学费:"_s, lblCashService}, std::pair{u"优惠金额:"_s, lblDiscoun},
          std::pair{u"折后金额:"_s, lblSubtotal}}) {
        billGrid->addWidget(new QLabel(title, bill), row, 0);
        billGrid->addWidget(value, row++, 1);
    }
    QFont big = lblSubtotal->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblSubtotal->setFont(big);

    btnGathering = cashButton(u"收 款"_s, u"btnGathering"_s, panel);
    btnCashCancle = cashButton(u"撤 消"_s, u"btnCashCancle"_s, panel);
    // Printing is offered on the course tabs.
    auto *btnPrintService = cashButton(u"打印课表"_s, u"btnPrintService"_s, panel);
    btnPrintService->setEnabled(false);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(card);
    layout->addWidget(student);
    layout->addWidget(bill);
    layout->addWidget(btnGathering);
    layout->addWidget(btnCashCancle);
    layout->addWidget(btnPrintService);
    layout->addStretch(1);

    connect(btnMemberIn, &QPushButton::clicked, this, &TformCash::btnMemberInClick);
    connect(btnMebSearch, &QPushButton::clicked, this, &TformCash::btnMebSearchClick);
    connect(btnNOMeb, &QPushButton::clicked, this, &TformCash::btnNOMebClick);
    connect(btnGathering, &QPushButton::clicked, this, &TformCash::btnGatheringClick);
    connect(btnCashCancle, &QPushButton::clicked, this, &TformCash::btnCashCancleClick);
}

QWidget *TformCash::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [bar](const QString &text, const QString &name, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, bar, slot);
    };
    // Each shortcut checks the right the screen is registered with, as the main menu does.
    add(u" 学员登记 "_s, u"tbMemberAdd"_s, [this] { openToolScreen(u"TformMemberAdd"_s); });
    add(u"学员充值"_s, u"tbChongZhi"_s, [this] { openToolScreen(u"TformMebChongZhi"_s); });
    add(u"学员取款"_s, u"tbQuKuan"_s, [this] { openToolScreen(u"TformMebQuKuan"_s); });
    bar->addSeparator();
    add(u"课程报名"_s, u"tbService"_s, [this] {
        if (!m_buyer.isWalkIn())
            pctMain->setCurrentIndex(ServiceTab);
    });
    add(u"购买商品"_s, u"tbGoods"_s, [this] { pctMain->setCurrentIndex(GoodsTab); });
    bar->addSeparator();
    add(u"日常支出"_s, u"tbExpenses"_s, [this] { openToolScreen(u"TformRunningExpenses"_s); });
    add(u"员工工资"_s, u"tbSalary"_s, [this] { openToolScreen(u"TformSalaryList"_s); });
    bar->addSeparator();
    add(u"返回"_s, u"tbBack"_s, [this] { close(); });
    return bar;
}

void TformCash::reject()
{
    if (m_bill.isOpen()) {
        Prompt::warning(this, SystemCaption, CashOps::BillNotSettled);
        return;
    }
    QDialog::reject();
}

// ---- the buyer ----

void TformCash::btnMemberInClick()
{
    const QString card = edtCardNo->text().trimmed();
    if (card.isEmpty()) {
        Prompt::warning(this, SystemCaption, CashOps::SwipeCard);
        edtCardNo->setFocus();
        return;
    }
    edtCardNo->clear();
    std::optional<CardOps::Card> buyer;
    if (!Prompt::run(this, [&] { buyer = CardOps::find(*m_db, card); }))
        return;
    if (!buyer) {
        Prompt::warning(this, SystemCaption, CashOps::CardNotFound);
        edtCardNo->setFocus();
        return;
    }
    startBill(*buyer);
}

void TformCash::btnMebSearchClick()
{
    const std::optional<QSqlRecord> picked =
        TformCommList::pick(this, {.mode = PickerMode::Students, .list = CardOps::pickList()});
    if (!picked)
        return;
    std::optional<CardOps::Card> buyer;
    if (!Prompt::run(this,
                     [&] { buyer = CardOps::byStudent(*m_db, picked->value(u"BMLNO"_s).toLongLong()); }))
        return;
    if (!buyer) {
        Prompt::warning(this, SystemCaption, CashOps::CardNotFound);
        return;
    }
    startBill(*buyer);
}

void TformCash::btnNOMebClick()
{
    Prompt::run(this, [&] { startBill(CardOps::walkIn(*m_db)); });
}

void TformCash::startBill(const CardOps::Card &buyer)
{
    if (!Prompt::run(this, [&] { m_bill = CashOps::openBill(*m_db, buyer, CurOperator.Name); }))
        return;
    m_buyer = buyer;
    lblMebName->setText(buyer.name);
    lblCardName->setText(buyer.isWalkIn() ? NoValue : buyer.grade);
    lblCardCash->setText(buyer.balance.format(2));
    lblGoodsRate->setText(m_bill.goodsRate.toString());
    lblServiceRate->setText(m_bill.serviceRate.toString());
    lblCashMainNO->setText(m_bill.no);
    fedtGoods->setValue(1);
    for (QPushButton *b : {btnMemberIn, btnMebSearch, btnNOMeb})
        b->setEnabled(false);
    // The walk-in customer has no card to book lessons on.
    if (buyer.isWalkIn())
        pctMain->setTabVisible(ServiceTab, false);
    refreshLines();
}

void TformCash::refreshBuyer()
{
    if (!m_bill.isOpen() || m_buyer.isWalkIn())
        return;
    Prompt::run(this, [&] {
        if (const std::optional<CardOps::Card> b = CardOps::byStudent(*m_db, m_buyer.no)) {
            m_buyer.balance = b->balance;
            lblCardCash->setText(b->balance.format(2));
        }
    });
}

// ---- lines ----

bool TformCash::requireBill()
{
    if (m_bill.isOpen())
        return true;
    Prompt::warning(this, SystemCaption, CashOps::ChooseBuyerFirst);
    return false;
}

bool TformCash::change(const std::function<Outcome()> &action, qint64 *line)
{
    const std::optional<Outcome> out = Prompt::run(this, action);
    if (!out)
        return false;
    if (!out->done) {
        if (out->refusal == CashOps::BillGone)
            resetBill();
        return false;
    }
    if (line)
        *line = out->key.toLongLong();
    return true;
}

void TformCash::lineChanged(CashLineGrid *grid, qint64 line)
{
    Prompt::run(this, [&] {
        grid->load(*m_db, m_bill.no, line);
        showTotals(CashOps::readTotals(*m_db, m_bill.no));
    });
}

void TformCash::refreshLines()
{
    Prompt::run(this, [&] {
        for (CashLineGrid *grid : {dgdGoods, dbgService, dbgService2})
            grid->load(*m_db, m_bill.no);
        showTotals(m_bill.isOpen() ? CashOps::readTotals(*m_db, m_bill.no) : CashOps::Totals{});
    });
}

void TformCash::showTotals(const CashOps::Totals &exact)
{
    const CashOps::Totals totals = exact.rounded();
    lblCashGoods->setText(totals.goods.format(2));
    lblCashService->setText(totals.service.format(2));
    lblDiscoun->setText(totals.discount().format(2));
    lblSubtotal->setText(totals.discounted.format(2));
}

void TformCash::addGoods()
{
    if (!requireBill())
        return;
    const std::optional<QSqlRecord> row = m_goodsList->current();
    if (!row)
        return;
    const qint64 goods = row->value(u"BGLNO"_s).toLongLong();
    qint64 line = 0;
    if (change([&] { return CashOps::addGoodsLine(*m_db, m_bill, goods); }, &line))
        lineChanged(dgdGoods, line);
}

void TformCash::addCourse(bool small)
{
    if (!requireBill())
        return;
    const std::optional<QSqlRecord> row = (small ? m_serviceList2 : m_serviceList)->current();
    if (!row)
        return;
    const qint64 course = row->value(u"BSLNO"_s).toLongLong();
    qint64 line = 0;
    if (change(
            [&] {
                return small ? CashOps::addSmallCourseLine(*m_db, m_bill, course)
                             : CashOps::addPublicCourseLine(*m_db, m_bill, course);
            },
            &line))
        lineChanged(small ? dbgService2 : dbgService, line);
}

void TformCash::deleteGoods()
{
    if (!requireBill())
        return;
    if (const qint64 line = dgdGoods->currentLine();
        line && change([&] { return CashOps::deleteGoodsLine(*m_db, m_bill, line); }))
        lineChanged(dgdGoods, 0);
}

void TformCash::deleteCourse(bool small)
{
    if (!requireBill())
        return;
    CashLineGrid *grid = small ? dbgService2 : dbgService;
    if (const qint64 line = grid->currentLine();
        line && change([&] { return CashOps::deleteCourseLine(*m_db, m_bill, line); }))
        lineChanged(grid, 0);
}

void TformCash::chooseConsultant()
{
    if (!requireBill())
        return;
    const qint64 line = dgdGoods->currentLine();
    if (!line)
        return;
    const std::optional<QSqlRecord> picked =
        TformCommList::pick(this, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()});
    const qint64 employee = picked ? picked->value(u"BELNO"_s).toLongLong() : 0;
    if (employee > 0 && change([&] { return CashOps::setGoodsConsultant(*m_db, m_bill, line, employee); }))
        lineChanged(dgdGoods, line);
}

void TformCash::clearConsultant()
{
    if (!requireBill())
        return;
    if (const qint64 line = dgdGoods->currentLine();
        line &&
        change([&] { return CashOps::setGoodsConsultant(*m_db, m_bill, line, CashOps::NoConsultant); }))
        lineChanged(dgdGoods, line);
}

void TformCash::changeQuantity()
{
    if (!requireBill())
        return;
    const QString quantity = fedtGoods->cleanText();
    if (const qint64 line = dgdGoods->currentLine();
        line && change([&] { return CashOps::changeGoodsQuantity(*m_db, m_bill, line, quantity); }))
        lineChanged(dgdGoods, line);
}

void TformCash::changeGoodsDiscount()
{
    if (!requireBill())
        return;
    const QString rate = edtGoodsDiscount->text();
    if (const qint64 line = dgdGoods->currentLine();
        line && change([&] { return CashOps::changeGoodsDiscount(*m_db, m_bill, line, rate); }))
        lineChanged(dgdGoods, line);
}

void TformCash::changeCourseDiscount(bool small)
{
    if (!requireBill())
        return;
    CashLineGrid *grid = small ? dbgService2 : dbgService;
    const QString rate = (small ? edtServiceDiscount2 : edtServiceDiscount)->text();
    if (const qint64 line = grid->currentLine();
        line && change([&] { return CashOps::changeCourseDiscount(*m_db, m_bill, line, rate); }))
        lineChanged(grid, line);
}

void TformCash::designTimetable()
{
    if (!requireBill())
        return;
    if (const qint64 line = dbgService2->currentLine())
        Q_EMIT designTimetableRequested(m_bill.no, int(line));
}

void TformCash::printTimetable(bool small)
{
    CashLineGrid *grid = small ? dbgService2 : dbgService;
    if (!m_bill.isOpen() || grid->lineCount() == 0) {
        Prompt::warning(this, SystemCaption, CashOps::NoCourseToPrint);
        return;
    }
    Q_EMIT printTimetableRequested(m_bill.no, int(grid->currentLine()), small);
}

// ---- the bill ----

void TformCash::btnCashCancleClick()
{
    if (!requireBill())
        return;
    if (!Prompt::question(this, SystemCaption, CashOps::ConfirmCancel))
        return;
    if (change([&] { return CashOps::cancelBill(*m_db, m_bill); }))
        resetBill();
}

void TformCash::btnGatheringClick()
{
    if (!requireBill())
        return;
    PaymentBill pay;
    if (!Prompt::run(this, [&] { pay.totals = CashOps::readTotals(*m_db, m_bill.no).rounded(); }))
        return;
    showTotals(pay.totals);
    if (!pay.totals.gross().isPositive()) {
        Prompt::warning(this, SystemCaption, CashOps::NothingBought);
        return;
    }
    // The card may have been recharged or spent since it was swiped.
    refreshBuyer();
    pay.billNo = m_bill.no;
    pay.member = m_bill.member;
    pay.memberName = m_buyer.name;
    pay.cardBalance = m_buyer.isWalkIn() ? Money() : m_buyer.balance;
    TformPayment payment(pay, this, m_db);
    if (payment.exec() == QDialog::Accepted || payment.billGone())
        resetBill();
}

void TformCash::resetBill()
{
    CashOps::leaveBill(*m_db, m_bill);
    m_bill = {};
    m_buyer = {};
    for (QPushButton *b : {btnMemberIn, btnMebSearch, btnNOMeb})
        b->setEnabled(true);
    for (QLabel *l : {lblCardName, lblMebName, lblCashMainNO})
        l->setText(NoValue);
    for (QLabel *l : {lblCardCash, lblCashGoods, lblCashService, lblDiscoun, lblSubtotal})
        l->setText(Zero);
    lblGoodsRate->setText(FullRate);
    lblServiceRate->setText(FullRate);
    // Each bill starts from one of an article again.
    fedtGoods->setValue(1);
    // Stock and enrolment figures change on settlement.
    for (CashCatalogue *list : {m_goodsList, m_serviceList}) {
        Prompt::run(this, [&] { list->reload(); });
    }
    pctMain->setTabVisible(ServiceTab, true);
    refreshLines();
    edtCardNo->setFocus();
}

void TformCash::openToolScreen(const QString &screen)
{
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
    if (!entry || entry->opening != ScreenRegistry::Opening::Modal ||
        !ScreenRegistry::allowed(this, entry->right))
        return;
    std::unique_ptr<QWidget> w(entry->create(this, 0));
    if (auto *dialog = qobject_cast<QDialog *>(w.get()))
        dialog->exec();
    refreshBuyer();
}
