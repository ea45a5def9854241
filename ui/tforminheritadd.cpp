#include "tforminheritadd.h"

#include "ui/prompt.h"
#include "ui/tforminheritbase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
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
        if (m_ask)
            m_shownWith = entered();
    }
    QDialog::showEvent(event);
}

void TformInheritAdd::reject()
{
    if (m_ask && m_shownWith && entered() != *m_shownWith &&
        !Prompt::question(this, SystemCaption, TformInheritBase::DiscardQuestion, false))
        return;
    QDialog::reject();
}

QVariantList TformInheritAdd::entered() const
{
    QVariantList out;
    for (const QWidget *w : findChildren<QWidget *>()) {
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            out << e->text();
        else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w))
            out << p->toPlainText();
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            out << c->currentText();
        else if (const auto *d = qobject_cast<const QDateTimeEdit *>(w))
            out << d->dateTime();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
            out << b->isChecked();
        else if (const auto *v = qobject_cast<const QAbstractItemView *>(w); v && v->model())
            out << v->model()->rowCount();
    }
    return out;
}
