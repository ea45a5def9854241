#include "barchart.h"

#include "ui/gridlook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

BarChart::BarChart(QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_chartView(new QChartView(m_chart))
{
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chartView);
    setMinimumWidth(260);
}

BarChart::~BarChart() = default;

void BarChart::follow(QTableView *view, const QString &labelField, const QList<Bar> &bars)
{
    m_view = view;
    m_label = labelField;
    m_bars = bars;
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &BarChart::refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &BarChart::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &BarChart::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &BarChart::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &BarChart::refresh);
    if (view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BarChart::refresh);
    refresh();
}

void BarChart::setTitle(const QString &title)
{
    m_chart->setTitle(title);
}

QString BarChart::title() const
{
    return m_chart->title();
}

QStringList BarChart::groups() const
{
    return m_groups;
}

QList<double> BarChart::values(int bar) const
{
    QList<double> out;
    if (!m_series || bar < 0 || bar >= m_series->count())
        return out;
    const QBarSet *set = m_series->barSets().at(bar);
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

int BarChart::selectedGroup() const
{
    return m_selected;
}

int BarChart::fieldColumn(const QString &field) const
{
    const QAbstractItemModel *model = m_view->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, GridModel::FieldRole).toString() == field)
            return c;
    return -1;
}

void BarChart::refresh()
{
    if (!m_view || !m_view->model())
        return;
    const QAbstractItemModel *model = m_view->model();
    const int rows = model->rowCount();
    const int current = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
    // The first rows, moved on just far enough to hold the current one.
    const int first = std::clamp(current - MaxGroups + 1, 0, std::max(0, rows - MaxGroups));
    const int last = std::min(rows, first + MaxGroups);

    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis);
    m_groups.clear();
    m_selected = current >= first && current < last ? current - first : -1;

    const int labelColumn = fieldColumn(m_label);
    for (int r = first; r < last; ++r)
        m_groups << (labelColumn < 0 ? QString() : model->index(r, labelColumn).data().toString());

    m_series = new QBarSeries;
    double top = 0;
    for (const Bar &bar : std::as_const(m_bars)) {
        auto *set = new QBarSet(bar.title);
        const int column = fieldColumn(bar.field);
        for (int r = first; r < last; ++r) {
            // The stored value, not the masked text ("￥5.00", "3人").
            const double v = column < 0 ? 0 : model->index(r, column).data(Qt::EditRole).toDouble();
            set->append(v);
            top = std::max(top, v);
        }
        m_series->append(set);
    }
    m_chart->addSeries(m_series);
    // A set has its colour from the chart's theme only once the series is in the chart; darkened
    // before that, every set's selected bar came out black.
    for (QBarSet *set : m_series->barSets()) {
        set->setSelectedColor(set->color().darker(160));
        if (m_selected >= 0)
            set->selectBar(m_selected);
    }

    auto *groupAxis = new QBarCategoryAxis;
    groupAxis->append(m_groups);
    m_chart->addAxis(groupAxis, Qt::AlignBottom);
    m_series->attachAxis(groupAxis);
    auto *valueAxis = new QValueAxis;
    valueAxis->setRange(0, top > 0 ? top : 1);
    valueAxis->applyNiceNumbers();
    m_chart->addAxis(valueAxis, Qt::AlignLeft);
    m_series->attachAxis(valueAxis);
}
