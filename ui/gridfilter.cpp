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
    const QSqlRecord &r = m_source->record(row);
    if (m_onlyValue.isValid())
        return r.value(m_onlyField).toString() == m_onlyValue.toString();
    if (m_text.isEmpty())
        return true;
    for (const QString &field : m_fields) {
        if (r.value(field).toString().contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool GridFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    const std::optional<Money> x = cellNumber(a);
    const std::optional<Money> y = cellNumber(b);
    if (x && y)
        return *x < *y;
    const bool aEmpty = a.isNull() || a.toString().trimmed().isEmpty();
    const bool bEmpty = b.isNull() || b.toString().trimmed().isEmpty();
    if (aEmpty || bEmpty)
        return aEmpty && !bEmpty;
    if (x || y)
        return bool(x);
    return a.toString().compare(b.toString(), sortCaseSensitivity()) < 0;
}
