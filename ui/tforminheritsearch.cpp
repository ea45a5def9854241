#include "tforminheritsearch.h"

#include "data/tformdbmain.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/report.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QDate today()
{
    const TformDbMain *db = TformDbMain::instance();
    return db ? db->today() : QDate::currentDate();
}

} // namespace

TformDbMain &TformInheritSearch::dbMain()
{
    TformDbMain *db = TformDbMain::instance();
    if (!db)
        throw std::logic_error("no data module");
    return *db;
}

void TformInheritSearch::loadGrid(const SqlStatement &statement, GridModel *into)
{
    (into ? into : qryTmpA)->load(dbMain(), statement.sql, statement.params);
}

TformInheritSearch::TformInheritSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"formInheritSearch"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    gbUserFile = new QGroupBox(u"查询条件"_s, this);
    gbUserFile->setObjectName(u"gbUserFile"_s);
    lblBegin = new QLabel(u"日期:"_s, gbUserFile);
    dtBegin = namedDate(u"dtBegin"_s, gbUserFile);
    lblEnd = new QLabel(u"至"_s, gbUserFile);
    dtEnd = namedDate(u"dtEnd"_s, gbUserFile);
    btnSearch = makeButton(gbUserFile, u"btnSearch"_s, u"查询(&Q)"_s);
    btnPrint = makeButton(gbUserFile, u"btnPrint"_s, u"打印(&P)"_s);
    btnPrint->hide();
    btnClose = makeButton(gbUserFile, u"btnClose"_s, u"返回(&X)"_s);
    m_conditions = new QHBoxLayout(gbUserFile);
    m_conditions->addWidget(lblBegin);
    m_conditions->addWidget(dtBegin);
    m_conditions->addWidget(lblEnd);
    m_conditions->addWidget(dtEnd);
    m_conditionsEnd = m_conditions->count();
    m_conditions->addStretch(1);
    m_conditions->addWidget(btnSearch);
    m_conditions->addWidget(btnPrint);
    m_conditions->addWidget(btnClose);

    pctmp = new QTabWidget(this);
    pctmp->setObjectName(u"pctmp"_s);
    dbgTmpA = new QTableView;
    dbgTmpA->setObjectName(u"dbgTmpA"_s);
    qryTmpA = new GridModel(this);
    qryTmpA->setObjectName(u"qryTmpA"_s);
    m_grid = addGridTab(u"记录"_s, dbgTmpA, qryTmpA);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    m_panel1 = new QLabel(u"说明："_s, StatusBar1);
    m_panel1->setObjectName(u"StatusBar1Panel1"_s);
    m_panel2 = new QLabel(StatusBar1);
    m_panel2->setObjectName(u"StatusBar1Panel2"_s);
    StatusBar1->addWidget(m_panel1);
    StatusBar1->addWidget(m_panel2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbUserFile);
    layout->addWidget(pctmp, 1);
    layout->addWidget(StatusBar1);

    connect(btnSearch, &QPushButton::clicked, this, &TformInheritSearch::runSearch);
    connect(btnClose, &QPushButton::clicked, this, &TformInheritSearch::closeScreen);
    connect(btnPrint, &QPushButton::clicked, this, &TformInheritSearch::print);
}

TformInheritSearch::~TformInheritSearch() = default;

FooterGrid *TformInheritSearch::addGridTab(const QString &caption, QTableView *grid,
                                           QAbstractItemModel *model)
{
    GridLook::apply(grid);
    auto *page = new QWidget;
    page->setObjectName(grid->objectName() + u"Page"_s);
    auto *grids = new FooterGrid(grid, page);
    grids->setModel(model);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grids);
    pctmp->addTab(page, caption);
    return grids;
}

void TformInheritSearch::addCondition(const QString &label, QWidget *box)
{
    auto *text = new QLabel(label, gbUserFile);
    box->setParent(gbUserFile);
    m_conditions->insertWidget(m_conditionsEnd++, text);
    m_conditions->insertWidget(m_conditionsEnd++, box);
}

void TformInheritSearch::placeBeside(FooterGrid *grid, QWidget *w, Qt::Orientation orientation)
{
    QWidget *page = grid->parentWidget();
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout)
        throw std::logic_error("not a grid of a tab");
    auto *split = new QSplitter(orientation, page);
    split->setObjectName(grid->objectName() + u"Split"_s);
    split->setChildrenCollapsible(false);
    delete layout->replaceWidget(grid, split);
    split->addWidget(grid);
    split->addWidget(w);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Shared three to two from the start, whatever the grid's preferred size.
    split->setSizes({3000, 2000});
}

void TformInheritSearch::setExplanation(const QString &text)
{
    m_panel2->setText(text);
}

void TformInheritSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QMetaObject::invokeMethod(sub, &QMdiSubWindow::showMaximized, Qt::QueuedConnection);
    }
    dtBegin->setDate(today());
    dtEnd->setDate(today());
    runSearch();
}

void TformInheritSearch::runSearch()
{
    Prompt::run(this, [&] { search(); });
}

QDate TformInheritSearch::periodStart() const
{
    return dtBegin->date();
}

QDate TformInheritSearch::periodEnd() const
{
    return dtEnd->date().addDays(1);
}

QVariantList TformInheritSearch::periodParams() const
{
    return {periodStart(), periodEnd()};
}

QString TformInheritSearch::templateName() const
{
    return u"Grid.rls"_s;
}

QString TformInheritSearch::title() const
{
    return windowTitle();
}

FooterGrid *TformInheritSearch::shownGrid() const
{
    // Every tab holds one grid (addGridTab), with a chart or lines beside it at most.
    const QWidget *page = pctmp->currentWidget();
    FooterGrid *grid = page ? page->findChild<FooterGrid *>() : nullptr;
    return grid ? grid : m_grid;
}

void TformInheritSearch::print()
{
    Report::previewGrid(this, templateName(), shownGrid()->view(), title());
}

void TformInheritSearch::closeScreen()
{
    // Inside the main window the frame around the screen is what closes (and frees both).
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
