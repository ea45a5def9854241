#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QWidget>

struct SqlStatement;
class FooterGrid;
class TformDbMain;
class GridModel;
class QAbstractItemModel;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;

// The date-range query screen: conditions on top, a grid with a totals row below, living as a child
// window of the main window (maximised there) and freed when closed. When first shown both dates are
// today and the query runs once, so the screen opens on today's records.
//
// A screen implements search() (load qryTmpA from the conditions), sets the grid's columns and footer
// cells, and may add conditions, tabs and an explanation in the status bar.
class TformInheritSearch : public QWidget
{
    Q_OBJECT
public:
    explicit TformInheritSearch(QWidget *parent = nullptr);
    ~TformInheritSearch() override;

    // Runs search() and shows a database failure instead of passing it on.
    void runSearch();

protected:
    // Loads the grids from the conditions. May throw DbError.
    virtual void search() = 0;

    // The report printed by btnPrint (from report/ beside the program) and its title.
    virtual QString templateName() const;
    virtual QString title() const;

    // The chosen period, half-open: from the first day up to, not including, the day after dtEnd, so a
    // date-and-time column counts the whole end day. periodParams() binds the two in that order.
    QDate periodStart() const;
    QDate periodEnd() const;
    QVariantList periodParams() const;

    // A labelled box among the conditions, after the dates.
    void addCondition(const QString &label, QWidget *box);
    // A further tab holding grid (given the common look) over model, with its own totals row.
    FooterGrid *addGridTab(const QString &caption, QTableView *grid, QAbstractItemModel *model);
    // Puts w beside a tab's grid (Horizontal: to its right; Vertical: under it), the two sharing the tab
    // in a splitter the operator can move. For a chart of the grid's rows, or the lines of its current row.
    void placeBeside(FooterGrid *grid, QWidget *w, Qt::Orientation orientation);
    // The text of the status bar's second panel.
    void setExplanation(const QString &text);
    // Whether the screen has been shown: its dates are set and its first search has run.
    bool hasOpened() const { return m_opened; }

    GridModel *model() const { return qryTmpA; }
    // The program's data module; std::logic_error when there is none.
    static TformDbMain &dbMain();
    // Runs the statement on the data module into into, qryTmpA when not given. Throws DbError.
    void loadGrid(const SqlStatement &statement, GridModel *into = nullptr);
    FooterGrid *footer() const { return m_grid; }
    // The grid of the tab shown: what btnPrint prints (and what an export of the screen will write).
    FooterGrid *shownGrid() const;
    void closeScreen();
    void print();

    void showEvent(QShowEvent *event) override;

    QGroupBox *gbUserFile;
    QLabel *lblBegin;
    QDateEdit *dtBegin;
    QLabel *lblEnd;
    QDateEdit *dtEnd;
    QPushButton *btnSearch;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTabWidget *pctmp;
    QTableView *dbgTmpA;
    GridModel *qryTmpA;
    QStatusBar *StatusBar1;

private:
    FooterGrid *m_grid;
    QHBoxLayout *m_conditions;
    int m_conditionsEnd;
    QLabel *m_panel1;
    QLabel *m_panel2;
    bool m_opened = false;
};
