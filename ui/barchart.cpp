#include "barchart.h"

#include "ui/gridlook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A Chinese character (or any full-width one) takes the room of two Latin letters.
int roomOf(QChar c)
{
    return c.unicode() >= 0x2E80 ? 2 : 1;
}

int roomOf(const QString &text)
{
    int room = 0;
    for (QChar c : text)
        room += roomOf(c);
    return room;
}

// name within room, "…" (taking two) in place of what is cut.
QString cut(const QString &name, int room)
{
    if (roomOf(name) <= room)
        return name;
    int used = 2;
    qsizetype kept = 0;
    while (kept < name.size() && used + roomOf(name.at(kept)) <= room)
        used += roomOf(name.at(kept++));
    return name.left(kept) + u'…';
}

} // namespace

BarChart::BarChart(QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_chartView(new QChartView(m_chart))
{
    // The room goes to the plot, not to the chart's own wide margins: a low chart kept only 60 px for its
    // bars.
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chartView);
    setMinimumWidth(260);
    setMinimumHeight(MinimumHeight);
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

void BarChart::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // A wide, low chart keeps its height for the bars: the legend goes beside them.
    m_chart->legend()->setAlignment(orientation == Qt::Horizontal ? Qt::AlignBottom : Qt::AlignRight);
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

QStringList BarChart::shownGroups() const
{
    QStringList out;
    if (m_groupAxis) {
        for (int g = 0; g < m_groupAxis->count(); ++g)
            out << m_groupAxis->at(drawnAt(g));
    }
    return out;
}

int BarChart::drawnAt(int group) const
{
    // Bars across are drawn from the bottom up: the first row goes last, so it shows on top as in the grid.
    return m_orientation == Qt::Horizontal ? int(m_groups.size()) - 1 - group : group;
}

QString BarChart::toolTip(int group) const
{
    return m_tips.value(group);
}

QList<double> BarChart::values(int bar) const
{
    QList<double> out;
    if (!m_series || bar < 0 || bar >= m_series->count())
        return out;
    const QBarSet *set = m_series->barSets().at(bar);
    for (int g = 0; g < set->count(); ++g)
        out << set->at(drawnAt(g));
    return out;
}

int BarChart::selectedGroup() const
{
    return m_selected;
}

QStringList BarChart::shownLabels(const QStringList &names)
{
    const qsizetype n = names.size();
    QList<int> rooms(n, LabelRoom);
    QStringList shown;
    for (const QString &name : names)
        shown << cut(name, LabelRoom);
    // Names that read alike once cut are cut later, until they differ or are whole.
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (shown.at(i) != shown.at(j) || names.at(i) == names.at(j))
                    continue;
                for (qsizetype k : {i, j}) {
                    if (shown.at(k) != names.at(k)) {
                        rooms[k] += 2;
                        shown[k] = cut(names.at(k), rooms.at(k));
                        changed = true;
                    }
                }
            }
        }
    }
    // The same name twice (two students of one name): the later ones numbered.
    QSet<QString> taken(shown.cbegin(), shown.cend());
    QSet<QString> seen;
    for (qsizetype i = 0; i < n; ++i) {
        if (!seen.contains(shown.at(i))) {
            seen.insert(shown.at(i));
            continue;
        }
        QString numbered;
        for (int k = 2; numbered.isEmpty() || taken.contains(numbered); ++k)
            numbered = u"%1(%2)"_s.arg(shown.at(i)).arg(k);
        shown[i] = numbered;
        taken.insert(numbered);
        seen.insert(numbered);
    }
    return shown;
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
    m_groupAxis = nullptr;
    m_groups.clear();
    m_tips.clear();
    m_selected = current >= first && current < last ? current - first : -1;

    const int labelColumn = fieldColumn(m_label);
    for (int r = first; r < last; ++r) {
        m_groups << (labelColumn < 0 ? QString() : model->index(r, labelColumn).data().toString());
        m_tips << m_groups.constLast();
    }

    if (m_orientation == Qt::Horizontal)
        m_series = new QHorizontalBarSeries;
    else
        m_series = new QBarSeries;
    double top = 0;
    for (const Bar &bar : std::as_const(m_bars)) {
        auto *set = new QBarSet(bar.title);
        const int column = fieldColumn(bar.field);
        for (int i = 0; i < last - first; ++i) {
            const int r = first + drawnAt(i);
            // The stored value, not the masked text ("￥5.00", "3人"); the tooltip has the text.
            const double v = column < 0 ? 0 : model->index(r, column).data(Qt::EditRole).toDouble();
            set->append(v);
            top = std::max(top, v);
        }
        for (int r = first; r < last; ++r)
            m_tips[r - first] += u'\n' + bar.title + u": "_s +
                                 (column < 0 ? QString() : model->index(r, column).data().toString());
        connect(set, &QBarSet::hovered, this, [this](bool over, int drawn) {
            if (over)
                QToolTip::showText(QCursor::pos(), m_tips.value(drawnAt(drawn)), m_chartView);
            else
                QToolTip::hideText();
        });
        m_series->append(set);
    }
    m_chart->addSeries(m_series);
    // A set has its colour from the chart's theme only once the series is in the chart; darkened
    // before that, every set's selected bar came out black.
    for (QBarSet *set : m_series->barSets()) {
        set->setSelectedColor(set->color().darker(160));
        if (m_selected >= 0)
            set->selectBar(drawnAt(m_selected));
    }

    const bool across = m_orientation == Qt::Horizontal;
    m_groupAxis = new QBarCategoryAxis;
    const QStringList shown = shownLabels(m_groups);
    for (int i = 0; i < shown.size(); ++i)
        m_groupAxis->append(shown.at(drawnAt(i)));
    // The names are shortened here already; the axis cutting them again made "声…" of two courses.
    m_groupAxis->setTruncateLabels(false);
    m_chart->addAxis(m_groupAxis, across ? Qt::AlignLeft : Qt::AlignBottom);
    m_series->attachAxis(m_groupAxis);
    auto *valueAxis = new QValueAxis;
    valueAxis->setRange(0, top > 0 ? top : 1);
    valueAxis->applyNiceNumbers();
    valueAxis->setTruncateLabels(false);
    // As many decimals as the ticks' step has: "250000", "0.5".
    const double step = (valueAxis->max() - valueAxis->min()) / std::max(1, valueAxis->tickCount() - 1);
    const int decimals = step == std::round(step) ? 0 : step * 10 == std::round(step * 10) ? 1 : 2;
    valueAxis->setLabelFormat(u"%.%1f"_s.arg(decimals));
    m_chart->addAxis(valueAxis, across ? Qt::AlignBottom : Qt::AlignLeft);
    m_series->attachAxis(valueAxis);
    tiltLabels();
}

void BarChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tiltLabels();
}

void BarChart::tiltLabels()
{
    if (!m_groupAxis || m_orientation == Qt::Horizontal)
        return;
    // Upright bars: a name wider than its bar's share of the plot is tilted, so it is not cut or run
    // into its neighbour.
    const QFontMetrics fm(m_groupAxis->labelsFont());
    int widest = 0;
    for (const QString &label : m_groupAxis->categories())
        widest = std::max(widest, fm.horizontalAdvance(label));
    // The plot is the chart less its value axis and margins, about 100 px.
    const int share = (width() - 100) / std::max(1, int(m_groupAxis->count()));
    m_groupAxis->setLabelsAngle(widest + fm.averageCharWidth() > share ? -45 : 0);
}
