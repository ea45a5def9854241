#include "tformsalarylist.h"

#include "data/textlimit.h"
#include "staff/employeeops.h"
#include "staff/salaryops.h"
#include "ui/decimalfilter.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformSalaryList::TformSalaryList(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formSalaryList"_s);
    setWindowTitle(u"员工工资登记"_s);
    gbUserFile->setTitle(u"工资资料"_s);
    gbUserList->setTitle(u"工资列表"_s);

    CSLType = new QComboBox(gbUserFile);
    CSLType->setObjectName(u"CSLType"_s);
    CSLType->setEditable(true);
    CSLType->setInsertPolicy(QComboBox::NoInsert);
    CSLType->lineEdit()->setMaxLength(TextLimit::Name);
    CSLCash = new QLineEdit(gbUserFile);
    CSLCash->setObjectName(u"CSLCash"_s);
    // Deductions are entered with a minus.
    DecimalFilter::attach(CSLCash, DecimalFilter::Mode::Signed);
    CREELName = new QLineEdit(gbUserFile);
    CREELName->setObjectName(u"CREELName"_s);
    CREELName->setReadOnly(true);
    btnEELNO = new QPushButton(u"…"_s, gbUserFile);
    btnEELNO->setObjectName(u"btnEELNO"_s);
    btnEELNO->setAutoDefault(false);
    CSLELNO = new QLineEdit(gbUserFile);
    CSLELNO->setObjectName(u"CSLELNO"_s);
    CSLELNO->hide();
    CSLDate = namedDate(u"CSLDate"_s, gbUserFile);
    CSLMemo = new QLineEdit(gbUserFile);
    CSLMemo->setObjectName(u"CSLMemo"_s);
    CSLMemo->setMaxLength(TextLimit::Memo);

    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(u"工资类别:"_s, gbUserFile), 0, 0);
    form->addWidget(CSLType, 0, 1);
    form->addWidget(new QLabel(u"发生金额:"_s, gbUserFile), 0, 2);
    auto *cash = new QHBoxLayout;
    cash->addWidget(CSLCash, 1);
    cash->addWidget(new QLabel(u"元"_s, gbUserFile));
    form->addLayout(cash, 0, 3);
    form->addWidget(new QLabel(u"员工/教师:"_s, gbUserFile), 1, 0);
    auto *employee = new QHBoxLayout;
    employee->addWidget(CREELName, 1);
    employee->addWidget(btnEELNO);
    employee->addWidget(CSLELNO);
    form->addLayout(employee, 1, 1);
    form->addWidget(new QLabel(u"日   期:"_s, gbUserFile), 1, 2);
    form->addWidget(CSLDate, 1, 3);
    form->addWidget(new QLabel(u"备    注:"_s, gbUserFile), 2, 0);
    form->addWidget(CSLMemo, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    edtELName = new QLineEdit(gbUserList);
    edtELName->setObjectName(u"edtELName"_s);
    edtELName->setMaxLength(TextLimit::Name);
    dtpDateBegin = namedDate(u"dtpDateBegin"_s, gbUserList);
    dtpDateEnd = namedDate(u"dtpDateEnd"_s, gbUserList);
    btnSearch = new QPushButton(u"查询(&S)"_s, gbUserList);
    btnSearch->setObjectName(u"btnSearch"_s);
    btnSearch->setAutoDefault(false);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(u"员工:"_s, gbUserList));
    filter->addWidget(edtELName);
    filter->addWidget(new QLabel(u"日期:"_s, gbUserList));
    filter->addWidget(dtpDateBegin);
    filter->addWidget(new QLabel(u"至"_s, gbUserList));
    filter->addWidget(dtpDateEnd);
    filter->addWidget(btnSearch);
    filter->addStretch(1);
    qobject_cast<QVBoxLayout *>(gbUserList->layout())->insertLayout(0, filter);

    auto *hint = new QLabel(
        u"1，如果是扣款，请在金额前加负号“-”；2，基本工资、商品销售提成、授课提成、考勤罚款 不必在此处添加。"_s,
        stbTmp);
    hint->setObjectName(u"stbTmpPanel2"_s);
    stbTmp->addWidget(hint, 1);

    model()->setColumns({{u"CSLType"_s, u"工资类别"_s},
                         {u"CSLCash"_s, u"金额(元)"_s, GridMask::Fixed2},
                         {u"BELName"_s, u"员工姓名"_s},
                         {u"CSLDate"_s, u"日期"_s},
                         {u"CSLOPName"_s, u"操作员"_s},
                         {u"CSLMemo"_s, u"备注"_s}});
    footer()->setSum(u"CSLCash"_s, GridMask::Yuan);

    connect(btnEELNO, &QPushButton::clicked, this, &TformSalaryList::btnEELNOClick);
    connect(btnSearch, &QPushButton::clicked, this, &TformSalaryList::btnSearchClick);
}

QString TformSalaryList::tableName() const
{
    return u"CSalaryList"_s;
}

QString TformSalaryList::keyField() const
{
    return u"CSLNO"_s;
}

QString TformSalaryList::selectSql() const
{
    return SalaryOps::entries(m_first, m_last, m_name).sql;
}

QVariantList TformSalaryList::selectParams() const
{
    return SalaryOps::entries(m_first, m_last, m_name).params;
}

void TformSalaryList::takeFilter()
{
    m_first = dtpDateBegin->date();
    m_last = dtpDateEnd->date();
    m_name = edtELName->text().trimmed();
}

void TformSalaryList::loadLists()
{
    const QDate today = db().today();
    for (QDateEdit *d : {dtpDateBegin, dtpDateEnd, CSLDate})
        d->setDate(today);
    takeFilter();
    CSLType->clear();
    for (const QSqlRecord &r : db().rows(u"select BSTName from BSalaryType order by BSTNO"_s))
        CSLType->addItem(r.value(0).toString());
}

void TformSalaryList::showRow(const QSqlRecord &row)
{
    TformInheritBase::showRow(row);
    CSLType->setCurrentText(row.value(u"CSLType"_s).toString());
    CREELName->setText(row.value(u"BELName"_s).toString());
}

void TformSalaryList::clearDetail()
{
    // The item keeps its text for the next entry.
    TformInheritBase::clearDetail();
    CSLDate->setDate(db().today());
}

void TformSalaryList::setDetailWritable(bool writable)
{
    TformInheritBase::setDetailWritable(writable);
    // The name comes from the picker only.
    CREELName->setReadOnly(true);
    btnSearch->setEnabled(!writable);
}

Outcome TformSalaryList::save()
{
    return SalaryOps::saveEntry(db(), editedKey(),
                                {CSLType->currentText(), CSLCash->text(), CSLELNO->text().toLongLong(),
                                 CSLDate->date(), CSLMemo->text()},
                                CurOperator.Name);
}

void TformSalaryList::btnEELNOClick()
{
    const std::optional<QSqlRecord> picked =
        TformCommList::pick(this, {PickerMode::Employees, EmployeeOps::staffPickList()});
    if (!picked || picked->value(u"BELNO"_s).toLongLong() <= 0)
        return;
    CSLELNO->setText(picked->value(u"BELNO"_s).toString());
    CREELName->setText(picked->value(u"BELName"_s).toString());
}

void TformSalaryList::btnSearchClick()
{
    takeFilter();
    Prompt::run(this, [&] { requery(); });
    showCurrent();
}
