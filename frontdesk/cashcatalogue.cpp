#include "cashcatalogue.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/gridfilter.h"
#include "ui/prompt.h"
#include "ui/uppercase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CashCatalogue::CashCatalogue(TformDbMain *db, const Setup &setup, QWidget *parent)
    : QGroupBox(setup.title, parent), m_db(db), m_setup(setup)
{
    m_combo = new QComboBox(this);
    m_combo->setObjectName(setup.comboName);
    m_combo->setMinimumWidth(120);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(setup.filterName);
    // Codes or initials.
    m_filter->setMaxLength(TextLimit::Name);
    keepUpperCase(m_filter);
    m_grid = new QTableView(this);
    m_grid->setObjectName(setup.gridName);
    GridLook::apply(m_grid);
    m_model = new GridModel(this);
    m_model->setColumns(setup.columns);
    auto *proxy = new GridFilter(m_model, {setup.codeField, setup.spellingField}, this);
    m_proxy = proxy;
    m_grid->setModel(m_proxy);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(setup.typeLabel, this));
    bar->addWidget(m_combo);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(setup.filterLabel, this));
    bar->addWidget(m_filter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(m_combo, &QComboBox::currentIndexChanged, this, &CashCatalogue::typeChanged);
    connect(m_filter, &QLineEdit::textChanged, this, &CashCatalogue::filterChanged);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { Q_EMIT chosen(); });
}

void CashCatalogue::loadTypes()
{
    const QList<Lookups::Entry> types = m_setup.types(*m_db);
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_types = {0};
    m_combo->addItem(u"所有"_s);
    for (const Lookups::Entry &t : types) {
        m_types << t.no;
        m_combo->addItem(t.name);
    }
    m_combo->setCurrentIndex(0);
    reload();
}

void CashCatalogue::reload()
{
    const int i = m_combo->currentIndex();
    const SqlStatement rows =
        m_setup.rows(i > 0 && i < m_types.size() ? std::optional(m_types.at(i)) : std::nullopt);
    m_model->load(*m_db, rows.sql, rows.params);
    if (m_proxy->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_proxy->index(0, 0));
}

std::optional<QSqlRecord> CashCatalogue::current() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    return m_model->record(m_proxy->mapToSource(index).row());
}

void CashCatalogue::typeChanged()
{
    Prompt::run(this, [&] { reload(); });
}

void CashCatalogue::filterChanged(const QString &text)
{
    static_cast<GridFilter *>(m_proxy)->setText(text);
    if (m_proxy->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_proxy->index(0, 0));
}
