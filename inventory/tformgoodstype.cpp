#include "tformgoodstype.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "ui/gridlook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TformGoodsType::TformGoodsType(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formGoodsType"_s);
    setWindowTitle(u"商品类型设置"_s);
    gbUserFile->setTitle(u"商品类型资料"_s);
    gbUserList->setTitle(u"商品类型列表"_s);

    edtName = new QLineEdit(gbUserFile);
    edtName->setObjectName(u"edtName"_s);
    edtMemo = new QLineEdit(gbUserFile);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtName->setMaxLength(TextLimit::Name);
    edtMemo->setMaxLength(TextLimit::Memo);
    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(u"类型名称:"_s, gbUserFile), 0, 0);
    form->addWidget(edtName, 0, 1);
    form->addWidget(new QLabel(u"说    明:"_s, gbUserFile), 1, 0);
    form->addWidget(edtMemo, 1, 1);

    setDeletion({.check = &GoodsOps::canDeleteGoodsType, .remove = &GoodsOps::deleteGoodsType});
    model()->setColumns({{u"BGTName"_s, u"名称"_s}, {u"BGTMemo"_s, u"说明"_s}});
    resize(480, 440);
}

QString TformGoodsType::tableName() const
{
    return u"BGoodsType"_s;
}

QString TformGoodsType::keyField() const
{
    return u"BGTNO"_s;
}

void TformGoodsType::showRow(const QSqlRecord &row)
{
    edtName->setText(fieldText(row, u"BGTName"_s));
    edtMemo->setText(fieldText(row, u"BGTMemo"_s));
}

Outcome TformGoodsType::save()
{
    Outcome o = GoodsOps::saveGoodsType(db(), editedKey(), {edtName->text(), edtMemo->text()});
    // What was typed is refused under "提示", not the usual "系统提示"; a type gone meanwhile is an error
    // as the others are.
    if (o.icon == Outcome::Icon::Warning)
        o.caption = u"提示"_s;
    return o;
}
