#include "gridfilter.h"

#include "ui/gridlook.h"

GridFilter::GridFilter(GridModel *source, QStringList fields, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source), m_fields(std::move(fields))
{
    setSourceModel(source);
}

void GridFilter::setText(const QString &text)
{
    m_text = text.trimmed();
    invalidateFilter();
}

void GridFilter::setOnly(const QString &field, const QVariant &value)
{
    m_onlyField = field;
    m_onlyValue = value;
    invalidateFilter();
}

bool GridFilter::filterAcceptsRow(int row, const QModelIndex &) const
{
    const RowSet &rows = m_source->rows();
    if (m_onlyValue.isValid()) {
        const int at = rows.indexOf(m_onlyField);
        return at >= 0 && rows.at(row, at).toString() == m_onlyValue.toString();
    }
    if (m_text.isEmpty())
        return true;
    for (const QString &field : m_fields) {
        const int at = rows.indexOf(field);
        if (at >= 0 && rows.at(row, at).toString().contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool GridFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // One order for every grid, whether the model or this proxy sorts it.
    return m_source->lessThan(left.column(), left.data(Qt::EditRole), right.data(Qt::EditRole));
}
