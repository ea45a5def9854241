#include "tformcashstat.h"

#include "data/tformdbmain.h"
#include "frontdesk/salesstatops.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/gridfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

TformCashStat::TformCashStat(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formCashStat"_s);
    setWindowTitle(u"销售排行"_s);
    setExplanation(
        u"1、总金额按原价计算，销售金额按学员折后计算。2、默认数量排行，点表头可进行其它项目排行。"_s);

    pctmp->setTabText(0, u"商品销售排行"_s);
    qryTmpA->setColumns({{u"BGLCode"_s, u"商品编码码"_s},
                         {u"BGLName"_s, u"商品名称"_s},
                         {u"Amount"_s, u"数量"_s},
                         {u"XJ"_s, u"商品总金额"_s, GridMask::Yuan},
                         {u"XFJE"_s, u"销售金额"_s, GridMask::Yuan},
                         {u"avgE"_s, u"平均销价"_s, GridMask::Yuan}});
    srtGoods = new GridFilter(qryTmpA, {}, this);
    srtGoods->setObjectName(u"srtGoods"_s);
    footer()->setModel(srtGoods);

    qryTmpB = new GridModel(this);
    qryTmpB->setObjectName(u"qryTmpB"_s);
    qryTmpB->setColumns({{u"BSLCode"_s, u"课程编码码"_s},
                         {u"BSLName"_s, u"课程项目"_s},
                         {u"Amount"_s, u"报名人数"_s},
                         {u"XJ"_s, u"总金额"_s, GridMask::Yuan},
                         {u"XFJE"_s, u"销售金额"_s, GridMask::Yuan},
                         {u"avgE"_s, u"平均价/节"_s, GridMask::Yuan}});
    srtService = new GridFilter(qryTmpB, {}, this);
    srtService->setObjectName(u"srtService"_s);
    dbgTmpB = named<QTableView>(u"dbgTmpB"_s);
    FooterGrid *courses = addGridTab(u"课程报名排行"_s, dbgTmpB, srtService);

    for (FooterGrid *grid : {footer(), courses}) {
        grid->setSum(u"Amount"_s);
        grid->setSum(u"XJ"_s, GridMask::Yuan);
        grid->setSum(u"XFJE"_s, GridMask::Yuan);
        sortable(grid->view());
    }
    // Full price beside what was paid: one scale, and the discount shows as the gap.
    chtGoods = named<BarChart>(u"chtGoods"_s);
    chtGoods->follow(dbgTmpA, u"BGLName"_s, {{u"XJ"_s, u"商品总金额"_s}, {u"XFJE"_s, u"销售金额"_s}});
    placeBeside(footer(), chtGoods, Qt::Horizontal);
    chtService = named<BarChart>(u"chtService"_s);
    chtService->follow(dbgTmpB, u"BSLName"_s, {{u"XJ"_s, u"总金额"_s}, {u"XFJE"_s, u"销售金额"_s}});
    placeBeside(courses, chtService, Qt::Horizontal);

    connect(pctmp, &QTabWidget::currentChanged, this, [this] {
        if (hasOpened())
            runSearch();
    });
}

void TformCashStat::sortable(QTableView *grid)
{
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
}

void TformCashStat::search()
{
    TformDbMain &db = dbMain();
    if (pctmp->currentIndex() == 0)
        qryTmpA->setRecords(SalesStatOps::goodsRanking(db, periodStart(), periodEnd()));
    else
        qryTmpB->setRecords(SalesStatOps::courseRanking(db, periodStart(), periodEnd()));
}
