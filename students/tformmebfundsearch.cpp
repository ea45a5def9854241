#include "tformmebfundsearch.h"

#include "data/textlimit.h"
#include "students/accountops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

QList<GridColumn> fundColumns(const QString &cash, const QString &kind)
{
    return {{u"BMLCardNO"_s, u"学员卡"_s}, {u"BMLName"_s, u"姓名"_s}, {u"CMFCash"_s, cash, GridMask::Fixed2},
            {u"CMFType"_s, kind},          {u"CMFDate"_s, u"日期"_s}, {u"CMFOPName"_s, u"操作员"_s},
            {u"CMFMemo"_s, u"备注"_s}};
}

} // namespace

TformMebFundSearch::TformMebFundSearch(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formMebFundSearch"_s);
    setWindowTitle(u"学员卡充值/取款记录"_s);
    setExplanation(u"此处取款记录不包括消费款项."_s);

    // The label names staff, as the screen always has; the box filters by the student's name.
    edtName = named<QLineEdit>(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(u"员工姓名:"_s, edtName);

    pctmp->setTabText(0, u"充值记录"_s);
    qryTmpA->setColumns(fundColumns(u"存入金额"_s, u"存入方式"_s));
    qryTmpB = new GridModel(this);
    qryTmpB->setObjectName(u"qryTmpB"_s);
    qryTmpB->setColumns(fundColumns(u"取款金额"_s, u"取款方式"_s));
    dbgTmpB = named<QTableView>(u"dbgTmpB"_s);
    FooterGrid *withdrawals = addGridTab(u"取款记录"_s, dbgTmpB, qryTmpB);
    for (FooterGrid *grid : {footer(), withdrawals}) {
        grid->setText(u"BMLCardNO"_s, u"合计:"_s);
        grid->setSum(u"CMFCash"_s, GridMask::Fixed2);
    }

    connect(pctmp, &QTabWidget::currentChanged, this,
            [this](int page) { Prompt::run(this, [this, page] { loadPage(page); }); });
}

void TformMebFundSearch::search()
{
    m_kept = NamedPeriod{edtName->text().trimmed(), periodStart(), periodEnd()};
    loadPage(pctmp->currentIndex());
}

void TformMebFundSearch::loadPage(int page)
{
    if (!m_kept)
        return;
    if (page == 0)
        loadGrid(AccountOps::fundRecords(AccountOps::Direction::In, *m_kept));
    else
        loadGrid(AccountOps::fundRecords(AccountOps::Direction::Out, *m_kept), qryTmpB);
}
