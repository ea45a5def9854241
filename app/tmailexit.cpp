#include "tmailexit.h"

#include "app/power.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

TMailExit::TMailExit(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"MailExit"_s);
    setWindowTitle(u"退出系统选项"_s);
    // No title-bar buttons: the dialog is left through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    GroupBox1 = new QGroupBox(u"选择退出方式"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    RadioButton1 = new QRadioButton(u"直接退出本系统"_s, GroupBox1);
    RadioButton1->setObjectName(u"RadioButton1"_s);
    RadioButton2 = new QRadioButton(u"退出系统并备份数据库"_s, GroupBox1);
    RadioButton2->setObjectName(u"RadioButton2"_s);
    RadioButton3 = new QRadioButton(u"退出本系统并关机"_s, GroupBox1);
    RadioButton3->setObjectName(u"RadioButton3"_s);
    RadioButton4 = new QRadioButton(u"退出本系统后备份数据库并关机"_s, GroupBox1);
    RadioButton4->setObjectName(u"RadioButton4"_s);
    RadioButton1->setChecked(true);
    auto *options = new QVBoxLayout(GroupBox1);
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        options->addWidget(b);

    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TMailExit::Choice TMailExit::choice() const
{
    if (RadioButton2->isChecked())
        return BackupThenExit;
    if (RadioButton3->isChecked())
        return ExitThenPowerOff;
    if (RadioButton4->isChecked())
        return BackupThenPowerOff;
    return Exit;
}

void TMailExit::leave(Choice choice, const std::function<void()> &backup, TformDbMain *db)
{
    if ((choice == BackupThenExit || choice == BackupThenPowerOff) && backup) {
        // A catch of its own: a failed backup (no backup folder, no dump tool) must not keep the
        // program running, whatever it throws.
        try {
            Prompt::run(nullptr, backup);
        } catch (const std::exception &e) {
            Prompt::error(nullptr, SystemCaption, QString::fromUtf8(e.what()));
        }
    }
    if (db)
        db->close();
    QCoreApplication::exit(0);
    if (choice == ExitThenPowerOff || choice == BackupThenPowerOff) {
        if (!PowerControl::current().powerOff())
            Prompt::warning(nullptr, SystemCaption, u"无法关闭计算机。"_s);
    }
}
