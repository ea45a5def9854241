#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractBarSeries;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QTableView;

// A bar chart beside a grid: one group of bars per grid row, one bar per value column, read from the
// grid's model whenever its rows change (a new search, a new sort). At most MaxGroups rows are drawn; the
// window follows the grid's current row, whose bars are drawn selected.
//
// Bars lie across (names down the left, one under the other) unless the chart is set upright; upright
// bars tilt their names when they do not fit under a bar. A long name is shortened on the axis and shown
// whole, with its figures, as the tooltip of its bars; no two groups show the same name.
//
//     auto *chart = new BarChart;
//     chart->follow(dbgTmpA, u"BELName"_s, {{u"sumAmerce"_s, u"罚款总额"_s}});
class BarChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxGroups = 15;
    // The room a name gets on the axis, in the width of Latin letters (a Chinese character takes two).
    static constexpr int LabelRoom = 16;
    // Below this a chart cannot show its names and figures.
    static constexpr int MinimumHeight = 200;

    struct Bar
    {
        QString field;
        QString title;
    };

    explicit BarChart(QWidget *parent = nullptr);
    ~BarChart() override;

    // Charts the rows of view's model from now on: labelField names each group, bars its values. The
    // fields are those the model reports through GridModel::FieldRole. Call after the view has its model.
    void follow(QTableView *view, const QString &labelField, const QList<Bar> &bars);
    // Qt::Horizontal (the default): bars lie across, for a chart beside its grid; Qt::Vertical: upright
    // bars, for a chart as wide as the screen and not as tall.
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    // The chart's heading, the period it shows for instance.
    void setTitle(const QString &title);
    QString title() const;

    // What is drawn: the group names as the rows have them, the names the axis shows, the tooltip of a
    // group's bars, the values of bar index, the selected group (-1 when none).
    QStringList groups() const;
    QStringList shownGroups() const;
    QString toolTip(int group) const;
    QList<double> values(int bar) const;
    int selectedGroup() const;

    // The names an axis shows for names: each within LabelRoom (cut with "…"), told apart from every
    // other: a name that would read like another is cut later, and equal names are numbered ("王芳(2)").
    static QStringList shownLabels(const QStringList &names);

    // Reads the rows again; called by itself on every change of the model or of the current row.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int fieldColumn(const QString &field) const;
    // Where group is drawn among the bars (and the reverse).
    int drawnAt(int group) const;
    void tiltLabels();

    QPointer<QTableView> m_view;
    QString m_label;
    QList<Bar> m_bars;
    Qt::Orientation m_orientation = Qt::Horizontal;
    QChart *m_chart;
    QChartView *m_chartView;
    QAbstractBarSeries *m_series = nullptr;
    QBarCategoryAxis *m_groupAxis = nullptr;
    QStringList m_groups;
    QStringList m_tips;
    int m_selected = -1;
};
