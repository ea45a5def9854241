#include "tformservicetype.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/courseops.h"
#include "ui/footergrid.h"
#include "ui/maxlength.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TformServiceType::TformServiceType(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formServiceType"_s);
    setWindowTitle(u"专业项目类型"_s);
    gbUserFile->setTitle(u"专业类型资料"_s);
    gbUserList->setTitle(u"专业类型资料列表"_s);

    edtName = new QLineEdit(gbUserFile);
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    edtMemo = new QPlainTextEdit(gbUserFile);
    edtMemo->setObjectName(u"edtMemo"_s);
    setMaxLength(edtMemo, TextLimit::Memo);
    edtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtMemo->setFixedHeight(90);
    auto *form = new QFormLayout(gbUserFile);
    form->addRow(u"类型名称"_s, edtName);
    form->addRow(u"专业介绍"_s, edtMemo);

    setDeletion({.check = &CourseOps::canDeleteServiceType, .remove = &CourseOps::deleteServiceType});
    model()->setColumns({{u"BSTName"_s, u"名称"_s}, {u"BSTMemo"_s, u"说明"_s}});
}

QString TformServiceType::tableName() const
{
    return u"BServiceType"_s;
}

QString TformServiceType::keyField() const
{
    return u"BSTNO"_s;
}

void TformServiceType::showRow(const QSqlRecord &row)
{
    edtName->setText(row.value(u"BSTName"_s).toString());
    edtMemo->setPlainText(row.value(u"BSTMemo"_s).toString());
}

Outcome TformServiceType::save()
{
    const qint64 type = editedKey().toLongLong();
    Outcome out = CourseOps::saveServiceType(db(), type, edtName->text(), edtMemo->toPlainText());
    // What was typed is refused under "提示", not the usual "系统提示"; a type gone meanwhile is an error
    // as the others are.
    if (out.icon == Outcome::Icon::Warning)
        out.caption = u"提示"_s;
    return out;
}
