#include "gridlook.h"

#include "data/tformdbmain.h"
#include "ui/gridexport.h"

#include <QCollator>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPalette>
#include <QPointer>
#include <QSqlField>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

bool isNumericType(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return type == QMetaType::fromType<Money>();
    }
}

QString plainText(const QVariant &value, bool numericField)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dbDate(value.toDate());
    case QMetaType::QDateTime:
        return dbDateTime(readDateTime(value));
    case QMetaType::Double:
    case QMetaType::Float:
        numericField = true;
        break;
    default:
        break;
    }
    // Decimal columns come back as "100.0000" (PostgreSQL) or a double (SQLite); show them alike.
    if (numericField) {
        if (const auto m = cellNumber(value))
            return m->toString();
    }
    return value.toString();
}

const char *const FitterName = "gridLookColumnFitter";
const char *const FooterProperty = "gridLookFooter";

// Sizes a grid's columns to their titles, the values shown (up to a maximum) and their footer cells,
// whenever its rows are read again or its footer changes. A column whose width the screen or the
// operator chose keeps it, unless its footer cell needs more: a total is never cut.
class ColumnFitter : public QObject
{
public:
    explicit ColumnFitter(QTableView *view) : QObject(view), m_view(view)
    {
        setObjectName(QLatin1StringView(FitterName));
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        if (auto *footer = qobject_cast<QHeaderView *>(view->property(FooterProperty).value<QObject *>()))
            setFooter(footer);
    }

    void setFooter(QHeaderView *footer)
    {
        m_footer = footer;
        // The footer model is the footer grid's own for its whole life.
        connect(footer->model(), &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::schedule);
        connect(footer->model(), &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        schedule();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A view has no signal for a new model; it is looked at whenever the grid is shown or painted.
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint)
            follow();
        return false;
    }

private:
    void follow()
    {
        if (m_view->model() == m_model)
            return;
        for (const QMetaObject::Connection &c : std::as_const(m_followed))
            QObject::disconnect(c);
        m_followed.clear();
        m_model = m_view->model();
        m_fitted.clear();
        // Rows read anew, and rows added one by one by a screen that fills its own list.
        if (m_model)
            m_followed = {connect(m_model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule),
                          connect(m_model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::schedule)};
        schedule();
    }

    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        // Once the header, the rows and the footer took the new shape.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    // The width the footer's cell under column needs, 0 when it is empty.
    int footerWidth(int column) const
    {
        if (!m_footer || column >= m_footer->count() ||
            m_footer->model()->headerData(column, Qt::Horizontal).toString().isEmpty())
            return 0;
        return m_footer->sectionSizeHint(column);
    }

    void fit()
    {
        QHeaderView *header = m_view->horizontalHeader();
        if (!m_model || m_view->model() != m_model || header->count() == 0)
            return;
        const int widest = m_view->fontMetrics().horizontalAdvance(u"字"_s) * GridLook::WidestColumnChars;
        const int last = header->logicalIndex(header->count() - 1);
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive ||
                (c == last && header->stretchLastSection()))
                continue;
            const int now = header->sectionSize(c);
            const int footer = footerWidth(c);
            const auto fitted = m_fitted.constFind(c);
            const bool chosen =
                fitted == m_fitted.cend() ? now != header->defaultSectionSize() : now != *fitted;
            if (chosen) {
                if (now < footer)
                    header->resizeSection(c, footer);
                continue;
            }
            const int wanted = std::max(header->sectionSizeHint(c),
                                        static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(c));
            const int width =
                std::max(std::min(wanted, std::max(widest, header->sectionSizeHint(c))), footer);
            header->resizeSection(c, width);
            m_fitted.insert(c, width);
        }
    }

    QTableView *m_view;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QHeaderView> m_footer;
    QList<QMetaObject::Connection> m_followed;
    QHash<int, int> m_fitted;
    bool m_pending = false;
};

} // namespace

std::optional<Money> cellNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return std::nullopt;
    try {
        return Money::fromVariant(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString formatNumber(Money value, GridMask mask)
{
    switch (mask) {
    case GridMask::Plain:
    case GridMask::Check:
    case GridMask::Centred:
        return value.toString();
    case GridMask::Integer:
        return value.format(0);
    case GridMask::Fixed2:
        return value.format(2);
    case GridMask::Yuan:
        return value.formatYuan();
    case GridMask::Persons:
        return value.format(0) + u"人"_s;
    case GridMask::Minutes:
        return value.format(0) + u"分钟"_s;
    case GridMask::Percent:
        return value.format(0) + u"%"_s;
    }
    return value.toString();
}

QString formatMasked(const QVariant &value, GridMask mask)
{
    if (mask == GridMask::Plain || mask == GridMask::Centred)
        return plainText(value, false);
    if (const auto m = cellNumber(value))
        return formatNumber(*m, mask);
    return plainText(value, false);
}

namespace GridLook {

void apply(QTableView *view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::AlternateBase, Cream);
    view->setPalette(pal);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    // Per pixel, so a footer row can follow the grid's scrolling exactly.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultSectionSize(100);
    if (!view->findChild<QObject *>(QLatin1StringView(FitterName), Qt::FindDirectChildrenOnly))
        new ColumnFitter(view);
    GridExport::attach(view);
}

void fitFooter(QTableView *view, QHeaderView *footer)
{
    // Kept on the view for a fitter made later.
    view->setProperty(FooterProperty, QVariant::fromValue<QObject *>(footer));
    if (auto *fitter = static_cast<ColumnFitter *>(
            view->findChild<QObject *>(QLatin1StringView(FitterName), Qt::FindDirectChildrenOnly)))
        fitter->setFooter(footer);
}

void sortOnTitleClick(QTableView *view, GridModel *model)
{
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model, [model](int column) {
        if (model->rowCount() == 0)
            return;
        const bool sortedUp = model->sortColumn() == column && model->sortOrder() == Qt::AscendingOrder;
        model->sort(column, sortedUp ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

} // namespace GridLook

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_sortColumn = -1;
    rebuildShown();
    endResetModel();
}

void GridModel::load(TformDbMain &db, const QString &sql, const QVariantList &params)
{
    setRows(db.table(sql, params));
}

void GridModel::setRecords(const QList<QSqlRecord> &rows, const QSqlRecord &shape)
{
    setRows(RowSet(rows, shape));
}

void GridModel::setRows(RowSet rows)
{
    beginResetModel();
    // The rows shown before are freed after the new ones are read, and outside the reset.
    std::swap(m_rows, rows);
    m_sortColumn = -1;
    rebuildShown();
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_sortColumn = -1;
    endResetModel();
}

void GridModel::rebuildShown()
{
    m_shown.clear();
    const QSqlRecord &shape = m_rows.shape();
    auto numeric = [&shape](int i) { return i >= 0 && isNumericType(shape.field(i).metaType()); };
    if (m_columns.isEmpty()) {
        for (int i = 0; i < shape.count(); ++i) {
            const QString name = shape.fieldName(i);
            m_shown.append({name, name, GridMask::Plain, numeric(i), i});
        }
        return;
    }
    for (const GridColumn &c : m_columns) {
        const int at = m_rows.indexOf(c.field);
        m_shown.append({c.field, c.title, c.mask,
                        (c.mask != GridMask::Plain && c.mask != GridMask::Centred) || numeric(at), at});
    }
}

int GridModel::fieldColumn(const QString &field) const
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int GridModel::findRow(const QString &field, const QVariant &key) const
{
    const int at = m_rows.indexOf(field);
    if (at < 0 || !key.isValid() || key.isNull())
        return -1;
    const QString wanted = key.toString();
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r, at).toString() == wanted)
            return r;
    }
    return -1;
}

void GridModel::setRecord(int row, const QSqlRecord &record)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.replace(row, record);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::removeRecord(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

bool GridModel::lessThan(int column, const QVariant &a, const QVariant &b) const
{
    const bool numeric = column >= 0 && column < m_shown.size() && m_shown.at(column).numeric;
    if (numeric) {
        const std::optional<Money> ma = cellNumber(a);
        const std::optional<Money> mb = cellNumber(b);
        if (ma && mb)
            return *ma < *mb;
        if (ma || mb)
            return !ma;
    }
    return m_collator.compare(plainText(a, numeric), plainText(b, numeric)) < 0;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_shown.size() || m_shown.at(column).at < 0)
        return;
    const int at = m_shown.at(column).at;
    const auto less = [&](qsizetype x, qsizetype y) {
        return lessThan(column, m_rows.at(x, at), m_rows.at(y, at));
    };
    // from[new row] = old row
    const QList<qsizetype> from = m_rows.stableOrder(
        [&](qsizetype x, qsizetype y) { return order == Qt::AscendingOrder ? less(x, y) : less(y, x); });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> to(m_rows.size()); // to[old row] = new row
    for (int i = 0; i < from.size(); ++i)
        to[from.at(i)] = i;
    m_rows.reorder(from);
    m_sortColumn = column;
    m_sortOrder = order;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after.append(index(to.at(i.row()), i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_shown.size())
        return {};
    const Shown &col = m_shown.at(index.column());
    const QVariant value = col.at < 0 ? QVariant() : m_rows.at(index.row(), col.at);
    if (col.mask == GridMask::Check) {
        if (role == Qt::CheckStateRole)
            return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::TextAlignmentRole)
            return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return col.mask == GridMask::Plain ? plainText(value, col.numeric) : formatMasked(value, col.mask);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        if (col.mask == GridMask::Centred)
            return QVariant(Qt::AlignCenter);
        return col.numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_shown.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (section != m_sortColumn)
            return m_shown.at(section).title;
        return QString((m_sortOrder == Qt::AscendingOrder ? u"↑"_s : u"↓"_s) + m_shown.at(section).title);
    }
    if (role == FieldRole)
        return m_shown.at(section).field;
    if (role == MaskRole)
        return int(m_shown.at(section).mask);
    if (role == Qt::EditRole)
        return m_shown.at(section).title;
    return {};
}

QString fieldText(const QSqlRecord &row, const QString &field)
{
    const int i = row.indexOf(field);
    if (i < 0)
        return {};
    return plainText(row.value(i), isNumericType(row.field(i).metaType()));
}
