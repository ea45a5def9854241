#include "cashpages.h"

#include "frontdesk/cashcatalogue.h"
#include "frontdesk/cashlinegrid.h"
#include "frontdesk/cashlistops.h"
#include "frontdesk/cashops.h"
#include "ui/decimalfilter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QList<GridColumn> CourseLineColumns = {
    {u"BSLCode"_s, u"课程代码"_s},
    {u"BSLName"_s, u"课程名称"_s},
    {u"CCSPrice"_s, u"价格/节"_s, GridMask::Fixed2},
    {u"CCSAmount"_s, u"节数"_s},
    {u"CCSDiscount"_s, u"折扣"_s},
    {u"CCSSubtotal"_s, u"小计"_s, GridMask::Fixed2},
};

} // namespace

QLineEdit *cashRateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(u"100"_s, parent);
    e->setObjectName(name);
    e->setMaximumWidth(70);
    DecimalFilter::attach(e, DecimalFilter::Kind::Number);
    return e;
}

QPushButton *cashButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

CashGoodsPage buildCashGoodsPage(TformDbMain *db)
{
    CashGoodsPage p;
    auto *tab = new QWidget;
    tab->setObjectName(u"tsGoods"_s);
    p.list = new CashCatalogue(db,
                               {u"商品列表"_s,
                                u"商品类型"_s,
                                u"字首拼音/商品编码:"_s,
                                u"cbbGoodsType"_s,
                                u"edtGoodsName"_s,
                                u"dbgGoodsList"_s,
                                Lookups::goodsTypes,
                                CashListOps::goods,
                                u"BGLCode"_s,
                                u"BGLSpelling"_s,
                                {{u"BGLCode"_s, u"商品编码"_s},
                                 {u"BGLName"_s, u"名称"_s},
                                 {u"BGLSpecs"_s, u"单位"_s},
                                 {u"BGLPrice"_s, u"销售价格"_s, GridMask::Fixed2}}},
                               tab);
    p.add = cashButton(u"选择"_s, u"btnGoodsAdd"_s, tab);
    p.remove = cashButton(u"删除"_s, u"btnGoodsDel"_s, tab);

    auto *bought = new QGroupBox(u"所购商品"_s, tab);
    p.lines = new CashLineGrid(u"dgdGoods"_s, CashListOps::goodsLines, u"CCGNO"_s,
                               {{u"BGLCode"_s, u"商品编号"_s},
                                {u"BGLName"_s, u"名称"_s},
                                {u"BGLSpecs"_s, u"规格"_s},
                                {u"CCGPrice"_s, u"单价(元)"_s, GridMask::Fixed2},
                                {u"CCGAmount"_s, u"数量"_s},
                                {u"CCGDiscount"_s, u"折扣值"_s},
                                {u"CCGSubtotal"_s, u"金额(元)"_s, GridMask::Fixed2},
                                {u"BELName"_s, u"销售顾问"_s}},
                               bought);
    p.lines->setText(u"BGLCode"_s, u"合计："_s);
    p.lines->setSum(u"CCGAmount"_s);
    p.lines->setSum(u"CCGSubtotal"_s, GridMask::Yuan);
    p.consultant = cashButton(u"选择销售顾问"_s, u"btnConsultant"_s, bought);
    p.noConsultant = cashButton(u"取消销售顾问"_s, u"btnConsultantClear"_s, bought);
    p.quantity = new QSpinBox(bought);
    p.quantity->setObjectName(u"fedtGoods"_s);
    p.quantity->setRange(1, CashOps::MaxQuantity);
    p.quantity->setValue(1);
    p.changeQuantity = cashButton(u"修改数量"_s, u"btnGoodsAmount"_s, bought);
    p.discount = cashRateEdit(u"edtGoodsDiscount"_s, bought);
    p.changeDiscount = cashButton(u"修改折扣"_s, u"btnGoodsDiscount"_s, bought);

    auto *tools = new QHBoxLayout;
    tools->addWidget(p.consultant);
    tools->addWidget(p.noConsultant);
    tools->addStretch(1);
    tools->addWidget(new QLabel(u"数量:"_s, bought));
    tools->addWidget(p.quantity);
    tools->addWidget(p.changeQuantity);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(u"折扣:"_s, bought));
    tools->addWidget(p.discount);
    tools->addWidget(new QLabel(u"%"_s, bought));
    tools->addWidget(p.changeDiscount);
    auto *boughtLayout = new QVBoxLayout(bought);
    boughtLayout->addWidget(p.lines, 1);
    boughtLayout->addLayout(tools);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(p.add);
    buttons->addWidget(p.remove);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(p.list, 1);
    layout->addLayout(buttons);
    layout->addWidget(bought, 1);

    p.page = tab;
    return p;
}

CashCoursePage buildCashCoursePage(TformDbMain *db, bool small)
{
    CashCoursePage p;
    const QString n = small ? u"2"_s : QString();
    auto *tab = new QWidget;
    tab->setObjectName(u"tsService"_s + n);
    QList<GridColumn> columns{
        {u"BSLCode"_s, u"课程编码"_s}, {u"BSLName"_s, u"课程名称"_s}, {u"BELName"_s, u"教师"_s}};
    if (small)
        columns << GridColumn{u"BSLPrice"_s, u"学费/节"_s, GridMask::Fixed2}
                << GridColumn{u"BSLLong"_s, u"每节时长"_s} << GridColumn{u"BSLCount"_s, u"计划招生/节"_s};
    else
        columns << GridColumn{u"BSLAmount"_s, u"节数"_s}
                << GridColumn{u"BSLSum"_s, u"学费"_s, GridMask::Fixed2}
                << GridColumn{u"BSLLong"_s, u"每节时长"_s} << GridColumn{u"BSLCount"_s, u"计划招生"_s}
                << GridColumn{u"BSLSElCount"_s, u"报名人数"_s};
    p.list = new CashCatalogue(
        db,
        {small ? u"小班课程列表"_s : u"公共班课程列表"_s, u"专业类型"_s, u"字首拼音/课程编码:"_s,
         u"cbbServiceType"_s + n, u"edtServiceName"_s + n, u"dbgServiceList"_s + n, Lookups::courseTypes,
         [small](std::optional<qint64> type) { return CashListOps::courses(small, type); }, u"BSLCode"_s,
         u"BSLSpelling"_s, columns},
        tab);
    p.add = cashButton(u"选择"_s, u"btnServiceAdd"_s + n, tab);
    p.remove = cashButton(u"删除"_s, u"btnServiceDel"_s + n, tab);

    auto *enrolled = new QGroupBox(u"报名课程"_s, tab);
    p.lines = new CashLineGrid(
        u"dbgService"_s + n,
        [small](const QString &billNo) { return CashListOps::courseLines(small, billNo); }, u"CCSNO"_s,
        CourseLineColumns, enrolled);
    p.lines->setText(u"BSLCode"_s, u"合计："_s);
    p.lines->setSum(u"CCSAmount"_s);
    p.lines->setSum(u"CCSSubtotal"_s, GridMask::Yuan);
    p.discount = cashRateEdit(u"edtServiceDiscount"_s + n, enrolled);
    p.changeDiscount = cashButton(u"修改折扣"_s, u"btnServiceDiscount"_s + n, enrolled);
    p.print = cashButton(u"打印时间表"_s, u"btnPrintTime"_s + n, enrolled);
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(u"折扣:"_s, enrolled));
    tools->addWidget(p.discount);
    tools->addWidget(new QLabel(u"%"_s, enrolled));
    tools->addWidget(p.changeDiscount);
    tools->addStretch(1);
    if (small) {
        p.design = cashButton(u"设计时间表"_s, u"btnDesignTime"_s, enrolled);
        tools->addWidget(p.design);
    }
    tools->addWidget(p.print);
    auto *enrolledLayout = new QVBoxLayout(enrolled);
    enrolledLayout->addWidget(p.lines, 1);
    enrolledLayout->addLayout(tools);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(p.add);
    buttons->addWidget(p.remove);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(p.list, 1);
    layout->addLayout(buttons);
    layout->addWidget(enrolled, 1);

    p.page = tab;
    return p;
}
