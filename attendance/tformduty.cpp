#include "tformduty.h"

#include "attendance/officedutypage.h"
#include "attendance/studentdutypage.h"
#include "attendance/teacherdutypage.h"
#include "data/tformdbmain.h"
#include "ui/clockstatusbar.h"

#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformDuty::TformDuty(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formDuty"_s);
    setWindowTitle(u"考勤登记"_s);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *bar = new QToolBar(this);
    bar->setObjectName(u"tbDuty"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"pctDuty"_s);
    m_pages->addTab(new StudentDutyPage(*m_db, m_pages), u"学员上课考勤(F1)"_s);
    m_pages->addTab(new TeacherDutyPage(*m_db, m_pages), u"教师授课考勤(F2)"_s);
    m_pages->addTab(new OfficeDutyPage(*m_db, m_pages), u"行政员工考勤(F3)"_s);

    const QList<std::pair<QString, QString>> tools{{u" 学员考勤 "_s, u"actStudents"_s},
                                                   {u"教师考勤"_s, u"actTeachers"_s},
                                                   {u"行政员工"_s, u"actOffice"_s}};
    for (int i = 0; i < tools.size(); ++i) {
        bar->addAction(tools[i].first, this, [this, i] { showPage(i); })->setObjectName(tools[i].second);
        // F1 to F3 wherever the focus is on this screen.
        auto *key = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, i] { showPage(i); });
    }
    bar->addSeparator();
    bar->addAction(u"返回"_s, this, &QDialog::reject)->setObjectName(u"actBack"_s);
    // A tab brought to the front reloads its list, whether by a click, the toolbar or a key.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (DutyPage *p = page(index); p && m_shown)
            p->activate();
    });
    connect(m_pages->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (DutyPage *p = page(index); p && index == m_pages->currentIndex())
            p->activate();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    auto *status = new ClockStatusBar(*m_db, 1, this);
    status->setObjectName(u"stbDuty"_s);
    layout->addWidget(status);
}

DutyPage *TformDuty::page(int index) const
{
    return qobject_cast<DutyPage *>(m_pages->widget(index));
}

void TformDuty::showPage(int index)
{
    if (index != m_pages->currentIndex())
        return m_pages->setCurrentIndex(index);
    if (DutyPage *p = page(index))
        p->activate();
}

void TformDuty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // At opening only the active tab's list is read.
    showPage(m_pages->currentIndex());
}
