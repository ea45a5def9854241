#include "tformsalarytype.h"

#include "data/textlimit.h"
#include "staff/salaryops.h"
#include "ui/gridlook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TformSalaryType::TformSalaryType(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formSalaryType"_s);
    setWindowTitle(u"员工工资项目设置"_s);
    gbUserFile->setTitle(u"工资项目资料"_s);
    gbUserList->setTitle(u"工资项目列表"_s);

    BSTName = new QLineEdit(gbUserFile);
    BSTName->setObjectName(u"BSTName"_s);
    BSTName->setMaxLength(TextLimit::Name);
    BSTMemo = new QLineEdit(gbUserFile);
    BSTMemo->setObjectName(u"BSTMemo"_s);
    BSTMemo->setMaxLength(TextLimit::Memo);

    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(u"项目名称:"_s, gbUserFile), 0, 0);
    form->addWidget(BSTName, 0, 1);
    form->addWidget(new QLabel(u"备    注:"_s, gbUserFile), 1, 0);
    form->addWidget(BSTMemo, 1, 1);
    form->setColumnStretch(1, 1);

    setDeletion({.remove = &SalaryOps::deleteItem});
    model()->setColumns({{u"BSTName"_s, u"名称"_s}, {u"BSTMemo"_s, u"备注"_s}});
}

QString TformSalaryType::tableName() const
{
    return u"BSalaryType"_s;
}

QString TformSalaryType::keyField() const
{
    return u"BSTNO"_s;
}

Outcome TformSalaryType::save()
{
    return SalaryOps::saveItem(db(), editedKey(), BSTName->text(), BSTMemo->text());
}
