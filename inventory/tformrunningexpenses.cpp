#include "tformrunningexpenses.h"

#include "inventory/expenseops.h"
#include "staff/employeeops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QComboBox>
#include <QGroupBox>

using namespace Qt::StringLiterals;

TformRunningExpenses::TformRunningExpenses(QWidget *parent)
    : TformDatedEntries(u"CRE"_s, u"费用类别:"_s, u"经手人:"_s, DecimalFilter::Mode::Unsigned, parent)
{
    setObjectName(u"formRunningExpenses"_s);
    setWindowTitle(u"日常费用"_s);
    gbUserFile->setTitle(u"费用资料"_s);
    gbUserList->setTitle(u"日常费用列表"_s);
    typeBox->addItems(ExpenseOps::categories());

    cbbType = named<QComboBox>(u"cbbType"_s);
    cbbType->addItem(ExpenseOps::AllCategories);
    cbbType->addItems(ExpenseOps::categories());
    addFilter(u"类别:"_s, cbbType);
    setHint(u"提示: 商品进货和学员卡取款不必在此添加。"_s);

    setDeletion({.remove = &ExpenseOps::remove});
    model()->setColumns({{u"CREType"_s, u"费用类别"_s},
                         {u"CRECash"_s, u"金额(元)"_s, GridMask::Fixed2},
                         {u"BELName"_s, u"经手人"_s},
                         {u"CREDate"_s, u"日期"_s},
                         {u"CREOPName"_s, u"操作员"_s},
                         {u"CREMemo"_s, u"备注"_s}});
    footer()->setSum(u"CRECash"_s, GridMask::Yuan);
}

QString TformRunningExpenses::tableName() const
{
    return u"CRunningExpenses"_s;
}

QString TformRunningExpenses::keyField() const
{
    return u"CRENO"_s;
}

SqlStatement TformRunningExpenses::listStatement() const
{
    return ExpenseOps::list(firstDay(), lastDay(), m_type, m_savedSince);
}

SqlStatement TformRunningExpenses::employeeList() const
{
    return EmployeeOps::staffPickList();
}

void TformRunningExpenses::takeFilter()
{
    TformDatedEntries::takeFilter();
    m_type = cbbType->currentText();
    m_savedSince.clear();
}

Outcome TformRunningExpenses::save()
{
    return ExpenseOps::save(db(), editedKey(), {category(), amount(), employee(), day(), memo()},
                            CurOperator.Name);
}

void TformRunningExpenses::saved(const QVariant &key)
{
    // A row saved outside the listed days or category stays in sight until the next search, so that
    // nobody enters it a second time believing it lost.
    if (key.isValid() && !m_savedSince.contains(key))
        m_savedSince << key;
}
