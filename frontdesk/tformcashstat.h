#pragma once

#include "ui/tforminheritsearch.h"

class BarChart;
class GridFilter;

// 销售排行: the goods sold and the courses enrolled in over a period, most sold first, each ranking with a
// bar chart beside it; a click on a column title ranks by that column instead.
class TformCashStat : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformCashStat(QWidget *parent = nullptr);

protected:
    // Loads the ranking of the tab shown.
    void search() override;

private:
    // Sorting by column title, starting in the order the ranking was read in.
    static void sortable(QTableView *grid);

    GridFilter *srtGoods;
    BarChart *chtGoods;
    QTableView *dbgTmpB;
    GridModel *qryTmpB;
    GridFilter *srtService;
    BarChart *chtService;
};
