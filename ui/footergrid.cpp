#include "footergrid.h"

#include "ui/gridexport.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace FooterGridDetail {

// The footer's cells as header sections: no rows, one section per column of the grid.
class FooterModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reshape(int columns)
    {
        beginResetModel();
        m_texts = QStringList(columns);
        m_alignments = QList<Qt::Alignment>(columns, Qt::AlignLeft | Qt::AlignVCenter);
        endResetModel();
    }

    void setCells(const QStringList &texts, const QList<Qt::Alignment> &alignments)
    {
        if (texts.size() != m_texts.size())
            return;
        m_texts = texts;
        m_alignments = alignments;
        if (!m_texts.isEmpty())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_texts.size()) - 1);
    }

    QString text(int column) const
    {
        return column >= 0 && column < m_texts.size() ? m_texts.at(column) : QString();
    }

    int rowCount(const QModelIndex & = {}) const override { return 0; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_texts.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_texts.at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_alignments.at(section));
        return {};
    }

private:
    QStringList m_texts;
    QList<Qt::Alignment> m_alignments;
};

} // namespace FooterGridDetail

using FooterGridDetail::FooterModel;

FooterGrid::FooterGrid(QTableView *view, QWidget *parent)
    : QWidget(parent), m_view(view), m_footerModel(new FooterModel(this))
{
    if (!view)
        throw std::invalid_argument("FooterGrid needs a grid");
    setObjectName(view->objectName() + u"Grid"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);

    m_footerRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_footerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_footer = new QHeaderView(Qt::Horizontal, m_footerRow);
    m_footer->setObjectName(view->objectName() + u"Footer"_s);
    m_footer->setModel(m_footerModel);
    m_footer->setSectionsClickable(false);
    m_footer->setSectionsMovable(false);
    m_footer->setHighlightSections(false);
    m_footer->setStretchLastSection(false);
    m_footer->setMinimumSectionSize(0);
    m_footer->setSectionResizeMode(QHeaderView::Fixed);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_footer);
    layout->addWidget(m_footerRow);
    // A grid whose footer shows nothing gives the band's room to its rows.
    m_footerRow->hide();

    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &FooterGrid::syncColumns);
    connect(header, &QHeaderView::sectionMoved, this, &FooterGrid::syncColumns);
    connect(header, &QHeaderView::sectionCountChanged, this, &FooterGrid::syncColumns);
    connect(header, &QHeaderView::geometriesChanged, this, &FooterGrid::syncColumns);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FooterGrid::syncOffset);
    connect(view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &FooterGrid::syncOffset);
    connect(view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &FooterGrid::syncColumns);
    // Hiding a column emits nothing; the header repaints, though, and the footer checks itself then.
    header->viewport()->installEventFilter(this);
    view->verticalHeader()->installEventFilter(this);
    view->installEventFilter(this);

    // Its totals count in the grid's column widths.
    GridLook::fitFooter(view, m_footer);
    follow(view->model());
    // An export of the grid writes this row under its rows.
    GridExport::attach(view)->setFooter(this);
}

FooterGrid::~FooterGrid() = default;

void FooterGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    follow(model);
}

void FooterGrid::follow(QAbstractItemModel *model)
{
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        auto shape = [this] {
            reshape();
            recompute();
        };
        auto rows = [this] { recompute(); };
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, shape)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, shape)
                           << connect(model, &QAbstractItemModel::columnsInserted, this, shape)
                           << connect(model, &QAbstractItemModel::columnsRemoved, this, shape)
                           << connect(model, &QAbstractItemModel::columnsMoved, this, shape)
                           << connect(model, &QAbstractItemModel::headerDataChanged, this, rows)
                           << connect(model, &QAbstractItemModel::rowsInserted, this, rows)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, rows)
                           << connect(model, &QAbstractItemModel::rowsMoved, this, rows)
                           << connect(model, &QAbstractItemModel::dataChanged, this, rows);
    }
    reshape();
    recompute();
}

void FooterGrid::reshape()
{
    const int columns = m_model ? m_model->columnCount() : 0;
    if (columns != m_footerModel->columnCount())
        m_footerModel->reshape(columns);
    syncColumns();
}

void FooterGrid::syncColumns()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QHeaderView *header = m_view->horizontalHeader();
    const int n = std::min(header->count(), m_footer->count());
    for (int logical = 0; logical < n; ++logical) {
        const bool hidden = header->isSectionHidden(logical);
        if (m_footer->isSectionHidden(logical) != hidden)
            m_footer->setSectionHidden(logical, hidden);
        if (!hidden && m_footer->sectionSize(logical) != header->sectionSize(logical))
            m_footer->resizeSection(logical, header->sectionSize(logical));
    }
    for (int visual = 0; visual < n; ++visual) {
        const int logical = header->logicalIndex(visual);
        const int at = m_footer->visualIndex(logical);
        if (at != visual && at >= 0)
            m_footer->moveSection(at, visual);
    }
    m_syncing = false;
    syncMargins();
    syncOffset();
}

void FooterGrid::syncOffset()
{
    m_footer->setOffset(m_view->horizontalHeader()->offset());
}

void FooterGrid::syncMargins()
{
    // The grid's cells start after its frame and its row header, so the footer starts there too.
    const int frame = m_view->frameWidth();
    const QHeaderView *rows = m_view->verticalHeader();
    const int left = frame + (rows->isVisibleTo(m_view) ? rows->width() : 0);
    m_footerRow->layout()->setContentsMargins(left, 0, frame, 0);
}

bool FooterGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_view->horizontalHeader()->viewport()) {
        syncColumns();
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        if (watched == m_view || watched == m_view->verticalHeader())
            syncMargins();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FooterGrid::addSpec(Spec spec)
{
    for (qsizetype i = 0; i < m_specs.size(); ++i) {
        const Spec &old = m_specs.at(i);
        const bool same = spec.column >= 0 ? old.column == spec.column
                                           : old.field.compare(spec.field, Qt::CaseInsensitive) == 0;
        if (same) {
            m_specs.removeAt(i);
            break;
        }
    }
    m_specs.append(std::move(spec));
    m_footerRow->setVisible(
        std::any_of(m_specs.cbegin(), m_specs.cend(), [](const Spec &s) { return s.kind != Kind::None; }));
    recompute();
}

void FooterGrid::setSum(int column, GridMask mask)
{
    addSpec({column, {}, Kind::Sum, mask, {}});
}

void FooterGrid::setSum(const QString &field, GridMask mask)
{
    addSpec({-1, field, Kind::Sum, mask, {}});
}

void FooterGrid::setCount(int column, GridMask mask)
{
    addSpec({column, {}, Kind::Count, mask, {}});
}

void FooterGrid::setCount(const QString &field, GridMask mask)
{
    addSpec({-1, field, Kind::Count, mask, {}});
}

void FooterGrid::setText(int column, const QString &text)
{
    addSpec({column, {}, Kind::Text, GridMask::Plain, text});
}

void FooterGrid::setText(const QString &field, const QString &text)
{
    addSpec({-1, field, Kind::Text, GridMask::Plain, text});
}

void FooterGrid::clearColumn(int column)
{
    addSpec({column, {}, Kind::None, GridMask::Plain, {}});
}

int FooterGrid::resolve(const Spec &spec) const
{
    if (spec.column >= 0 || !m_model)
        return spec.column;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->headerData(c, Qt::Horizontal, GridModel::FieldRole)
                .toString()
                .compare(spec.field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QString FooterGrid::text(int column) const
{
    return m_footerModel->text(column);
}

std::optional<Money> FooterGrid::number(int column) const
{
    return column >= 0 && column < m_numbers.size() ? m_numbers.at(column) : std::nullopt;
}

GridMask FooterGrid::mask(int column) const
{
    return column >= 0 && column < m_masks.size() ? m_masks.at(column) : GridMask::Plain;
}

bool FooterGrid::hasTotals() const
{
    return !m_footerRow->isHidden();
}

void FooterGrid::recompute()
{
    if (m_model != m_view->model()) {
        follow(m_view->model()); // follows and comes back here
        return;
    }
    const int columns = m_footerModel->columnCount();
    QStringList texts(columns);
    QList<Qt::Alignment> alignments(columns, Qt::AlignLeft | Qt::AlignVCenter);
    m_numbers = QList<std::optional<Money>>(columns);
    m_masks = QList<GridMask>(columns, GridMask::Plain);
    if (!m_model) {
        m_footerModel->setCells(texts, alignments);
        return;
    }
    const int rows = m_model->rowCount();
    for (const Spec &spec : std::as_const(m_specs)) {
        const int c = resolve(spec);
        if (c < 0 || c >= columns)
            continue;
        switch (spec.kind) {
        case Kind::None:
            texts[c].clear();
            break;
        case Kind::Text:
            texts[c] = spec.text;
            break;
        case Kind::Count:
            m_numbers[c] = Money::fromInt(rows);
            m_masks[c] = spec.mask;
            texts[c] = formatNumber(Money::fromInt(rows), spec.mask);
            alignments[c] = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case Kind::Sum: {
            Money total;
            bool overflow = false;
            for (int r = 0; r < rows && !overflow; ++r) {
                const QVariant v = m_model->data(m_model->index(r, c), Qt::EditRole);
                if (v.isNull() ||
                    (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()))
                    continue;
                try {
                    total += Money::fromVariant(v);
                } catch (const std::invalid_argument &) {
                    // Not a number (a text column): it adds nothing.
                } catch (const std::overflow_error &) {
                    overflow = true;
                }
            }
            texts[c] = overflow ? u"#"_s : formatNumber(total, spec.mask);
            if (!overflow)
                m_numbers[c] = total;
            m_masks[c] = spec.mask;
            alignments[c] = Qt::AlignRight | Qt::AlignVCenter;
            break;
        }
        }
    }
    m_footerModel->setCells(texts, alignments);
}
