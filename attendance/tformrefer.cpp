#include "tformrefer.h"

#include "attendance/referops.h"
#include "attendance/referpages.h"
#include "data/lookups.h"
#include "data/tformdbmain.h"
#include "ui/clockstatusbar.h"
#include "ui/elidedlabel.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The school's own words for visitors; not kept in the database.
const QString Introduction =
    u"学校概况\n\n"
    u"本校是一所以青少年艺术教育为主的综合性艺术培训学校，创办至今已走过二十余个春秋。"
    u"学校从最初的一间画室起步，逐步发展为拥有美术、音乐、舞蹈、书法、播音主持等多个专业，"
    u"设有专业画室、琴房、舞蹈厅和小型演出厅的艺术教育机构。\n\n"
    u"师资力量\n\n"
    u"学校现有专兼职教师六十余人，其中大部分毕业于国内各大艺术院校，多名教师具有高级职称，"
    u"长期从事少儿及青少年艺术教学，教学经验丰富，深受学员和家长的信赖。"
    u"学校定期组织教研活动和外出进修，不断提高教师的专业水平和教学能力。\n\n"
    u"专业设置\n\n"
    u"学校开设公共班与小班两种教学形式：公共班按课程计划系统授课，适合打好基础；"
    u"小班人数少、进度灵活，教师可根据每位学员的特点因材施教。"
    u"各专业均设有启蒙、基础、提高和考级等不同阶段的课程，满足不同年龄和水平学员的需要。\n\n"
    u"办学成绩\n\n"
    u"多年来，学校学员在各级各类艺术比赛和考级中屡获佳绩，众多学员考入理想的艺术院校。"
    u"学校多次被评为优秀社会艺术教育单位，并积极参与社区文化活动和公益演出。\n\n"
    u"校训\n\n"
    u"以美育人，以艺启智。我们愿与每一位学员和家长携手，在艺术的道路上共同成长。"_s;

// A panel of a name and its introduction, two to a row of grid.
void addPanel(QGridLayout *grid, const ReferOps::Panel &p, const QString &nameCaption,
              const QString &memoCaption)
{
    const int index = grid->count();
    auto *panel = new QFrame;
    panel->setObjectName(u"pnlIntro"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *name = new ElidedLabel(p.name, panel);
    name->setObjectName(u"lblName"_s);
    auto *memo = named<QPlainTextEdit>(u"memIntro"_s, panel);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(p.memo);
    auto *layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(nameCaption, panel), 0, 0);
    layout->addWidget(name, 0, 1);
    layout->addWidget(new QLabel(memoCaption, panel), 1, 0, Qt::AlignTop);
    layout->addWidget(memo, 1, 1);
    layout->setColumnStretch(1, 1);
    grid->addWidget(panel, index / 2, index % 2);
}

void showPanels(QGridLayout *grid, const QList<ReferOps::Panel> &panels, const QString &nameCaption,
                const QString &memoCaption)
{
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ReferOps::Panel &p : panels)
        addPanel(grid, p, nameCaption, memoCaption);
}

// A group of panels that scrolls when they outgrow the tab; the panels go into the returned grid.
QGridLayout *panelGroup(const QString &title, const QString &name, QWidget *tab)
{
    auto *group = new QGroupBox(title, tab);
    group->setObjectName(name);
    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *grid = new QGridLayout(inner);
    grid->setAlignment(Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    scroll->setWidget(inner);
    (new QVBoxLayout(group))->addWidget(scroll);
    (new QVBoxLayout(tab))->addWidget(group);
    return grid;
}

} // namespace

TformRefer::TformRefer(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formRefer"_s);
    setWindowTitle(u"咨询服务"_s);
    setWindowState(windowState() | Qt::WindowMaximized);

    pctRefer = named<QTabWidget>(u"pctRefer"_s, this);
    auto *school = new QWidget(pctRefer);
    auto *content = new QGroupBox(u"内容查看"_s, school);
    auto *text = named<QPlainTextEdit>(u"memSchool"_s, content);
    // Whatever is typed here is gone with the screen.
    text->setPlainText(Introduction);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(content))->addWidget(text);
    (new QVBoxLayout(school))->addWidget(content);
    pctRefer->addTab(school, u"学校概况"_s);
    auto *specialities = new QWidget(pctRefer);
    m_specialities = panelGroup(u"专业介绍"_s, u"gbSpecialities"_s, specialities);
    pctRefer->addTab(specialities, u"专业介绍"_s);
    auto *teachers = new QWidget(pctRefer);
    m_teachers = panelGroup(u"教师简介"_s, u"gbTeachers"_s, teachers);
    pctRefer->addTab(teachers, u"教师简介"_s);
    m_courses = new ReferCoursePage(*m_db, pctRefer);
    pctRefer->addTab(m_courses, u"公共课程查询"_s);
    m_slots = new ReferSlotPage(*m_db, pctRefer);
    pctRefer->addTab(m_slots, u"小班课程查询"_s);
    pctRefer->setCurrentIndex(SmallClasses);

    auto *bar = new QToolBar(this);
    bar->setObjectName(u"tbRefer"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<std::pair<QString, QString>> tools{{u" 学校概况 "_s, u"actSchool"_s},
                                                   {u"专业介绍"_s, u"actSpecialities"_s},
                                                   {u"教师简介"_s, u"actTeachers"_s},
                                                   {u"公共课程"_s, u"actCourses"_s},
                                                   {u"小班课程"_s, u"actSmallClasses"_s}};
    for (int i = 0; i < tools.size(); ++i)
        bar->addAction(tools[i].first, this, [this, i] { showPage(i); })->setObjectName(tools[i].second);
    bar->addSeparator();
    bar->addAction(u"返回"_s, this, &QDialog::reject)->setObjectName(u"actBack"_s);
    // A tab brought to the front is loaded, whether by a click or the toolbar; a click on the tab in
    // front loads it again.
    connect(pctRefer, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_shown)
            load(index);
    });
    connect(pctRefer->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == pctRefer->currentIndex())
            load(index);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(pctRefer, 1);
    auto *status = new ClockStatusBar(*m_db, 1, this);
    status->setObjectName(u"stbRefer"_s);
    layout->addWidget(status);
}

void TformRefer::showPage(int index)
{
    if (index != pctRefer->currentIndex())
        return pctRefer->setCurrentIndex(index);
    load(index);
}

void TformRefer::load(int index)
{
    switch (index) {
    case Specialities: {
        QList<ReferOps::Panel> panels;
        if (Prompt::run(this, [&] { panels = ReferOps::specialityPanels(*m_db); }))
            showPanels(m_specialities, panels, u"名称:"_s, u"介绍:"_s);
        break;
    }
    case Teachers:
        loadTeachers();
        break;
    case Courses:
        m_courses->load();
        break;
    case SmallClasses:
        m_slots->load();
        break;
    default: // the introduction is the screen's own
        break;
    }
}

void TformRefer::loadTeachers()
{
    QList<ReferOps::Panel> panels;
    if (Prompt::run(this, [&] { panels = ReferOps::teacherPanels(*m_db); }))
        showPanels(m_teachers, panels, u"姓名:"_s, u"简介:"_s);
}

void TformRefer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QList<Lookups::Entry> types;
    if (Prompt::run(this, [&] { types = Lookups::courseTypes(*m_db); })) {
        m_courses->setSpecialities(types);
        m_slots->setSpecialities(types);
    }
    // The teachers are there at once, whichever tab shows them first.
    loadTeachers();
    load(pctRefer->currentIndex());
}
