#include "tformmebcashstat.h"

#include "data/lookups.h"
#include "data/tformdbmain.h"
#include "students/accountops.h"
#include "ui/barchart.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

struct Page
{
    QString caption;
    QString grid;
    AccountOps::Ranking ranking;
    QList<GridColumn> money;
};

const QList<Page> &pages()
{
    static const QList<Page> list{
        {u"消费总单排行"_s,
         u"dbgTmpA"_s,
         AccountOps::Ranking::Bills,
         {{u"XJ"_s, u"消费总额"_s, GridMask::Yuan},
          {u"Largess"_s, u"优惠总额"_s, GridMask::Yuan},
          {u"XFJE"_s, u"实际金额"_s, GridMask::Yuan},
          {u"Dibs"_s, u"抹零"_s, GridMask::Yuan},
          {u"CardPay"_s, u"学员卡"_s, GridMask::Yuan},
          {u"CashPay"_s, u"现金"_s, GridMask::Yuan},
          {u"BankPay"_s, u"银行卡"_s, GridMask::Yuan},
          {u"TokenPay"_s, u"代金券"_s, GridMask::Yuan},
          {u"Free"_s, u"签单金额"_s, GridMask::Yuan},
          {u"Arrear"_s, u"记帐金额"_s, GridMask::Yuan}}},
        {u"商品消费排行"_s,
         u"dbgTmpB"_s,
         AccountOps::Ranking::Goods,
         {{u"XJ"_s, u"消费总额"_s, GridMask::Yuan}, {u"XFJE"_s, u"实际金额"_s, GridMask::Yuan}}},
        {u"课程销售排行"_s,
         u"dbgTmpC"_s,
         AccountOps::Ranking::Courses,
         {{u"XJ"_s, u"消费总额"_s, GridMask::Yuan}, {u"XFJE"_s, u"实际金额"_s, GridMask::Yuan}}},
    };
    return list;
}

} // namespace

TformMebCashStat::TformMebCashStat(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formMebCashStat"_s);
    setWindowTitle(u"学员消费排行"_s);

    cbbCardType = named<QComboBox>(u"cbbCardType"_s);
    addCondition(u"学员类型:"_s, cbbCardType);

    for (const Page &p : pages()) {
        GridModel *model = qryTmpA;
        FooterGrid *grid = footer();
        QTableView *view = dbgTmpA;
        if (m_pages.isEmpty()) {
            pctmp->setTabText(0, p.caption);
        } else {
            model = new GridModel(this);
            model->setObjectName(u"qry"_s + p.grid.mid(3));
            view = named<QTableView>(p.grid);
            grid = addGridTab(p.caption, view, model);
        }
        QList<GridColumn> columns{{u"BMLCardNO"_s, u"学员号"_s}, {u"BMLName"_s, u"学员姓名"_s}};
        columns += p.money;
        model->setColumns(columns);
        grid->setText(u"BMLCardNO"_s, u"合计："_s);
        grid->setCount(u"BMLName"_s, GridMask::Persons);
        for (const GridColumn &c : p.money)
            grid->setSum(c.field, GridMask::Yuan);
        // What was spent at full price beside what was paid: the gap is the discount.
        auto *chart = named<BarChart>(u"cht"_s + p.grid.mid(3));
        chart->follow(view, u"BMLName"_s, {{u"XJ"_s, u"消费总额"_s}, {u"XFJE"_s, u"实际金额"_s}});
        placeBeside(grid, chart, Qt::Horizontal);
        m_pages << model;
        m_charts << chart;
    }

    connect(pctmp, &QTabWidget::currentChanged, this, [this] {
        if (hasOpened())
            runSearch();
    });
}

void TformMebCashStat::fillGrades()
{
    cbbCardType->clear();
    cbbCardType->addItem(u"所有"_s, qint64(0));
    for (const Lookups::Entry &e : Lookups::cardTypes(dbMain()))
        cbbCardType->addItem(e.name, e.no);
}

void TformMebCashStat::search()
{
    // The grades are read when the screen opens, "所有" chosen.
    if (cbbCardType->count() == 0)
        fillGrades();
    const int page = pctmp->currentIndex();
    const QString period =
        periodStart().toString(Qt::ISODate) + u" 至 "_s + dtEnd->date().toString(Qt::ISODate);
    m_charts.at(page)->setTitle(period);
    loadGrid(AccountOps::ranking(pages().at(page).ranking, periodStart(), periodEnd(),
                                 cbbCardType->currentData().toLongLong()),
             m_pages.at(page));
}
