#include "tformpaypass.h"

#include "ui/passwordbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformPayPass::TformPayPass(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formPayPass"_s);
    setWindowTitle(u"密码检证"_s);

    lblPass = new QLabel(u"请输入解锁密码："_s, this);
    lblPass->setObjectName(u"lblPass"_s);
    edtPass = new QLineEdit(this);
    edtPass->setObjectName(u"edtPass"_s);
    maskPassword(edtPass);
    btnOk = new QPushButton(u"确定(&Y)"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(u"取消(&N)"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPass);
    layout->addWidget(edtPass);
    layout->addLayout(buttons);
    setFixedWidth(280);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformPayPass::setPrompt(const QString &text)
{
    lblPass->setText(text);
}

QString TformPayPass::password() const
{
    return edtPass->text();
}

std::optional<QString> TformPayPass::ask(QWidget *parent, const QString &label)
{
    TformPayPass dialog(parent);
    dialog.setPrompt(label);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
