/*
 * Builds a statistics screen: the constructor adds the name box and moves the inherited summary
 * grid into splitters, beside a tab widget of record grids and above a bar chart. Subclasses add
 * record tabs with addDetail and set up the chart with chartRows. search loads the summary, keeps
 * its conditions and selects the first row, and readDetails then loads every record grid by that
 * row's key.
 */
#include "tformstatsearch.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

TformStatSearch::TformStatSearch(QWidget *parent, const QString &nameLabel, const QString &caption,
                                 Summary summary, const QString &keyField)
    : TformInheritSearch(parent), m_summary(summary), m_keyField(keyField)
{
    edtName = new QLineEdit;
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(nameLabel, edtName);
    pctmp->setTabText(0, caption);

    // The summary and the records side by side, the chart of the summary beneath both.
    pctDetail = new QTabWidget;
    pctDetail->setObjectName(u"pctDetail"_s);
    chtSummary = new BarChart;
    chtSummary->setObjectName(u"chtSummary"_s);
    // As wide as the screen and not as tall: upright bars.
    chtSummary->setOrientation(Qt::Vertical);
    chtSummary->setMinimumHeight(220);
    auto *body = new QSplitter(Qt::Vertical, this);
    body->setObjectName(u"splBody"_s);
    // replaceWidget hands back the layout item that held pctmp; deleting it frees only that item,
    // and pctmp is then reparented into the left splitter below.
    delete layout()->replaceWidget(pctmp, body);
    auto *grids = new QSplitter(Qt::Horizontal, body);
    grids->addWidget(pctmp);
    grids->addWidget(pctDetail);
    body->addWidget(grids);
    body->addWidget(chtSummary);
    // Extra height is shared three to two between the grids and the chart.
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);

    // Every change of the summary's current row rereads the records.
    connect(dbgTmpA->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Prompt::run(this, [this] { readDetails(); }); });
}

void TformStatSearch::addDetail(const QString &grid, const QString &caption, const QList<GridColumn> &columns,
                                Detail detail)
{
    auto *view = new QTableView;
    view->setObjectName(grid);
    GridLook::apply(view);
    auto *model = new GridModel(this);
    model->setObjectName(grid + u"Rows"_s);
    model->setColumns(columns);
    view->setModel(model);
    pctDetail->addTab(view, caption);
    m_details.append({model, detail});
}

void TformStatSearch::chartRows(const QString &labelField, const QList<BarChart::Bar> &bars)
{
    chtSummary->follow(dbgTmpA, labelField, bars);
}

void TformStatSearch::search()
{
    const NamedPeriod conditions{edtName->text().trimmed(), periodStart(), periodEnd()};
    loadGrid(m_summary(conditions));
    // Kept before the first row is selected, so the readDetails that the selection sets off reads
    // with these conditions.
    m_kept = conditions;
    // periodEnd is exclusive, so the title ends on the day before it.
    chtSummary->setTitle(u"%1 至 %2"_s.arg(conditions.first.toString(Qt::ISODate),
                                           conditions.before.addDays(-1).toString(Qt::ISODate)));
    // The first row's records, as when the rows open; none left standing from an earlier search.
    if (qryTmpA->rowCount() > 0)
        dbgTmpA->setCurrentIndex(qryTmpA->index(0, 0));
    else
        readDetails();
}

void TformStatSearch::readDetails()
{
    const QModelIndex current = dbgTmpA->currentIndex();
    if (!current.isValid()) {
        for (const DetailGrid &d : std::as_const(m_details))
            d.model->clear();
        return;
    }
    // Every tab is read with the kept conditions, not the pickers' current values.
    const qint64 key = qryTmpA->value(current.row(), m_keyField).toLongLong();
    for (const DetailGrid &d : std::as_const(m_details))
        loadGrid(d.read(key, m_kept), d.model);
}
