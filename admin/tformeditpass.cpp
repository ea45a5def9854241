#include "tformeditpass.h"

#include "admin/operatorops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformEditPass::TformEditPass(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formEditPass"_s);
    setWindowTitle(u"操作员修改密码"_s);

    // The typed characters are shown, so that a typing slip is seen before it is stored.
    auto makeBox = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(TextLimit::Password);
        return box;
    };
    Edit1 = makeBox(u"Edit1"_s);
    Edit2 = makeBox(u"Edit2"_s);
    Edit3 = makeBox(u"Edit3"_s);
    auto *form = new QFormLayout;
    form->addRow(u"原 密 码："_s, Edit1);
    form->addRow(u"新 密 码："_s, Edit2);
    form->addRow(u"确认密码："_s, Edit3);

    Button1 = new QPushButton(u"保 存"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(u"返 回"_s, this);
    Button2->setObjectName(u"Button2"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TformEditPass::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TformEditPass::Button1Click()
{
    if (!Prompt::connected(this, m_db))
        return;
    const auto outcome = Prompt::run(this, [&] {
        return OperatorOps::changePassword(*m_db, CurOperator.No, Edit1->text(), Edit2->text(),
                                           Edit3->text());
    });
    if (!outcome || !outcome->done)
        return;
    Prompt::warning(this, u"提示"_s, u"成功！  "_s);
    accept();
}
