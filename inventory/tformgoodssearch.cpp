#include "tformgoodssearch.h"

#include "data/textlimit.h"
#include "inventory/stockrecordops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/prompt.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

TformGoodsSearch::TformGoodsSearch(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formGoodsSearch"_s);
    setWindowTitle(u"商品出入库记录"_s);

    edtGoods = new QLineEdit;
    edtGoods->setObjectName(u"edtGoods"_s);
    edtGoods->setMaxLength(TextLimit::Name);
    addCondition(u"商品名称:"_s, edtGoods);

    // Every tab begins with the article and totals its quantity.
    const QList<GridColumn> goods{
        {u"BGLCode"_s, u"商品编码"_s}, {u"BGLName"_s, u"商品名称"_s}, {u"BGLSpecs"_s, u"单位"_s}};
    const auto totals = [](FooterGrid *grid, const QString &quantity) {
        grid->setText(u"BGLCode"_s, u"合计:"_s);
        grid->setCount(u"BGLName"_s);
        grid->setSum(quantity);
    };
    const auto addTab = [&](const QString &caption, const QString &name, QTableView *&view, GridModel *&model,
                            const QList<GridColumn> &columns) {
        view = new QTableView;
        view->setObjectName(u"dbgTmp"_s + name);
        model = new GridModel(this);
        model->setObjectName(u"qryTmp"_s + name);
        model->setColumns(goods + columns);
        return addGridTab(caption, view, model);
    };

    pctmp->setTabText(0, u"商品进货记录"_s);
    qryTmpA->setColumns(goods + QList<GridColumn>{{u"GSDPrice"_s, u"进价"_s, GridMask::Fixed2},
                                                  {u"GSDAmount"_s, u"数量"_s},
                                                  {u"GSDSubtotal"_s, u"小计"_s, GridMask::Fixed2},
                                                  {u"BGTName"_s, u"商品类型"_s},
                                                  {u"GSMInvoice"_s, u"收据号"_s},
                                                  {u"BELName"_s, u"进货员"_s},
                                                  {u"BPLName"_s, u"供应商"_s},
                                                  {u"GSMDate"_s, u"进货日期"_s},
                                                  {u"GSMOPName"_s, u"操作员"_s},
                                                  {u"GSMMemo"_s, u"备注"_s}});
    totals(footer(), u"GSDAmount"_s);
    footer()->setSum(u"GSDSubtotal"_s, GridMask::Fixed2);

    totals(addTab(u"商品自耗记录"_s, u"B"_s, dbgTmpB, qryTmpB,
                  {{u"GUSAmount"_s, u"数量"_s},
                   {u"BGTName"_s, u"商品类型"_s},
                   {u"BELName"_s, u"领取人"_s},
                   {u"GUSDate"_s, u"领取日期"_s},
                   {u"GUSOPName"_s, u"操作员"_s},
                   {u"GUSMemo"_s, u"备注"_s}}),
           u"GUSAmount"_s);
    totals(addTab(u"商品销售记录"_s, u"C"_s, dbgTmpC, qryTmpC,
                  {{u"CCGAmount"_s, u"数量"_s},
                   {u"BMLCardNO"_s, u"学员卡号"_s},
                   {u"BMLName"_s, u"学员姓名"_s},
                   {u"BGTName"_s, u"商品类型"_s},
                   {u"CCGCMNO"_s, u"业务单号"_s},
                   {u"BELName"_s, u"销售员工"_s},
                   {u"CCGDate"_s, u"日期"_s}}),
           u"CCGAmount"_s);

    // A tab chosen by the operator lists with the conditions of the last search, not the boxes.
    connect(pctmp, &QTabWidget::currentChanged, this, [this](int tab) {
        if (m_kept)
            Prompt::run(this, [&] { loadTab(tab); });
    });
}

GridModel *TformGoodsSearch::gridOf(int tab) const
{
    switch (StockRecordOps::Kind(tab)) {
    case StockRecordOps::Kind::Receipts:
        return qryTmpA;
    case StockRecordOps::Kind::Consumption:
        return qryTmpB;
    case StockRecordOps::Kind::Sales:
        return qryTmpC;
    }
    return nullptr;
}

void TformGoodsSearch::loadTab(int tab)
{
    GridModel *grid = gridOf(tab);
    if (!grid || !m_kept)
        return;
    grid->setRows(StockRecordOps::records(dbMain(), StockRecordOps::Kind(tab), m_kept->first, m_kept->before,
                                          m_kept->goodsName));
}

void TformGoodsSearch::search()
{
    m_kept = Conditions{edtGoods->text().trimmed(), periodStart(), periodEnd()};
    loadTab(pctmp->currentIndex());
}

void TformGoodsSearch::setPage(int page)
{
    if (page < 0 || page >= pctmp->count())
        page = 0;
    if (pctmp->currentIndex() != page)
        pctmp->setCurrentIndex(page); // lists it, once searched
    else if (m_kept)
        Prompt::run(this, [&] { loadTab(page); });
}
