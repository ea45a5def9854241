#include "tformoperator.h"

#include "admin/operatorops.h"
#include "data/textlimit.h"
#include "ui/gridlook.h"
#include "ui/prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int BoxesPerRow = 3;
}

TformOperator::TformOperator(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formOperator"_s);
    setWindowTitle(u"操作员管理"_s);
    gbUserFile->setTitle(u"操作员资料"_s);
    gbUserList->setTitle(u"操作员列表"_s);

    edtName = new QLineEdit;
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    edtmemo = new QLineEdit;
    edtmemo->setObjectName(u"edtmemo"_s);
    edtmemo->setMaxLength(TextLimit::Memo);
    chbUsed = new QCheckBox(u"启用"_s);
    chbUsed->setObjectName(u"chbUsed"_s);

    pctRights = new QTabWidget;
    pctRights->setObjectName(u"pctRights"_s);
    const auto &pages = OperatorOps::rightsPages();
    for (int i = 0; i < TOperator::RightGroups; ++i) {
        auto *page = new QWidget;
        page->setObjectName(u"lvCode"_s + pages[i].letter);
        auto *grid = new QGridLayout(page);
        for (int p = 0; p < pages[i].captions.size(); ++p) {
            auto *box = new QCheckBox(pages[i].captions.at(p), page);
            box->setObjectName(u"chk%1%2"_s.arg(pages[i].letter).arg(p + 1));
            grid->addWidget(box, p / BoxesPerRow, p % BoxesPerRow);
            m_boxes[i].append(box);
        }
        grid->setRowStretch(grid->rowCount(), 1);
        m_pages[i] = page;
        pctRights->addTab(page, pages[i].title);
    }
    for (QCheckBox *box : std::as_const(m_boxes[0]))
        connect(box, &QCheckBox::clicked, this, &TformOperator::rightsAClicked);

    auto *fields = new QHBoxLayout;
    auto *nameLabel = new QLabel(u"操作员:"_s);
    nameLabel->setBuddy(edtName);
    auto *memoLabel = new QLabel(u"备注:"_s);
    memoLabel->setBuddy(edtmemo);
    fields->addWidget(nameLabel);
    fields->addWidget(edtName, 1);
    fields->addWidget(memoLabel);
    fields->addWidget(edtmemo, 2);
    fields->addWidget(chbUsed);
    auto *detail = new QVBoxLayout(gbUserFile);
    detail->addLayout(fields);
    detail->addWidget(pctRights);

    setDeletion({.check = &OperatorOps::canRemove, .remove = &OperatorOps::remove});
    model()->setColumns({{u"BOPName"_s, u"操作员"_s}, {u"BOPMemo"_s, u"备注"_s}});

    auto *hint = new QLabel(
        u"新增操作员的默认密码为 %1，请该操作员登录后及时修改密码。"_s.arg(OperatorOps::DefaultPassword),
        stbTmp);
    hint->setObjectName(u"stbTmpPanel2"_s);
    stbTmp->addWidget(hint, 1);

    resize(760, 640);
}

QString TformOperator::tableName() const
{
    return u"BOperator"_s;
}

QString TformOperator::keyField() const
{
    return u"BOPNO"_s;
}

void TformOperator::showRow(const QSqlRecord &row)
{
    edtName->setText(fieldText(row, u"BOPName"_s));
    edtmemo->setText(fieldText(row, u"BOPMemo"_s));
    chbUsed->setChecked(row.value(u"BOPUsed"_s).toInt() != 0);
    const auto &pages = OperatorOps::rightsPages();
    for (int i = 0; i < TOperator::RightGroups; ++i) {
        const QString rights = row.value(u"BOPRight"_s + pages[i].letter).toString();
        const QList<bool> ticks = OperatorOps::readRights(rights, int(m_boxes[i].size()));
        for (int p = 0; p < m_boxes[i].size(); ++p)
            m_boxes[i].at(p)->setChecked(ticks.at(p));
    }
}

void TformOperator::clearDetail()
{
    // A new operator starts enabled; the rights pages keep what they showed.
    edtName->clear();
    edtmemo->clear();
    chbUsed->setChecked(true);
}

void TformOperator::setDetailWritable(bool writable)
{
    edtName->setReadOnly(!writable);
    edtmemo->setReadOnly(!writable);
    chbUsed->setEnabled(writable);
    for (QWidget *page : m_pages)
        page->setEnabled(writable);
}

bool TformOperator::editingSuperUser() const
{
    return isEditing() && editMode() == EditMode::Edit && currentKey().toInt() == 1;
}

void TformOperator::rightsAClicked()
{
    if (!editingSuperUser())
        return;
    Prompt::information(this, SystemCaption, u"此用户为超级用户，系统维护必全选。"_s);
    for (QCheckBox *box : std::as_const(m_boxes[0]))
        box->setChecked(true);
}

Outcome TformOperator::save()
{
    OperatorOps::Operator op;
    op.no = editedKey().toInt();
    op.name = edtName->text();
    op.memo = edtmemo->text();
    op.used = chbUsed->isChecked();
    for (int i = 0; i < TOperator::RightGroups; ++i)
        for (QCheckBox *box : std::as_const(m_boxes[i]))
            op.rights[i].append(box->isChecked());
    return OperatorOps::save(db(), op);
}

void TformOperator::afterSave()
{
    Prompt::information(this, SystemCaption, u"新的设置要重新启动系统才能生效。  "_s);
}

QString TformOperator::deleteQuestionCaption() const
{
    return u"确定"_s;
}
