#pragma once

#include "ui/tforminheritsearch.h"

#include <QList>

class BarChart;
class QComboBox;

// 学员消费排行: the students ranked by what they spent over a period, by whole bills, goods and courses,
// optionally of one grade only, each ranking with a bar chart beside it.
class TformMebCashStat : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformMebCashStat(QWidget *parent = nullptr);

protected:
    // Takes the conditions and loads the ranking of the page shown.
    void search() override;

private:
    void fillGrades();

    QComboBox *cbbCardType;
    QList<GridModel *> m_pages;
    QList<BarChart *> m_charts;
};
