#include "tformgoodslist.h"

#include "core/pinyin.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TformGoodsList::TformGoodsList(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formGoodsList"_s);
    setWindowTitle(u"商品资料设置"_s);
    gbUserFile->setTitle(u"商品资料"_s);
    gbUserList->setTitle(u"商品资料列表"_s);

    // The edits carry their columns' names, so the base fills them from the current row.
    BGLCode = named<QLineEdit>(u"BGLCode"_s, gbUserFile);
    BGLName = named<QLineEdit>(u"BGLName"_s, gbUserFile);
    BGLType = new QComboBox(gbUserFile);
    BGLType->setObjectName(u"BGLType"_s);
    BGLSpecs = named<QLineEdit>(u"BGLSpecs"_s, gbUserFile);
    BGLPrice = named<QLineEdit>(u"BGLPrice"_s, gbUserFile);
    BGLPriceIn = named<QLineEdit>(u"BGLPriceIn"_s, gbUserFile);
    RateType = new QComboBox(gbUserFile);
    RateType->setObjectName(u"RateType"_s);
    RateType->addItems(GoodsOps::rateKindNames());
    BGLRate = named<QLineEdit>(u"BGLRate"_s, gbUserFile);
    BGLRateType = new QLabel(GoodsOps::rateUnit(GoodsOps::RateKind::Fixed), gbUserFile);
    BGLRateType->setObjectName(u"BGLRateType"_s);
    BGLRateType->setMinimumWidth(16);
    BGLSpelling = named<QLineEdit>(u"BGLSpelling"_s, gbUserFile);
    BGLMemo = named<QLineEdit>(u"BGLMemo"_s, gbUserFile);
    for (QLineEdit *e : {BGLPrice, BGLPriceIn})
        DecimalFilter::attach(e);
    DecimalFilter::attach(BGLRate, DecimalFilter::Kind::Number);
    BGLCode->setMaxLength(TextLimit::Code);
    for (QLineEdit *e : {BGLName, BGLSpecs, BGLSpelling})
        e->setMaxLength(TextLimit::Name);
    BGLMemo->setMaxLength(TextLimit::Memo);

    auto *rate = new QHBoxLayout;
    rate->setContentsMargins(0, 0, 0, 0);
    rate->addWidget(BGLRate, 1);
    rate->addWidget(BGLRateType);

    auto *form = new QGridLayout(gbUserFile);
    auto label = [this](const QString &caption) { return new QLabel(caption, gbUserFile); };
    form->addWidget(label(u"商品编码:"_s), 0, 0);
    form->addWidget(BGLCode, 0, 1);
    form->addWidget(label(u"商品名称:"_s), 0, 2);
    form->addWidget(BGLName, 0, 3);
    form->addWidget(label(u"商品类型:"_s), 1, 0);
    form->addWidget(BGLType, 1, 1);
    form->addWidget(label(u"单    位:"_s), 1, 2);
    form->addWidget(BGLSpecs, 1, 3);
    form->addWidget(label(u"零售单价:"_s), 2, 0);
    form->addWidget(BGLPrice, 2, 1);
    form->addWidget(label(u"参考进价:"_s), 2, 2);
    form->addWidget(BGLPriceIn, 2, 3);
    form->addWidget(label(u"提成方式:"_s), 3, 0);
    form->addWidget(RateType, 3, 1);
    form->addWidget(label(u"提    成:"_s), 3, 2);
    form->addLayout(rate, 3, 3);
    form->addWidget(label(u"字首拼音:"_s), 4, 0);
    form->addWidget(BGLSpelling, 4, 1);
    form->addWidget(label(u"备    注:"_s), 4, 2);
    form->addWidget(BGLMemo, 4, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    setDeletion({.check = &GoodsOps::canDeleteGoods, .remove = &GoodsOps::deleteGoods});
    model()->setColumns({{u"BGLCode"_s, u"商品编码"_s},
                         {u"BGLName"_s, u"名称"_s},
                         {u"BGTName"_s, u"类型"_s},
                         {u"BGLSpecs"_s, u"单位"_s},
                         {u"BGLPrice"_s, u"售价(元)"_s, GridMask::Fixed2},
                         {u"BGLPriceIn"_s, u"进价(元)"_s, GridMask::Fixed2},
                         {u"BGLRate"_s, u"提成"_s},
                         {u"BGLRateType"_s, u"方式"_s}});

    connect(RateType, &QComboBox::currentIndexChanged, this, &TformGoodsList::RateTypeChange);
    connect(BGLName, &QLineEdit::textChanged, this, &TformGoodsList::BGLNameChange);
    connect(BGLSpelling, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = BGLSpelling->cursorPosition();
            BGLSpelling->setText(upper);
            BGLSpelling->setCursorPosition(caret);
        }
    });
    resize(760, 560);
}

QString TformGoodsList::tableName() const
{
    return u"BGoodsList"_s;
}

QString TformGoodsList::keyField() const
{
    return u"BGLNO"_s;
}

// Only goods whose type exists are listed.
SqlStatement TformGoodsList::listStatement() const
{
    return GoodsOps::goodsList();
}

void TformGoodsList::loadLists()
{
    BGLType->clear();
    for (const Lookups::Entry &r : Lookups::goodsTypes(db()))
        BGLType->addItem(r.name, int(r.no));
    BGLType->setCurrentIndex(BGLType->count() > 0 ? 0 : -1);
}

void TformGoodsList::showRow(const QSqlRecord &row)
{
    TformInheritBase::showRow(row);
    const QVariant type = row.value(u"BGLType"_s);
    BGLType->setCurrentIndex(type.isNull() ? -1 : BGLType->findData(type.toInt()));
    const QString unit = fieldText(row, u"BGLRateType"_s);
    RateType->setCurrentIndex(int(GoodsOps::rateKindOfUnit(unit)));
    // The stored text, even when it is neither unit.
    BGLRateType->setText(unit);
}

void TformGoodsList::RateTypeChange()
{
    BGLRateType->setText(GoodsOps::rateUnit(GoodsOps::RateKind(std::max(RateType->currentIndex(), 0))));
}

void TformGoodsList::BGLNameChange()
{
    // Rows shown while browsing keep their stored initials.
    if (isEditing())
        BGLSpelling->setText(spellingOf(BGLName->text()));
}

Outcome TformGoodsList::save()
{
    GoodsOps::Goods g;
    g.code = BGLCode->text();
    g.name = BGLName->text();
    if (BGLType->currentIndex() >= 0 && !BGLType->currentText().isEmpty())
        g.type = BGLType->currentData().toInt();
    g.specs = BGLSpecs->text();
    g.price = BGLPrice->text();
    g.priceIn = BGLPriceIn->text();
    g.rate = BGLRate->text();
    g.rateType = BGLRateType->text();
    g.spelling = BGLSpelling->text();
    g.memo = BGLMemo->text();
    const Outcome o = GoodsOps::saveGoods(db(), editedKey(), g);
    return o;
}
