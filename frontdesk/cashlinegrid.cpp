#include "cashlinegrid.h"

#include "data/tformdbmain.h"
#include "ui/gridlook.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

QTableView *makeView(const QString &name)
{
    auto *view = new QTableView;
    view->setObjectName(name);
    GridLook::apply(view);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Discount rates as "85.5%", to two places.
class RateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        const std::optional<Money> rate = Money::parse(value.toString());
        return rate ? rate->roundTo(2).toString() + u'%' : value.toString();
    }
};

} // namespace

CashLineGrid::CashLineGrid(const QString &gridName, std::function<SqlStatement(const QString &billNo)> lines,
                           const QString &keyField, const QList<GridColumn> &columns, QWidget *parent)
    : FooterGrid(makeView(gridName), parent), m_lines(std::move(lines)), m_key(keyField),
      m_model(new GridModel(this))
{
    m_model->setColumns(columns);
    setModel(m_model);
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field.endsWith(u"Discount"_s))
            view()->setItemDelegateForColumn(c, new RateDelegate(view()));
}

void CashLineGrid::load(TformDbMain &db, const QString &billNo, qint64 line)
{
    const qint64 keep = line ? line : currentLine();
    const SqlStatement lines = m_lines(billNo);
    m_model->load(db, lines.sql, lines.params);
    int row = keep ? m_model->findRow(m_key, keep) : -1;
    if (row < 0 && m_model->rowCount() > 0)
        row = line ? m_model->rowCount() - 1 : 0;
    if (row >= 0)
        view()->setCurrentIndex(m_model->index(row, 0));
}

void CashLineGrid::clear()
{
    m_model->clear();
}

qint64 CashLineGrid::currentLine() const
{
    const QModelIndex index = view()->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return 0;
    return m_model->value(index.row(), m_key).toLongLong();
}

int CashLineGrid::lineCount() const
{
    return m_model->rowCount();
}
