#pragma once

#include "ui/gridlook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractItemModel;
class QHeaderView;
class QTableView;

namespace FooterGridDetail {
class FooterModel;
}

// A grid with a totals row beneath it. The row is a second horizontal header over the same columns: it
// follows the grid's column widths, moved and hidden columns and horizontal scrolling, and recomputes
// its cells whenever the grid's rows change. Each cell shows the exact sum of its column, the number of
// rows, a fixed text, or nothing; a grid with no such cell shows no totals row at all.
//
//     auto *grid = new FooterGrid(dbgTmpA);      // takes dbgTmpA in; put grid where dbgTmpA would go
//     grid->setText(u"BMLCardNO"_s, u"合计："_s);
//     grid->setCount(u"BMLName"_s, GridMask::Persons);
//     grid->setSum(u"sum1"_s, GridMask::Yuan);
class FooterGrid : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { None, Sum, Count, Text };

    explicit FooterGrid(QTableView *view, QWidget *parent = nullptr);
    ~FooterGrid() override;

    QTableView *view() const { return m_view; }
    // The totals row itself.
    QHeaderView *footer() const { return m_footer; }

    // Gives the grid its model and follows that model from now on. A model set on the grid directly is
    // picked up at the next recompute().
    void setModel(QAbstractItemModel *model);

    // What a column's footer cell shows. A column is a model column, or a field name that the model
    // reports through GridModel::FieldRole (so the setting survives a change of the columns). A later
    // setting for the same column replaces an earlier one.
    void setSum(int column, GridMask mask = GridMask::Plain);
    void setSum(const QString &field, GridMask mask = GridMask::Plain);
    void setCount(int column, GridMask mask = GridMask::Plain);
    void setCount(const QString &field, GridMask mask = GridMask::Plain);
    void setText(int column, const QString &text);
    void setText(const QString &field, const QString &text);
    void clearColumn(int column);

    // The text the footer shows under a model column.
    QString text(int column) const;
    // The sum or count shown under a model column, and its mask; nothing for a text, an empty cell or a sum
    // beyond range.
    std::optional<Money> number(int column) const;
    GridMask mask(int column) const;
    // Whether the totals row shows at all.
    bool hasTotals() const;

    // Reads the rows again; called by itself on every change of the model.
    void recompute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Spec
    {
        int column = -1;
        QString field;
        Kind kind = Kind::None;
        GridMask mask = GridMask::Plain;
        QString text;
    };
    void addSpec(Spec spec);
    int resolve(const Spec &spec) const;
    void follow(QAbstractItemModel *model);
    void reshape();
    void syncColumns();
    void syncOffset();
    void syncMargins();

    QTableView *m_view;
    QHeaderView *m_footer;
    QWidget *m_footerRow;
    FooterGridDetail::FooterModel *m_footerModel;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<Spec> m_specs;
    QList<std::optional<Money>> m_numbers;
    QList<GridMask> m_masks;
    bool m_syncing = false;
};
