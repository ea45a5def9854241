#include "referpages.h"

#include "attendance/referops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "students/registrationops.h"
#include "ui/gridfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/uppercase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Every = u"所有"_s;

QComboBox *specialityBox(const QString &name, QWidget *parent)
{
    auto *box = named<QComboBox>(name, parent);
    box->setMinimumWidth(120);
    return box;
}

// "所有" (number 0) and then every speciality, "所有" chosen, without announcing the change.
void fillSpecialities(QComboBox *box, const QList<Lookups::Entry> &types)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(Every, 0);
    for (const Lookups::Entry &t : types)
        box->addItem(t.name, t.no);
    box->setCurrentIndex(0);
}

qint64 chosenSpeciality(const QComboBox *box)
{
    return box->currentData().toLongLong();
}

QLineEdit *initialsBox(const QString &name, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setMaxLength(TextLimit::Name);
    keepUpperCase(box);
    return box;
}

QTableView *grid(const QString &name, QAbstractItemModel *rows, QWidget *parent)
{
    auto *view = named<QTableView>(name, parent);
    view->setModel(rows);
    GridLook::apply(view);
    return view;
}

// Makes the first row current when none is; the row now current, -1 when the grid is empty.
int currentOrFirst(QTableView *view)
{
    QModelIndex index = view->currentIndex();
    if (!index.isValid() && view->model()->rowCount() > 0) {
        index = view->model()->index(0, 0);
        view->setCurrentIndex(index);
    }
    return index.isValid() ? index.row() : -1;
}

// Both lists are read again whenever one of their three filters changes.
template <class Page> void reloadOnChange(Page *page, QComboBox *type, QLineEdit *teacher, QComboBox *other)
{
    QObject::connect(type, &QComboBox::currentIndexChanged, page, &Page::load);
    QObject::connect(teacher, &QLineEdit::textChanged, page, &Page::load);
    QObject::connect(other, &QComboBox::currentIndexChanged, page, &Page::load);
}

// Shows the rows read into model; false when reading failed (the operator has seen why).
template <class F> bool loadRows(QWidget *page, GridModel *model, F &&read)
{
    QList<QSqlRecord> rows;
    if (!Prompt::run(page, [&] { rows = read(); }))
        return false;
    model->setRecords(rows);
    return true;
}

QHBoxLayout *filterRow(std::initializer_list<std::pair<QString, QWidget *>> fields)
{
    auto *row = new QHBoxLayout;
    for (const auto &[caption, box] : fields) {
        row->addWidget(new QLabel(caption, box->parentWidget()));
        row->addWidget(box);
    }
    row->addStretch();
    return row;
}

} // namespace

ReferCoursePage::ReferCoursePage(TformDbMain &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    auto *group = new QGroupBox(u"课程表"_s, this);
    cbbServiceTypeC = specialityBox(u"cbbServiceTypeC"_s, group);
    edtServiceC = initialsBox(u"edtServiceC"_s, group);
    edtMebC = initialsBox(u"edtMebC"_s, group);
    cbbStateC = named<QComboBox>(u"cbbStateC"_s, group);
    cbbStateC->addItems({u"未开课"_s, u"已开课"_s, u"已结束"_s});

    m_courses = new GridModel(this);
    m_courses->setColumns({{u"BSTName"_s, u"所属专业"_s},
                           {u"BSLCode"_s, u"课程编码"_s},
                           {u"BSLName"_s, u"课程名称"_s},
                           {u"BSLSum"_s, u"学费"_s, GridMask::Fixed2},
                           {u"BSLLong"_s, u"每节时长"_s, GridMask::Minutes},
                           {u"BSLCount"_s, u"计划招生"_s},
                           {u"BSLSElCount"_s, u"报名人数"_s},
                           {u"BELName"_s, u"主讲教师"_s},
                           {u"BSLStart"_s, u"开始"_s},
                           {u"BSLEnd"_s, u"结束"_s}});
    m_codeFilter = new GridFilter(m_courses, {u"BSLCode"_s, u"BSLSpelling"_s}, this);
    dbgServiceList = grid(u"dbgServiceList"_s, m_codeFilter, group);

    pctService = named<QTabWidget>(u"pctService"_s, group);
    m_sessions = new GridModel(this);
    m_sessions->setColumns({{u"BSCTime"_s, u"上课时间"_s},
                            {u"SCWeek"_s, u"星期"_s, GridMask::Centred},
                            {u"BSCRoom"_s, u"教室"_s},
                            {u"BELName"_s, u"授课教师"_s}});
    pctService->addTab(grid(u"dbgServiceTime"_s, m_sessions, pctService), u"课程时间表"_s);
    m_students = new GridModel(this);
    m_students->setColumns(
        {{u"BMLCardNO"_s, u"学员卡号"_s}, {u"BMLName"_s, u"学员姓名"_s}, {u"CCSDate"_s, u"报名时间"_s}});
    pctService->addTab(grid(u"dbgServiceMember"_s, m_students, pctService), u"课程学员名单"_s);

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(filterRow({{u"所属专业:"_s, cbbServiceTypeC},
                                      {u"课程编码/音码:"_s, edtServiceC},
                                      {u"教师工号/音码:"_s, edtMebC},
                                      {u"状态:"_s, cbbStateC}}));
    groupLayout->addWidget(dbgServiceList, 3);
    groupLayout->addWidget(pctService, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);

    reloadOnChange(this, cbbServiceTypeC, edtMebC, cbbStateC);
    // The code box narrows the rows already read.
    connect(edtServiceC, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_codeFilter->setText(text);
        showCourse();
    });
    connect(dbgServiceList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ReferCoursePage::showCourse);
    connect(pctService, &QTabWidget::currentChanged, this, &ReferCoursePage::showCourse);
}

void ReferCoursePage::setSpecialities(const QList<Lookups::Entry> &types)
{
    fillSpecialities(cbbServiceTypeC, types);
}

void ReferCoursePage::load()
{
    const ReferOps::CourseFilter filter{chosenSpeciality(cbbServiceTypeC), edtMebC->text(),
                                        static_cast<ReferOps::CourseState>(cbbStateC->currentIndex())};
    if (loadRows(this, m_courses, [&] { return ReferOps::courses(m_db, filter); }))
        showCourse();
}

qint64 ReferCoursePage::currentCourse()
{
    const int row = currentOrFirst(dbgServiceList);
    return row < 0
               ? 0
               : m_courses->value(m_codeFilter->mapToSource(m_codeFilter->index(row, 0)).row(), u"BSLNO"_s)
                     .toLongLong();
}

void ReferCoursePage::showCourse()
{
    // Making the first course current announces it again; this call reads its page.
    if (m_showing)
        return;
    const QScopedValueRollback showing(m_showing, true);
    const qint64 course = currentCourse();
    const bool timetable = pctService->currentIndex() == 0;
    GridModel *page = timetable ? m_sessions : m_students;
    // No course: nothing to read, and nothing to show.
    if (course == 0)
        return page->setRecords({});
    loadRows(this, page, [&] {
        return timetable ? ReferOps::courseSessions(m_db, course) : ReferOps::courseEnrolments(m_db, course);
    });
}

ReferSlotPage::ReferSlotPage(TformDbMain &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    auto *group = new QGroupBox(u"课程表"_s, this);
    cbbServiceTypeE = specialityBox(u"cbbServiceTypeE"_s, group);
    edtMebE = initialsBox(u"edtMebE"_s, group);
    cbbWeek = named<QComboBox>(u"cbbWeek"_s, group);
    cbbWeek->addItem(Every);
    for (int day = 1; day <= 7; ++day)
        cbbWeek->addItem(RegistrationOps::weekdayName(day));
    m_slots = new GridModel(this);
    m_slots->setColumns({{u"BSTName"_s, u"所属专业"_s},
                         {u"BELName"_s, u"主讲教师"_s},
                         {u"STWeek"_s, u"星期"_s, GridMask::Centred},
                         {u"BETTime"_s, u"上课时间"_s},
                         {u"BETRoom"_s, u"上课教室"_s}});
    dbgServiceList2 = grid(u"dbgServiceList2"_s, m_slots, group);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(filterRow(
        {{u"所属专业:"_s, cbbServiceTypeE}, {u"教师工号/音码:"_s, edtMebE}, {u"星期:"_s, cbbWeek}}));
    groupLayout->addWidget(dbgServiceList2);

    auto *plan = new QGroupBox(u"上课安排"_s, this);
    seE = named<QSpinBox>(u"seE"_s, plan);
    seE->setRange(1, 100);
    seE->setValue(5);
    auto *ok = named<QPushButton>(u"btnOK"_s, plan);
    ok->setText(u"确定"_s);
    ok->setAutoDefault(false);
    lvE = named<QTableWidget>(u"lvE"_s, plan);
    lvE->setColumnCount(5);
    lvE->setHorizontalHeaderLabels({u"日期"_s, u"课程名称"_s, u"时长"_s, u"计划人数"_s, u"学员名单"_s});
    lvE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvE->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvE->setSelectionMode(QAbstractItemView::SingleSelection);
    lvE->setShowGrid(true);
    lvE->verticalHeader()->hide();
    lvE->horizontalHeader()->setStretchLastSection(true);
    auto *weeks = new QHBoxLayout;
    weeks->addWidget(new QLabel(u"近"_s, plan));
    weeks->addWidget(seE);
    weeks->addWidget(new QLabel(u"周课程安排"_s, plan));
    weeks->addWidget(ok);
    weeks->addStretch();
    auto *students = named<QLabel>(u"lblStudents"_s, plan);
    students->setText(u"上课学员名单"_s);
    auto *planLayout = new QVBoxLayout(plan);
    planLayout->addLayout(weeks);
    planLayout->addWidget(students);
    planLayout->addWidget(lvE);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(plan, 1);

    reloadOnChange(this, cbbServiceTypeE, edtMebE, cbbWeek);
    // Any slot made current, by a click or the keys, shows its schedule.
    connect(dbgServiceList2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ReferSlotPage::showSchedule);
    connect(ok, &QPushButton::clicked, this, &ReferSlotPage::showSchedule);
}

void ReferSlotPage::setSpecialities(const QList<Lookups::Entry> &types)
{
    fillSpecialities(cbbServiceTypeE, types);
}

void ReferSlotPage::load()
{
    // The drop-down lists "所有" and then the weekdays 1 = Sunday ... 7 = Saturday.
    const ReferOps::SlotFilter filter{chosenSpeciality(cbbServiceTypeE), edtMebE->text(),
                                      cbbWeek->currentIndex()};
    if (loadRows(this, m_slots, [&] { return ReferOps::slots(m_db, filter); }))
        showSchedule();
}

void ReferSlotPage::showSchedule()
{
    if (m_showing)
        return;
    const QScopedValueRollback showing(m_showing, true);
    lvE->setRowCount(0);
    const int row = currentOrFirst(dbgServiceList2);
    if (row < 0)
        return;
    const QSqlRecord &r = m_slots->record(row);
    const ReferOps::Slot slot{r.value(u"BETSTNO"_s).toLongLong(), r.value(u"BETELNO"_s).toLongLong(),
                              r.value(u"BETWeek"_s).toInt(), r.value(u"BETTime"_s).toString()};
    QList<ReferOps::ScheduleRow> weeks;
    if (!Prompt::run(this, [&] { weeks = ReferOps::schedule(m_db, slot, seE->value()); }))
        return;
    lvE->setRowCount(int(weeks.size()));
    for (int i = 0; i < weeks.size(); ++i) {
        const ReferOps::ScheduleRow &w = weeks.at(i);
        const QStringList cells{w.day.toString(u"yyyy-MM-dd"_s), w.course, w.length, w.planned, w.students};
        for (int c = 0; c < cells.size(); ++c)
            lvE->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}
