#include "tformgondspd.h"

#include "core/changenotifier.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/stockops.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/rights.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString AllTypes = u"全部"_s;
} // namespace

TformGondsPD::TformGondsPD(QWidget *parent, TformDbMain *db)
    : QWidget(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formGondsPD"_s);
    setWindowTitle(u"商品盘点"_s);

    auto *query = new QGroupBox(u"商品查询"_s, this);
    query->setObjectName(u"GroupBox1"_s);
    cbType = named<QComboBox>(u"cbType"_s, query);
    cbType->addItem(AllTypes);
    edtName = named<QLineEdit>(u"edtName"_s, query);
    edtName->setMaxLength(TextLimit::Name);
    Search = namedButton(u"Search"_s, u"查询(&S)"_s, query);
    auto *conditions = new QHBoxLayout(query);
    conditions->addWidget(new QLabel(u"所属类型"_s, query));
    conditions->addWidget(cbType, 1);
    conditions->addWidget(new QLabel(u"商品名称"_s, query));
    conditions->addWidget(edtName, 1);
    conditions->addWidget(Search);

    auto *list = new QGroupBox(u"商品库存列表"_s, this);
    list->setObjectName(u"GroupBox2"_s);
    MEMList = named<QTableView>(u"MEMList"_s, list);
    m_rows = new GridModel(this);
    m_rows->setObjectName(u"qryGoods"_s);
    m_rows->setColumns({{u"BGTName"_s, u"所属类型"_s},
                        {u"BGLName"_s, u"商品名称"_s},
                        {u"BGLSpecs"_s, u"单位"_s},
                        {u"BGLStockpile"_s, u"库存数量"_s},
                        {u"BGLPrice"_s, u"销售价格"_s, GridMask::Fixed2}});
    MEMList->setModel(m_rows);
    GridLook::apply(MEMList);
    GridLook::sortOnTitleClick(MEMList, m_rows);
    auto *grid = new QVBoxLayout(list);
    grid->addWidget(MEMList);

    LableCount = named<QLabel>(u"LableCount"_s, this);
    LableCount->setText(u"0"_s);
    lblKuCun = named<QLabel>(u"lblKuCun"_s, this);
    lblKuCun->setText(u"0"_s);
    edtEdit = named<QLineEdit>(u"edtEdit"_s, this);
    edtEdit->setText(u"0"_s);
    DecimalFilter::attach(edtEdit, DecimalFilter::Kind::Number);
    btnEdit = namedButton(u"btnEdit"_s, u"修 改"_s, this);
    btnBack = namedButton(u"btnBack"_s, u"返 回"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"记录数:"_s, this));
    bottom->addWidget(LableCount);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(u"库存数为："_s, this));
    bottom->addWidget(lblKuCun);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(u"库存修改为："_s, this));
    bottom->addWidget(edtEdit);
    bottom->addStretch(1);
    bottom->addWidget(btnEdit);
    bottom->addWidget(btnBack);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(list, 1);
    layout->addLayout(bottom);
    resize(640, 480);

    connect(Search, &QPushButton::clicked, this, &TformGondsPD::SearchClick);
    // A sale or a receipt in another window of the program shows here at once.
    connect(&ChangeNotifier::instance(), &ChangeNotifier::stockChanged, this, &TformGondsPD::reloadGoods);
    connect(btnEdit, &QPushButton::clicked, this, &TformGondsPD::btnEditClick);
    connect(btnBack, &QPushButton::clicked, this, &TformGondsPD::btnBackClick);
    connect(MEMList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TformGondsPD::showCurrentStock);
}

void TformGondsPD::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    Prompt::run(this, [&] {
        for (const Lookups::Entry &type : Lookups::goodsTypes(*m_db))
            cbType->addItem(type.name);
    });
    SearchClick();
}

void TformGondsPD::SearchClick()
{
    // The first item lists every type, whatever a type may be named.
    const QString type = cbType->currentIndex() > 0 ? cbType->currentText() : QString();
    const SqlStatement list = StockOps::stocktakeList(type, edtName->text().trimmed());
    Prompt::run(this, [&] { m_rows->load(*m_db, list.sql, list.params); });
    LableCount->setText(QString::number(m_rows->rowCount()));
    // The first article is current after a search, and its stock is what 修 改 counts against.
    if (m_rows->rowCount() > 0)
        MEMList->setCurrentIndex(m_rows->index(0, 0));
    showCurrentStock();
}

int TformGondsPD::currentRow() const
{
    const QModelIndex at = MEMList->currentIndex();
    return at.isValid() && at.row() < m_rows->rowCount() ? at.row() : -1;
}

void TformGondsPD::showCurrentStock()
{
    const int row = currentRow();
    const QString stock =
        row < 0 ? u"0"_s : Money::fromVariant(m_rows->value(row, u"BGLStockpile"_s)).toString();
    lblKuCun->setText(stock);
    edtEdit->setText(stock);
}

void TformGondsPD::btnEditClick()
{
    if (!HasRight(this, Rights::StockEdit))
        return;
    const int row = currentRow();
    if (row < 0) {
        Prompt::warning(this, SystemCaption, StockOps::NoGoodsCurrent);
        return;
    }
    if (!Prompt::question(this, u"确定"_s, u"你已经审核清楚了吗？"_s))
        return;
    const qint64 goods = m_rows->value(row, u"BGLNO"_s).toLongLong();
    const Money shown = Money::fromVariant(m_rows->value(row, u"BGLStockpile"_s));
    const std::optional<Outcome> written =
        Prompt::run(this, [&] { return StockOps::setCounted(*m_db, goods, shown, edtEdit->text()); });
    if (!written)
        return;
    if (written->done) {
        // The grid shows the new stock; 库存数为 keeps the figure it was compared with.
        reloadCurrentRow();
        Prompt::information(this, u"提示"_s, u"已经修改成功！  "_s);
    } else if (written->refusal == StockOps::StockChanged) {
        reloadCurrentRow();
        showCurrentStock();
    }
}

void TformGondsPD::reloadGoods(qint64 goods)
{
    // The current row keeps the figure 修 改 counts against: a change of it is refused there, and the
    // row read again then.
    const int row = m_rows->findRow(u"BGLNO"_s, goods);
    if (row >= 0 && row != currentRow())
        reloadRow(row);
}

void TformGondsPD::reloadCurrentRow()
{
    const int row = currentRow();
    if (row >= 0)
        reloadRow(row);
}

void TformGondsPD::reloadRow(int row)
{
    const SqlStatement again = StockOps::stocktakeRow(m_rows->value(row, u"BGLNO"_s).toLongLong());
    Prompt::run(this, [&] {
        const QList<QSqlRecord> found = m_db->rows(again.sql, again.params);
        if (found.isEmpty()) {
            m_rows->removeRecord(row);
            LableCount->setText(QString::number(m_rows->rowCount()));
        } else {
            m_rows->setRecord(row, found.first());
        }
    });
}

void TformGondsPD::btnBackClick()
{
    // Inside the main window the frame around the screen is what closes (and frees both).
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
