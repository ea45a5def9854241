#include "tformsumstat.h"

#include "data/tformdbmain.h"
#include "frontdesk/salesstatops.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *figure(const QString &name)
{
    auto *e = named<QLineEdit>(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Rows of caption, figure and "元".
void addFigure(QGridLayout *grid, const QString &caption, QLineEdit *box)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(new QLabel(u"元"_s), row, 2);
}

} // namespace

TformSumStat::TformSumStat(QWidget *parent) : TformInheritAdd(parent)
{
    setObjectName(u"formSumStat"_s);
    setWindowTitle(u"利润分析"_s);
    hideTab(TabSheet1);
    btnSave->hide();
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"利润"_s);
    PageControl1->setCurrentWidget(TabSheet2);

    dtBegin = namedDate(u"dtBegin"_s);
    dtEnd = namedDate(u"dtEnd"_s);
    btnStat = named<QPushButton>(u"btnStat"_s);
    btnStat->setText(u"统计(&Q)"_s);
    btnStat->setAutoDefault(false);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(u"统计日期:"_s));
    dates->addWidget(dtBegin);
    dates->addWidget(new QLabel(u"至"_s));
    dates->addWidget(dtEnd);
    dates->addStretch(1);
    dates->addWidget(btnStat);

    Edit1 = figure(u"Edit1"_s);
    Edit2 = figure(u"Edit2"_s);
    Edit3 = figure(u"Edit3"_s);
    Edit4 = figure(u"Edit4"_s);
    Edit5 = figure(u"Edit5"_s);
    Edit6 = figure(u"Edit6"_s);
    Edit7 = figure(u"Edit7"_s);
    Edit8 = figure(u"Edit8"_s);

    auto *sums = named<QGroupBox>(u"gbSum"_s);
    sums->setTitle(u"收支项目(现金+银行)"_s);
    auto *sumGrid = new QGridLayout(sums);
    addFigure(sumGrid, u"前台营业收入"_s, Edit1);
    addFigure(sumGrid, u"学员卡充值"_s, Edit2);
    addFigure(sumGrid, u"日常支出额"_s, Edit3);
    addFigure(sumGrid, u"进货支出额"_s, Edit4);
    addFigure(sumGrid, u"学员卡取款"_s, Edit5);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    sumGrid->addWidget(line, sumGrid->rowCount(), 0, 1, 3);
    addFigure(sumGrid, u"总利润统计"_s, Edit6);

    auto *others = named<QGroupBox>(u"gbOther"_s);
    others->setTitle(u"其它项目(免)"_s);
    auto *otherGrid = new QGridLayout(others);
    addFigure(otherGrid, u"代币券收入"_s, Edit7);
    addFigure(otherGrid, u"抹零与签单"_s, Edit8);

    auto *page = new QVBoxLayout(TabSheet2);
    page->addLayout(dates);
    page->addWidget(sums);
    page->addWidget(others);
    page->addStretch(1);
    resize(460, 460);

    connect(btnStat, &QPushButton::clicked, this, &TformSumStat::btnStatClick);
}

void TformSumStat::showEvent(QShowEvent *event)
{
    if (!m_dated) {
        m_dated = true;
        const TformDbMain *db = TformDbMain::instance();
        const QDate today = db ? db->today() : QDate::currentDate();
        dtBegin->setDate(today);
        dtEnd->setDate(today);
    }
    TformInheritAdd::showEvent(event);
}

void TformSumStat::btnStatClick()
{
    TformDbMain *db = TformDbMain::instance();
    if (!db)
        return;
    const auto p = Prompt::run(
        this, [&] { return SalesStatOps::profit(*db, dtBegin->date(), dtEnd->date().addDays(1)); });
    if (!p)
        return;
    const std::pair<QLineEdit *, Money> shown[] = {
        {Edit1, p->income},      {Edit2, p->deposits}, {Edit3, p->expenses}, {Edit4, p->purchases},
        {Edit5, p->withdrawals}, {Edit6, p->total()},  {Edit7, p->tokens},   {Edit8, p->dibsAndFree}};
    for (const auto &[box, amount] : shown)
        box->setText(amount.format(2));
}
