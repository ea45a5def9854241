#include "tformsalarylist.h"

#include "data/textlimit.h"
#include "staff/employeeops.h"
#include "staff/salaryops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Deductions are entered with a minus.
TformSalaryList::TformSalaryList(QWidget *parent)
    : TformDatedEntries(u"CSL"_s, u"工资类别:"_s, u"员工/教师:"_s, DecimalFilter::Mode::Signed, parent)
{
    setObjectName(u"formSalaryList"_s);
    setWindowTitle(u"员工工资登记"_s);
    gbUserFile->setTitle(u"工资资料"_s);
    gbUserList->setTitle(u"工资列表"_s);

    edtELName = named<QLineEdit>(u"edtELName"_s);
    edtELName->setMaxLength(TextLimit::Name);
    addFilter(u"员工:"_s, edtELName);
    setHint(
        u"1，如果是扣款，请在金额前加负号“-”；2，基本工资、商品销售提成、授课提成、考勤罚款 不必在此处添加。"_s);

    setDeletion({.remove = &SalaryOps::deleteEntry});
    model()->setColumns({{u"CSLType"_s, u"工资类别"_s},
                         {u"CSLCash"_s, u"金额(元)"_s, GridMask::Fixed2},
                         {u"BELName"_s, u"员工姓名"_s},
                         {u"CSLDate"_s, u"日期"_s},
                         {u"CSLOPName"_s, u"操作员"_s},
                         {u"CSLMemo"_s, u"备注"_s}});
    footer()->setSum(u"CSLCash"_s, GridMask::Yuan);
}

QString TformSalaryList::tableName() const
{
    return u"CSalaryList"_s;
}

QString TformSalaryList::keyField() const
{
    return u"CSLNO"_s;
}

SqlStatement TformSalaryList::listStatement() const
{
    return SalaryOps::entries(firstDay(), lastDay(), m_name);
}

SqlStatement TformSalaryList::employeeList() const
{
    return EmployeeOps::staffPickList();
}

void TformSalaryList::takeFilter()
{
    TformDatedEntries::takeFilter();
    m_name = edtELName->text().trimmed();
}

void TformSalaryList::loadLists()
{
    TformDatedEntries::loadLists();
    typeBox->clear();
    for (const QSqlRecord &r : db().rows(u"select BSTName from BSalaryType order by BSTNO"_s))
        typeBox->addItem(r.value(0).toString());
}

Outcome TformSalaryList::save()
{
    return SalaryOps::saveEntry(db(), editedKey(), {category(), amount(), employee(), day(), memo()},
                                CurOperator.Name);
}
