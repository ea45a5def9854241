#pragma once

#include "ui/tforminheritsearch.h"

class BarChart;
class QLineEdit;

// 营业查询: the settled bills of a period, optionally of one card, with the goods and course lines of the
// current bill below them, and the period's turnover by day or month as a chart. One window serves the
// turnover query and the students' purchase records.
class TformCashSearch : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformCashSearch(QWidget *parent = nullptr);

    // Shows the bills of card: the card box filled and the search run again (a screen not shown yet
    // searches when it first opens).
    void showCard(const QString &card);
    // Opens this screen (or brings it forward) on the bills of card, as the students' menu item would.
    static void openForCard(const QString &card);

protected:
    void search() override;

private:
    void loadLines();

    QLineEdit *edtCardNo;
    QTabWidget *pctLines;
    QTableView *dbgGoods;
    GridModel *qryGoods;
    QTableView *dbgService;
    GridModel *qryService;
    QTableView *dbgTurnover;
    GridModel *qryTurnover;
    BarChart *chtTurnover;
};
