#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>

class GridModel;

// The rows of a grid that a typed text narrows: those in which one of the fields contains the text,
// whatever its case. A row can also be kept to the rows whose key field holds one value. Sorted (a click
// on a column title of a grid with sorting enabled) as the grid model sorts (GridModel::lessThan).
class GridFilter : public QSortFilterProxyModel
{
public:
    GridFilter(GridModel *source, QStringList fields, QObject *parent);

    // Empty (after trimming): every row.
    void setText(const QString &text);
    // Only the rows whose field equals value; an invalid value lifts it.
    void setOnly(const QString &field, const QVariant &value);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    GridModel *m_source;
    QStringList m_fields;
    QString m_text;
    QString m_onlyField;
    QVariant m_onlyValue;
};
