#pragma once

#include "ui/tforminheritsearch.h"

#include <QDate>
#include <QString>
#include <optional>

class GridModel;
class QLineEdit;

// 商品出入库记录: goods received, taken for the school's own use and sold over a period, one tab each.
class TformGoodsSearch : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformGoodsSearch(QWidget *parent = nullptr);

    // Shows the tab of a menu item (0 receipts, 1 self-consumption, 2 sales) and lists it again with the
    // conditions last searched; before the first search, the opening search does.
    void setPage(int page);

protected:
    void search() override;

private:
    // The conditions of the last search, kept as values: a tab shown later lists with them.
    struct Conditions
    {
        QString goodsName;
        QDate first;
        QDate before;
    };
    void loadTab(int tab);
    GridModel *gridOf(int tab) const;

    QLineEdit *edtGoods;
    QTableView *dbgTmpB;
    GridModel *qryTmpB;
    QTableView *dbgTmpC;
    GridModel *qryTmpC;
    std::optional<Conditions> m_kept;
};
