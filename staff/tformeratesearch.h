#pragma once

#include "ui/tforminheritsearch.h"

#include <QDate>
#include <QString>
#include <optional>

class FooterGrid;
class GridModel;
class QLineEdit;
class QTableView;

// 员工提成记录: the teaching and the sales commissions over a period, optionally of part of a name, one
// tab each. A search keeps its conditions; turning to the other tab lists that tab under the same ones.
class TformERateSearch : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformERateSearch(QWidget *parent = nullptr);

protected:
    void search() override;

    QLineEdit *edtName;
    QTableView *dbgTmpB;
    GridModel *qryTmpB;

private:
    struct Conditions
    {
        QString name;
        QDate first;
        QDate before;
    };
    // Loads the grid of tab index under the kept conditions; nothing before the first search.
    void loadTab(int index);

    FooterGrid *m_gridB;
    std::optional<Conditions> m_kept;
};
