#include "tforminheritadd.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformInheritAdd::TformInheritAdd(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formInheritAdd"_s);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    GroupBox1 = new QGroupBox(u"信息1"_s, TabSheet1);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox2 = new QGroupBox(u"信息2"_s, TabSheet1);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    auto *split = new QHBoxLayout(TabSheet1);
    split->addWidget(GroupBox1);
    split->addWidget(GroupBox2);
    PageControl1->addTab(TabSheet1, u"分栏目"_s);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    PageControl1->addTab(TabSheet2, u"整栏目"_s);

    btnSave = new QPushButton(u"确定"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->setAutoDefault(false);
    btnBack = new QPushButton(u"返回"_s, this);
    btnBack->setObjectName(u"btnBack"_s);
    btnBack->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnBack);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    resize(600, 420);

    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
}

TformInheritAdd::~TformInheritAdd() = default;

void TformInheritAdd::hideTab(QWidget *page)
{
    const int i = PageControl1->indexOf(page);
    if (i >= 0)
        PageControl1->setTabVisible(i, false);
}

void TformInheritAdd::showEvent(QShowEvent *event)
{
    // Fixed at the size the screen gave it (or its layout needs) when first shown.
    if (!m_sized) {
        m_sized = true;
        setFixedSize(size().expandedTo(minimumSizeHint()));
    }
    QDialog::showEvent(event);
}
