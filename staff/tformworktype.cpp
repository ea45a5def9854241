#include "tformworktype.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "staff/worktypeops.h"
#include "ui/decimalfilter.h"
#include "ui/footergrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The grid shows the rule's text where the table keeps its code.
class RateTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return WorkTypeOps::rateTypeText(value);
    }
};

} // namespace

TformWorkType::TformWorkType(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formWorkType"_s);
    setWindowTitle(u"教师等级设置"_s);
    gbUserFile->setTitle(u"教师等级资料"_s);
    gbUserList->setTitle(u"教师等级列表"_s);

    BWTName = new QLineEdit(gbUserFile);
    BWTName->setObjectName(u"BWTName"_s);
    BWTRate = new QLineEdit(gbUserFile);
    BWTRate->setObjectName(u"BWTRate"_s);
    DecimalFilter::attach(BWTRate, DecimalFilter::Kind::Number);
    BWTRateTyp = new QLabel(gbUserFile);
    BWTRateTyp->setObjectName(u"BWTRateTyp"_s);
    cbbRateType = new QComboBox(gbUserFile);
    cbbRateType->setObjectName(u"cbbRateType"_s);
    cbbRateType->addItems(WorkTypeOps::rateTypeTexts());
    cbbRateType->setCurrentIndex(WorkTypeOps::PerLesson);
    BWTMemo = new QLineEdit(gbUserFile);
    BWTMemo->setObjectName(u"BWTMemo"_s);
    BWTName->setMaxLength(TextLimit::Name);
    BWTMemo->setMaxLength(TextLimit::Memo);

    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(u"等级名称:"_s, gbUserFile), 0, 0);
    form->addWidget(BWTName, 0, 1);
    // Column 2 keeps the unit after the rate ("元", "%") apart from the labels of the second column.
    form->setColumnMinimumWidth(2, 16);
    form->addWidget(new QLabel(u"提成方式:"_s, gbUserFile), 0, 3);
    form->addWidget(cbbRateType, 0, 4);
    form->addWidget(new QLabel(u"提成:"_s, gbUserFile), 1, 0);
    auto *rate = new QHBoxLayout;
    rate->addWidget(BWTRate, 1);
    rate->addWidget(BWTRateTyp);
    form->addLayout(rate, 1, 1);
    form->addWidget(new QLabel(u"备    注:"_s, gbUserFile), 1, 3);
    form->addWidget(BWTMemo, 1, 4);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);

    setDeletion({.check = &WorkTypeOps::canRemove, .remove = &WorkTypeOps::remove});
    model()->setColumns({{u"BWTName"_s, u"名称"_s},
                         {u"BWTRate"_s, u"提成"_s},
                         {u"BWTRateTyp"_s, u"方式"_s},
                         {u"BWTMemo"_s, u"备注"_s}});
    dgdtmp->setItemDelegateForColumn(model()->fieldColumn(u"BWTRateTyp"_s), new RateTypeDelegate(dgdtmp));

    connect(cbbRateType, &QComboBox::currentIndexChanged, this, &TformWorkType::cbbRateTypeChange);
    cbbRateTypeChange();
}

QString TformWorkType::tableName() const
{
    return u"BWorkType"_s;
}

QString TformWorkType::keyField() const
{
    return u"BWTNO"_s;
}

void TformWorkType::cbbRateTypeChange()
{
    BWTRateTyp->setText(WorkTypeOps::rateUnit(cbbRateType->currentIndex()));
}

void TformWorkType::showRow(const QSqlRecord &row)
{
    TformInheritBase::showRow(row);
    const QVariant code = row.value(u"BWTRateTyp"_s);
    // A code outside the three rules shows no rule rather than a wrong one.
    cbbRateType->setCurrentIndex(WorkTypeOps::rateTypeText(code).isEmpty() ? -1 : code.toInt());
    cbbRateTypeChange();
}

Outcome TformWorkType::save()
{
    const Outcome saved = WorkTypeOps::save(
        db(), editedKey(), {BWTName->text(), BWTRate->text(), cbbRateType->currentIndex(), BWTMemo->text()});
    return saved;
}

QString TformWorkType::deleteFailure() const
{
    return WorkTypeOps::DeleteFailed;
}
