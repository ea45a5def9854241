#include "tformcommlist.h"

#include "data/lookups.h"
#include "data/money.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/gridlook.h"
#include "ui/prompt.h"
#include "ui/uppercase.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlField>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString KindSpelling = u"首字拼音"_s;
const QString KindGoodsType = u"商品类型"_s;
const QString KindGoodsCode = u"商品编码"_s;

int g_alive = 0;

// Amount columns a picker shows; shown with two decimals whatever form the database returns.
bool isMoneyField(const QString &field)
{
    for (const char *name : {"BGLPrice", "BGLPriceIn", "BSLPrice", "BSLSum"})
        if (field.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

namespace CommList {

// Every row the statement returned, whole; the grid shows a few of the fields.
class RecordModel : public QAbstractTableModel
{
public:
    struct Shown
    {
        QString title;
        int field = -1; // index in the records; -1 when the statement lacks it
        bool money = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void reset(QList<QSqlRecord> rows, QSqlRecord layout, QList<Shown> shown)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_layout = std::move(layout);
        m_shown = std::move(shown);
        m_keys.clear();
        endResetModel();
    }

    // One field of every row in upper case, read from the records once: typing narrows the list by
    // comparing these, not by converting record values on every keystroke.
    const QStringList &keys(int field) const
    {
        auto found = m_keys.find(field);
        if (found == m_keys.end()) {
            QStringList keys;
            keys.reserve(m_rows.size());
            for (const QSqlRecord &r : m_rows)
                keys << r.value(field).toString().trimmed().toUpper();
            found = m_keys.insert(field, keys);
        }
        return *found;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_shown.size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const Shown &col = m_shown.at(index.column());
        if (col.field < 0)
            return {};
        const QVariant value = m_rows.at(index.row()).value(col.field);
        if (value.isNull())
            return {};
        if (col.money) {
            try {
                return Money::fromVariant(value).format(2);
            } catch (const std::exception &) {
            }
        }
        // Text, so that numbers such as card numbers are not shown with group separators.
        return value.toString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < m_shown.size())
            return m_shown.at(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    const QSqlRecord &record(int row) const { return m_rows.at(row); }
    const QSqlRecord &layout() const { return m_layout; }
    int fieldIndex(const QString &name) const { return m_layout.indexOf(name); }

private:
    QList<QSqlRecord> m_rows;
    QSqlRecord m_layout;
    QList<Shown> m_shown;
    mutable QHash<int, QStringList> m_keys;
};

// Narrows the loaded rows in memory: a prefix of one field, or one field equal to a number.
class RecordFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setPrefix(int field, const QString &prefix)
    {
        m_kind = Prefix;
        m_field = field;
        m_prefix = prefix.toUpper();
        invalidate();
    }
    void setEqual(int field, qlonglong number)
    {
        m_kind = Equal;
        m_field = field;
        m_prefix = QString::number(number);
        invalidate();
    }
    void clear()
    {
        m_kind = None;
        invalidate();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        if (m_kind == None || m_field < 0)
            return true;
        const QString &key = model()->keys(m_field).at(sourceRow);
        return m_kind == Prefix ? key.startsWith(m_prefix) : key == m_prefix;
    }

private:
    const RecordModel *model() const { return static_cast<const RecordModel *>(sourceModel()); }

    enum Kind { None, Prefix, Equal };
    Kind m_kind = None;
    int m_field = -1;
    QString m_prefix; // upper case; the number's text for Equal
};

} // namespace CommList

using CommList::RecordFilter;
using CommList::RecordModel;

std::optional<QSqlRecord> TformCommList::pick(QWidget *parent, const PickerRequest &request)
{
    if (isOpen())
        return std::nullopt;
    QPointer<TformCommList> dlg = new TformCommList(parent);
    dlg->setRequest(request);
    std::optional<QSqlRecord> chosen;
    if (dlg->load()) {
        const int result = dlg->exec();
        // The dialog may have gone with its parent while it was open.
        if (dlg && result == QDialog::Accepted)
            chosen = dlg->currentRecord();
    }
    delete dlg.data();
    return chosen;
}

bool TformCommList::isOpen()
{
    return g_alive > 0;
}

TformCommList::TformCommList(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    ++g_alive;
    setObjectName(u"formCommList"_s);
    resize(480, 400);

    cbbSearchType = new QComboBox(this);
    cbbSearchType->setObjectName(u"cbbSearchType"_s);
    edtPY = new QLineEdit(this);
    edtPY->setObjectName(u"edtPY"_s);
    // Initials and codes.
    keepUpperCase(edtPY);
    // Initials, codes or card numbers.
    edtPY->setMaxLength(TextLimit::Name);
    cbbType = new QComboBox(this);
    cbbType->setObjectName(u"cbbType"_s);
    cbbType->hide();

    m_model = new RecordModel(this);
    m_filter = new RecordFilter(this);
    m_filter->setSourceModel(m_model);

    dgd = new QTableView(this);
    dgd->setObjectName(u"dgd"_s);
    dgd->setModel(m_filter);
    GridLook::apply(dgd);
    dgd->setToolTip(u"鼠标右键进行选择"_s);
    actSelect = new QAction(u"选择(&Q)"_s, dgd);
    actSelect->setObjectName(u"actSelect"_s);
    dgd->addAction(actSelect);
    dgd->setContextMenuPolicy(Qt::ActionsContextMenu);

    btnSelect = new QPushButton(u"选择(&Q)"_s, this);
    btnSelect->setObjectName(u"btnSelect"_s);
    btnSelect->setDefault(true);
    btnBack = new QPushButton(u"返回(&X)"_s, this);
    btnBack->setObjectName(u"btnBack"_s);

    auto *search = new QHBoxLayout;
    search->addWidget(cbbSearchType);
    search->addWidget(edtPY, 1);
    search->addWidget(cbbType, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnBack);
    auto *main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addWidget(dgd, 1);
    main->addLayout(buttons);

    connect(cbbSearchType, &QComboBox::currentIndexChanged, this, &TformCommList::cbbSearchTypeChange);
    connect(cbbType, &QComboBox::currentIndexChanged, this, &TformCommList::cbbTypeChange);
    connect(edtPY, &QLineEdit::textChanged, this, &TformCommList::edtPYChange);
    connect(dgd, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(actSelect, &QAction::triggered, this, &QDialog::accept);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);

    applyMode();
}

TformCommList::~TformCommList()
{
    --g_alive;
}

void TformCommList::setRequest(const PickerRequest &request)
{
    m_request = request;
    applyMode();
}

// Caption and search kinds follow the mode.
void TformCommList::applyMode()
{
    setWindowTitle(captionOfMode());
    const QSignalBlocker block(cbbSearchType);
    cbbSearchType->clear();
    cbbSearchType->addItem(KindSpelling);
    if (isGoodsMode()) {
        cbbSearchType->addItem(KindGoodsType);
        cbbSearchType->addItem(KindGoodsCode);
    }
    cbbSearchType->setCurrentIndex(0);
    cbbType->hide();
    edtPY->show();
}

bool TformCommList::isGoodsMode() const
{
    return m_request.mode == PickerMode::Goods || m_request.mode == PickerMode::SaleGoods;
}

QString TformCommList::captionOfMode() const
{
    switch (m_request.mode) {
    case PickerMode::Goods:
        return u"商品选择"_s;
    case PickerMode::Courses:
        return u"课程选择"_s;
    case PickerMode::SaleGoods:
        return u"销售商品选择"_s;
    case PickerMode::Students:
        return u"选择学生"_s;
    case PickerMode::Employees:
        return u"员工选择"_s;
    case PickerMode::OfficeStaff:
        return u"行政员工选择"_s;
    case PickerMode::SmallClassCourses:
        return u"小班课程选择"_s;
    case PickerMode::SmallClassSlots:
        return u"小型班级选择"_s;
    default:
        return m_request.caption;
    }
}

QList<TformCommList::Column> TformCommList::columnsOfMode() const
{
    switch (m_request.mode) {
    case PickerMode::Goods:
        return {{u"编码"_s, u"BGLCode"_s}, {u"商品名称"_s, u"BGLName"_s}, {u"单位"_s, u"BGLSpecs"_s}};
    case PickerMode::Courses:
        return {{u"代码"_s, u"BSLCode"_s}, {u"课程名称"_s, u"BSLName"_s}, {u"类型"_s, u"BSTName"_s}};
    case PickerMode::SaleGoods:
        return {{u"编码"_s, u"BGLCode"_s}, {u"商品名称"_s, u"BGLName"_s}, {u"零售单价(元)"_s, u"BGLPrice"_s}};
    case PickerMode::Suppliers:
        return {{u"单位名称"_s, u"BPLName"_s, 130},
                {u"联系人"_s, u"BPLLinkman"_s, 80},
                {u"拼音"_s, u"BPLSpelling"_s}};
    case PickerMode::Students:
        return {
            {u"学生卡号"_s, u"BMLCardNO"_s}, {u"学生姓名"_s, u"BMLName"_s}, {u"拼音"_s, u"BMLSpelling"_s}};
    case PickerMode::Employees:
    case PickerMode::OfficeStaff:
        return {{u"员工工号"_s, u"BELCode"_s}, {u"姓名"_s, u"BELName"_s}, {u"拼音"_s, u"BELSpelling"_s}};
    case PickerMode::SmallClassCourses:
        return {{u"教师"_s, u"BELName"_s}, {u"小班课程名称"_s, u"BSLName"_s}, {u"专业"_s, u"BSTName"_s}};
    case PickerMode::SmallClassSlots:
        return {{u"星期"_s, u"STWeek"_s}, {u"时间"_s, u"BETTime"_s}, {u"教师"_s, u"BELName"_s}};
    default:
        return {}; // every column of the caller's statement
    }
}

// The field that typed initials (or a code) narrow, by mode and search kind; empty: typing changes nothing.
QString TformCommList::spellingFieldOfMode() const
{
    switch (m_request.mode) {
    case PickerMode::Goods:
    case PickerMode::SaleGoods:
        return cbbSearchType->currentText() == KindGoodsCode ? u"BGLCode"_s : u"BGLSpelling"_s;
    case PickerMode::Courses:
    case PickerMode::SmallClassCourses:
        return u"BSLSpelling"_s;
    case PickerMode::Suppliers:
        return u"BPLSpelling"_s;
    case PickerMode::Students:
        return u"BMLSpelling"_s;
    case PickerMode::Employees:
    case PickerMode::OfficeStaff:
        return u"BELSpelling"_s;
    default:
        return {};
    }
}

bool TformCommList::load()
{
    m_loaded = true;
    const QList<Column> columns = columnsOfMode();
    const bool loaded = Prompt::connected(this, m_db) && Prompt::run(this, [&] {
                            if (isGoodsMode()) {
                                const QSignalBlocker block(cbbType);
                                cbbType->clear();
                                for (const Lookups::Entry &r : Lookups::goodsTypes(*m_db))
                                    cbbType->addItem(r.name, r.no);
                                cbbType->setCurrentIndex(-1);
                            }
                            QList<QSqlRecord> rows;
                            QSqlRecord layout;
                            if (!m_request.list.sql.trimmed().isEmpty()) {
                                QSqlQuery q = m_db->query(m_request.list.sql, m_request.list.params);
                                layout = q.record();
                                while (q.next())
                                    rows.append(q.record());
                                // Without a row callers read empty values: "" as text as well as 0 as a
                                // number.
                                for (int i = 0; i < layout.count(); ++i)
                                    layout.setValue(i, QVariant());
                            }
                            QList<RecordModel::Shown> shown;
                            if (columns.isEmpty()) {
                                for (int i = 0; i < layout.count(); ++i)
                                    shown.append({layout.fieldName(i), i, false});
                            } else {
                                for (const Column &c : columns)
                                    shown.append({c.title, layout.indexOf(c.field), isMoneyField(c.field)});
                            }
                            m_model->reset(std::move(rows), std::move(layout), std::move(shown));
                        });
    if (!loaded) {
        m_model->reset({}, {}, {});
        return false;
    }
    setupColumns();
    edtPYChange();
    selectFirstRow();
    return true;
}

void TformCommList::setupColumns()
{
    QHeaderView *header = dgd->horizontalHeader();
    const QList<Column> columns = columnsOfMode();
    if (columns.isEmpty()) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(true);
        dgd->resizeColumnsToContents();
        return;
    }
    header->setStretchLastSection(false);
    for (int i = 0; i < columns.size() && i < m_model->columnCount(); ++i) {
        if (columns.at(i).width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, columns.at(i).width);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

void TformCommList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        load();
    if (edtPY->isVisible())
        edtPY->setFocus();
}

void TformCommList::cbbSearchTypeChange()
{
    const bool byType = cbbSearchType->currentText() == KindGoodsType;
    if (byType) {
        edtPY->hide();
        {
            const QSignalBlocker block(cbbType);
            cbbType->setCurrentIndex(-1);
        }
        cbbType->show();
        // Until a type is chosen the whole list shows.
        m_filter->clear();
        selectFirstRow();
        return;
    }
    cbbType->hide();
    edtPY->show();
    const QSignalBlocker block(edtPY);
    edtPY->clear();
    edtPYChange();
    edtPY->setFocus();
}

void TformCommList::cbbTypeChange()
{
    if (cbbType->currentIndex() < 0)
        m_filter->clear();
    else
        m_filter->setEqual(m_model->fieldIndex(u"BGLType"_s), cbbType->currentData().toLongLong());
    selectFirstRow();
}

void TformCommList::edtPYChange()
{
    if (cbbSearchType->currentText() == KindGoodsType)
        return;
    const QString field = spellingFieldOfMode();
    if (field.isEmpty())
        return; // the slot list and callers' own lists are not narrowed by typing
    const QString text = edtPY->text().toUpper();
    if (text.isEmpty())
        m_filter->clear();
    else
        m_filter->setPrefix(m_model->fieldIndex(field), text);
    selectFirstRow();
}

void TformCommList::selectFirstRow()
{
    if (m_filter->rowCount() > 0)
        dgd->setCurrentIndex(m_filter->index(0, 0));
}

QSqlRecord TformCommList::currentRecord() const
{
    QModelIndex index = dgd->currentIndex();
    if (!index.isValid() && m_filter->rowCount() > 0)
        index = m_filter->index(0, 0);
    if (!index.isValid())
        return m_model->layout();
    return m_model->record(m_filter->mapToSource(index).row());
}
