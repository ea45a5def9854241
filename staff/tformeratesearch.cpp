#include "tformeratesearch.h"

#include "data/textlimit.h"
#include "staff/commissionops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
constexpr int SalesTab = 1;
}

TformERateSearch::TformERateSearch(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formERateSearch"_s);
    setWindowTitle(u"员工提成记录"_s);

    edtName = named<QLineEdit>(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(u"员工姓名:"_s, edtName);

    pctmp->setTabText(0, u"授课提成记录"_s);
    qryTmpA->setColumns({{u"BELCode"_s, u"员工编码"_s},
                         {u"BELName"_s, u"授课员工"_s},
                         {u"BSCRate"_s, u"提成金额"_s, GridMask::Fixed2},
                         {u"BSLCode"_s, u"课程编码"_s},
                         {u"BSLName"_s, u"课程名称"_s},
                         {u"BSCTime"_s, u"上课时间"_s}});
    footer()->setText(u"BELCode"_s, u"合计:"_s);
    footer()->setCount(u"BELName"_s);
    footer()->setSum(u"BSCRate"_s, GridMask::Fixed2);

    dbgTmpB = named<QTableView>(u"dbgTmpB"_s);
    qryTmpB = new GridModel(this);
    qryTmpB->setObjectName(u"qryTmpB"_s);
    qryTmpB->setColumns({{u"BELCode"_s, u"员工编码"_s},
                         {u"BELName"_s, u"销售员工"_s},
                         {u"CCGRate"_s, u"提成金额"_s, GridMask::Fixed2},
                         {u"BGLCode"_s, u"商品编码"_s},
                         {u"BGLName"_s, u"商品名称"_s},
                         {u"BGLSpecs"_s, u"单位"_s},
                         {u"CCGPrice"_s, u"商品原价"_s, GridMask::Fixed2},
                         {u"CCGDiscount"_s, u"折扣(%)"_s},
                         {u"CCGAmount"_s, u"数量"_s},
                         {u"CCGSubtotal"_s, u"小计"_s, GridMask::Fixed2},
                         {u"BMLName"_s, u"学员姓名"_s},
                         {u"CCGDate"_s, u"销售时间"_s}});
    m_gridB = addGridTab(u"销售提成记录"_s, dbgTmpB, qryTmpB);
    m_gridB->setCount(u"BELName"_s);
    m_gridB->setSum(u"CCGRate"_s, GridMask::Fixed2);
    m_gridB->setSum(u"CCGAmount"_s);

    connect(pctmp, &QTabWidget::currentChanged, this,
            [this](int index) { Prompt::run(this, [&] { loadTab(index); }); });
}

void TformERateSearch::search()
{
    m_kept = Conditions{edtName->text().trimmed(), periodStart(), periodEnd()};
    loadTab(pctmp->currentIndex());
}

void TformERateSearch::loadTab(int index)
{
    if (!m_kept)
        return;
    const Conditions &c = *m_kept;
    if (index == SalesTab)
        loadGrid(CommissionOps::sales(c.first, c.before, c.name), qryTmpB);
    else
        loadGrid(CommissionOps::teaching(c.first, c.before, c.name));
}
