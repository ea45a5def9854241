#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QBarSeries;
class QChart;
class QChartView;
class QTableView;

// A bar chart beside a grid: one group of bars per grid row, one bar per value column, read from the
// grid's model whenever its rows change (a new search, a new sort). At most MaxGroups rows are drawn; the
// window follows the grid's current row, whose bars are drawn selected.
//
//     auto *chart = new BarChart;
//     chart->follow(dbgTmpA, u"BELName"_s, {{u"sumAmerce"_s, u"罚款总额"_s}});
class BarChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxGroups = 15;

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
    // The chart's heading, the period it shows for instance.
    void setTitle(const QString &title);
    QString title() const;

    // What is drawn: the group labels, the values of bar index, the selected group (-1 when none).
    QStringList groups() const;
    QList<double> values(int bar) const;
    int selectedGroup() const;

    // Reads the rows again; called by itself on every change of the model or of the current row.
    void refresh();

private:
    int fieldColumn(const QString &field) const;

    QPointer<QTableView> m_view;
    QString m_label;
    QList<Bar> m_bars;
    QChart *m_chart;
    QChartView *m_chartView;
    QBarSeries *m_series = nullptr;
    QStringList m_groups;
    int m_selected = -1;
};
