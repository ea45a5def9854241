#include "tformproviderlist.h"

#include "core/pinyin.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "inventory/goodsops.h"
#include "ui/gridlook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TformProviderList::TformProviderList(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formProviderList"_s);
    setWindowTitle(u"供应商资料设置"_s);
    gbUserFile->setTitle(u"供应商资料"_s);
    gbUserList->setTitle(u"供应商资料列表"_s);

    // The edits carry their columns' names, so the base fills them from the current row.
    auto *form = new QGridLayout(gbUserFile);
    int at = 0;
    auto add = [&](const QString &caption, const QString &name, int limit) {
        auto *e = new QLineEdit(gbUserFile);
        e->setObjectName(name);
        e->setMaxLength(limit);
        form->addWidget(new QLabel(caption, gbUserFile), at / 2, (at % 2) * 2);
        form->addWidget(e, at / 2, (at % 2) * 2 + 1);
        ++at;
        return e;
    };
    BPLName = add(u"单位名称:"_s, u"BPLName"_s, TextLimit::Name);
    BPLLinkman = add(u"联 系 人:"_s, u"BPLLinkman"_s, TextLimit::Name);
    BPLPhoneCode = add(u"联系电话:"_s, u"BPLPhoneCode"_s, TextLimit::Phone);
    BPLBank = add(u"开 户 行:"_s, u"BPLBank"_s, TextLimit::Name);
    BPLAccounts = add(u"帐    号:"_s, u"BPLAccounts"_s, TextLimit::Code);
    BPLAddress = add(u"地    址:"_s, u"BPLAddress"_s, TextLimit::Address);
    BPLPostcode = add(u"邮    编:"_s, u"BPLPostcode"_s, TextLimit::Code);
    BPLEmail = add(u"电子邮箱:"_s, u"BPLEmail"_s, TextLimit::Address);
    BPLSpelling = add(u"字首拼音:"_s, u"BPLSpelling"_s, TextLimit::Name);
    BPLMemo = add(u"备    注:"_s, u"BPLMemo"_s, TextLimit::Memo);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    setDeletion({.check = &GoodsOps::canDeleteProvider, .remove = &GoodsOps::deleteProvider});
    model()->setColumns({{u"BPLName"_s, u"单位名称"_s},
                         {u"BPLLinkman"_s, u"联系人"_s},
                         {u"BPLPhoneCode"_s, u"联系电话"_s},
                         {u"BPLAddress"_s, u"地址"_s},
                         {u"BPLEmail"_s, u"电子邮箱"_s}});

    connect(BPLName, &QLineEdit::textChanged, this, &TformProviderList::BPLNameChange);
    connect(BPLSpelling, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int caret = BPLSpelling->cursorPosition();
            BPLSpelling->setText(upper);
            BPLSpelling->setCursorPosition(caret);
        }
    });
    resize(720, 540);
}

QString TformProviderList::tableName() const
{
    return u"BProviderList"_s;
}

QString TformProviderList::keyField() const
{
    return u"BPLNO"_s;
}

void TformProviderList::BPLNameChange()
{
    // Rows shown while browsing keep their stored initials.
    if (isEditing())
        BPLSpelling->setText(spellingOf(BPLName->text()));
}

Outcome TformProviderList::save()
{
    const GoodsOps::Provider p{BPLName->text(),     BPLLinkman->text(),  BPLPhoneCode->text(),
                               BPLBank->text(),     BPLAccounts->text(), BPLAddress->text(),
                               BPLPostcode->text(), BPLEmail->text(),    BPLSpelling->text(),
                               BPLMemo->text()};
    const Outcome o = GoodsOps::saveProvider(db(), editedKey(), p);
    return o;
}
