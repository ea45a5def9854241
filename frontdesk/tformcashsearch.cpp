#include "tformcashsearch.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/salesstatops.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/screenregistry.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

QTableView *lineGrid(const QString &name, GridModel *model)
{
    auto *grid = named<QTableView>(name);
    GridLook::apply(grid);
    grid->setModel(model);
    return grid;
}

} // namespace

TformCashSearch::TformCashSearch(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formCashSearch"_s);
    setWindowTitle(u"营业查询"_s);

    edtCardNo = named<QLineEdit>(u"edtCardNo"_s);
    edtCardNo->setMaxLength(TextLimit::Code);
    addCondition(u"学员卡号:"_s, edtCardNo);
    pctmp->setTabText(0, u"营业记录"_s);

    qryTmpA->setColumns({{u"CCMNO"_s, u"业务单号"_s},
                         {u"BMLCardNO"_s, u"学员卡号"_s},
                         {u"BMLName"_s, u"学员姓名"_s},
                         {u"CCMGoods"_s, u"产品总额"_s, GridMask::Fixed2},
                         {u"CCMService"_s, u"课程总额"_s, GridMask::Fixed2},
                         {u"CCMDiscount"_s, u"优惠总额"_s, GridMask::Fixed2},
                         {u"CCMDibs"_s, u"抹零"_s, GridMask::Fixed2},
                         {u"CCMCardPay"_s, u"学员卡付"_s, GridMask::Fixed2},
                         {u"CCMCashPay"_s, u"现金付"_s, GridMask::Fixed2},
                         {u"CCMBankPay"_s, u"银行卡付"_s, GridMask::Fixed2},
                         {u"CCMTokenPay"_s, u"代金券付"_s, GridMask::Fixed2},
                         {u"CCMFree"_s, u"签单金额"_s, GridMask::Fixed2},
                         {u"CCMArrear"_s, u"记帐金额"_s, GridMask::Fixed2},
                         {u"CCMCashTime"_s, u"收款时间"_s},
                         {u"CCMOPName"_s, u"收银操作员"_s}});
    footer()->setText(u"CCMNO"_s, u"合计:"_s);
    footer()->setCount(u"BMLCardNO"_s);
    for (const QString &amount :
         {u"CCMGoods"_s, u"CCMService"_s, u"CCMDiscount"_s, u"CCMDibs"_s, u"CCMCardPay"_s, u"CCMCashPay"_s,
          u"CCMBankPay"_s, u"CCMTokenPay"_s, u"CCMFree"_s, u"CCMArrear"_s})
        footer()->setSum(amount, GridMask::Fixed2);

    // The lines of the current bill, under the bills.
    qryGoods = new GridModel(this);
    qryGoods->setObjectName(u"qryGoods"_s);
    qryGoods->setColumns({{u"BGLCode"_s, u"产品编号"_s},
                          {u"BGLName"_s, u"名称"_s},
                          {u"BGLSpecs"_s, u"规格"_s},
                          {u"CCGPrice"_s, u"单价(元)"_s, GridMask::Fixed2},
                          {u"CCGAmount"_s, u"数量"_s},
                          {u"CCGDiscount"_s, u"折扣"_s, GridMask::Percent},
                          {u"CCGSubtotal"_s, u"小计"_s, GridMask::Fixed2},
                          {u"BELName"_s, u"销售顾问"_s}});
    qryService = new GridModel(this);
    qryService->setObjectName(u"qryService"_s);
    qryService->setColumns({{u"BSLCode"_s, u"课程代码"_s},
                            {u"BSLName"_s, u"课程名称"_s},
                            {u"CCSPrice"_s, u"价格/节"_s, GridMask::Fixed2},
                            {u"CCSAmount"_s, u"节数"_s},
                            {u"CCSPresent"_s, u"赠送节数"_s},
                            {u"CCSDiscount"_s, u"折扣"_s, GridMask::Percent},
                            {u"CCSSubtotal"_s, u"小计"_s, GridMask::Fixed2}});
    dbgGoods = lineGrid(u"dbgGoods"_s, qryGoods);
    dbgService = lineGrid(u"dbgService"_s, qryService);
    pctLines = named<QTabWidget>(u"pctLines"_s);
    pctLines->addTab(dbgGoods, u"购买商品"_s);
    pctLines->addTab(dbgService, u"选购课程"_s);
    placeBeside(footer(), pctLines, Qt::Vertical);

    // The period's turnover, charted beside its figures.
    qryTurnover = new GridModel(this);
    qryTurnover->setObjectName(u"qryTurnover"_s);
    dbgTurnover = named<QTableView>(u"dbgTurnover"_s);
    FooterGrid *turnover = addGridTab(u"营业额走势"_s, dbgTurnover, qryTurnover);
    turnover->setText(u"Period"_s, u"合计:"_s);
    turnover->setSum(u"Bills"_s);
    turnover->setSum(u"Turnover"_s, GridMask::Fixed2);
    chtTurnover = named<BarChart>(u"chtTurnover"_s);
    placeBeside(turnover, chtTurnover, Qt::Horizontal);
    qryTurnover->setColumns(
        {{u"Period"_s, u"日期"_s}, {u"Bills"_s, u"单数"_s}, {u"Turnover"_s, u"营业额"_s, GridMask::Fixed2}});
    chtTurnover->follow(dbgTurnover, u"Period"_s, {{u"Turnover"_s, u"营业额"_s}});

    connect(dbgTmpA->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TformCashSearch::loadLines);
    connect(pctLines, &QTabWidget::currentChanged, this, &TformCashSearch::loadLines);
}

void TformCashSearch::showCard(const QString &card)
{
    edtCardNo->setText(card);
    if (hasOpened())
        runSearch();
}

void TformCashSearch::openForCard(const QString &card)
{
    ScreenRegistry::open(
        QString::fromLatin1(staticMetaObject.className()), 0,
        [card](QWidget *screen) {
            if (auto *s = qobject_cast<TformCashSearch *>(screen))
                s->showCard(card);
        },
        Rights::StudentQuery);
}

void TformCashSearch::search()
{
    const QDate first = periodStart();
    const QDate before = periodEnd();
    qryTmpA->setRows(SalesStatOps::bills(dbMain(), first, before, edtCardNo->text().trimmed()));

    const bool byDay = SalesStatOps::turnoverStep(first, before) == SalesStatOps::Step::Day;
    qryTurnover->setColumns({{u"Period"_s, byDay ? u"日期"_s : u"月份"_s},
                             {u"Bills"_s, u"单数"_s},
                             {u"Turnover"_s, u"营业额"_s, GridMask::Fixed2}});
    qryTurnover->setRecords(SalesStatOps::turnover(qryTmpA->rows(), first, before));
    chtTurnover->setTitle((byDay ? u"营业额(按日) "_s : u"营业额(按月) "_s) + dbDate(first) + u" 至 "_s +
                          dbDate(dtEnd->date()));

    if (qryTmpA->rowCount() > 0)
        dbgTmpA->setCurrentIndex(qryTmpA->index(0, 0));
    else
        loadLines();
}

void TformCashSearch::loadLines()
{
    const QModelIndex current = dbgTmpA->currentIndex();
    if (!current.isValid()) {
        qryGoods->clear();
        qryService->clear();
        return;
    }
    const QString bill = qryTmpA->value(current.row(), u"CCMNO"_s).toString();
    const bool goods = pctLines->currentWidget() == dbgGoods;
    const SqlStatement lines = goods ? SalesStatOps::billGoods(bill) : SalesStatOps::billCourses(bill);
    Prompt::run(this, [&] { (goods ? qryGoods : qryService)->load(dbMain(), lines.sql, lines.params); });
}
