#include "tformcardtype.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TformCardType::TformCardType(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formCardType"_s);
    setWindowTitle(u"学员等级设置"_s);
    gbUserFile->setTitle(u"学员等级资料"_s);
    gbUserList->setTitle(u"学员等级列表"_s);

    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(gbUserFile);
        e->setObjectName(name);
        return e;
    };
    BCTName = edit(u"BCTName"_s);
    BCTGoodsRate = edit(u"BCTGoodsRate"_s);
    BCTServiceRate = edit(u"BCTServiceRate"_s);
    BCTMemo = edit(u"BCTMemo"_s);
    BCTName->setMaxLength(TextLimit::Name);
    BCTMemo->setMaxLength(TextLimit::Memo);
    DecimalFilter::attach(BCTGoodsRate, DecimalFilter::Kind::Number);
    DecimalFilter::attach(BCTServiceRate, DecimalFilter::Kind::Number);

    auto percent = [this](QLineEdit *rate) {
        auto *row = new QHBoxLayout;
        row->addWidget(rate, 1);
        row->addWidget(new QLabel(u"%"_s, gbUserFile));
        return row;
    };
    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(u"等级名称:"_s, gbUserFile), 0, 0);
    form->addWidget(BCTName, 0, 1);
    form->addWidget(new QLabel(u"备    注:"_s, gbUserFile), 0, 2);
    form->addWidget(BCTMemo, 0, 3);
    form->addWidget(new QLabel(u"商品折扣:"_s, gbUserFile), 1, 0);
    form->addLayout(percent(BCTGoodsRate), 1, 1);
    form->addWidget(new QLabel(u"课程折扣:"_s, gbUserFile), 1, 2);
    form->addLayout(percent(BCTServiceRate), 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    setDeletion({.check = &CardTypeOps::canRemove, .remove = &CardTypeOps::remove});
    model()->setColumns({{u"BCTName"_s, u"名称"_s},
                         {u"BCTGoodsRate"_s, u"商品(%)"_s},
                         {u"BCTServiceRate"_s, u"课程(%)"_s},
                         {u"BCTMemo"_s, u"备注"_s}});
}

QString TformCardType::tableName() const
{
    return u"BCardType"_s;
}

QString TformCardType::keyField() const
{
    return u"BCTNO"_s;
}

Outcome TformCardType::save()
{
    const Outcome saved = CardTypeOps::save(
        db(), editedKey(), {BCTName->text(), BCTGoodsRate->text(), BCTServiceRate->text(), BCTMemo->text()});
    return saved;
}
