#include "tformdateclear.h"

#include "admin/maintenanceactions.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformDateClear::TformDateClear(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formDateClear"_s);
    setWindowTitle(u"清理数据库"_s);

    GroupBox1 = new QGroupBox(u"清理数据"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    Label1 = new QLabel(u"清理数据会保留所有的基础设置，清除掉业务数据。"_s, GroupBox1);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(u"请选择是否保留下面的数据："_s, GroupBox1);
    Label2->setObjectName(u"Label2"_s);
    CheckBox1 = new QCheckBox(u"学生信息"_s, GroupBox1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(u"员工信息"_s, GroupBox1);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    CheckBox2->setChecked(true);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    boxes->addStretch(1);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(Label1);
    group->addWidget(Label2);
    group->addLayout(boxes);

    btnSave = new QPushButton(u"确定"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnBack = new QPushButton(u"返回"_s, this);
    btnBack->setObjectName(u"btnBack"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnBack);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSave, &QPushButton::clicked, this, &TformDateClear::btnSaveClick);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
}

void TformDateClear::btnSaveClick()
{
    const bool keepStudents = CheckBox1->isChecked();
    const bool keepStaff = CheckBox2->isChecked();
    // The question says what will go.
    if (!Prompt::connected(this, m_db))
        return;
    const auto counts =
        Prompt::run(this, [&] { return MaintenanceOps::cleanCounts(*m_db, keepStudents, keepStaff); });
    if (!counts || !Prompt::question(this, MaintenanceOps::CleanCaption, MaintenanceOps::askClean(*counts),
                                     true, Prompt::Icon::Warning))
        return;
    const auto cleaned = Prompt::run(this, [&] {
        return MaintenanceOps::clean(*m_db, keepStudents, keepStaff, MaintenanceActions::folder(),
                                     MaintenanceActions::inBackground(this, u"正在备份数据库，请稍候……"_s));
    });
    // The screen stays open.
    if (cleaned && cleaned->done)
        Prompt::information(this, SystemCaption, MaintenanceOps::CleanDone);
}
