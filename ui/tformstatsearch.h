#pragma once

#include "data/tformdbmain.h"
#include "ui/barchart.h"
#include "ui/gridlook.h"
#include "ui/tforminheritsearch.h"

#include <QList>

class QLineEdit;

// A statistics screen: a name among the conditions, the summary grid with the records behind its current
// row on the right and a chart of its rows beneath both. The conditions are kept at each search; the
// records are read with the kept ones, so moving the pickers without a new search does not change what
// the rows stand for. A search that finds no row leaves no records standing.
class TformStatSearch : public TformInheritSearch
{
    Q_OBJECT
public:
    using Summary = SqlStatement (*)(const NamedPeriod &);
    using Detail = SqlStatement (*)(qint64 key, const NamedPeriod &);

protected:
    // nameLabel: the name box's label; caption: the summary tab's; keyField: the summary's column the
    // records are read by.
    TformStatSearch(QWidget *parent, const QString &nameLabel, const QString &caption, Summary summary,
                    const QString &keyField);

    // A tab of the records beside the summary: a grid named grid showing columns, read by detail.
    void addDetail(const QString &grid, const QString &caption, const QList<GridColumn> &columns,
                   Detail detail);
    // Charts the summary's rows, each named by labelField, once its columns are set.
    void chartRows(const QString &labelField, const QList<BarChart::Bar> &bars);

    void search() final;

    QLineEdit *edtName;
    QTabWidget *pctDetail;
    BarChart *chtSummary;

private:
    struct DetailGrid
    {
        GridModel *model;
        Detail read;
    };
    void readDetails();

    Summary m_summary;
    QString m_keyField;
    QList<DetailGrid> m_details;
    NamedPeriod m_kept;
};
