#include "tformcashservicetime.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QDateEdit *makeDate(QWidget *parent, const QString &name, const QDate &date)
{
    auto *d = namedDate(name, parent);
    d->setDate(date);
    return d;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QTableView *makeGrid(QWidget *parent, const QString &name, GridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    GridLook::apply(grid);
    grid->setModel(model);
    return grid;
}

// Interval and count boxes take digits and backspace only.
QLineEdit *makeCount(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(3);
    e->setFixedWidth(48);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), e));
    return e;
}

} // namespace

bool TformCashServiceTime::design(QWidget *parent, TformDbMain &db, const QString &billNo, int lineNo)
{
    std::optional<BookingOps::Line> line;
    if (!Prompt::run(parent, [&] { line = BookingOps::loadLine(db, billNo, lineNo); }))
        return false;
    if (!line || !line->bookable()) {
        Prompt::warning(parent, SystemCaption, BookingOps::LineNotOpen);
        return false;
    }
    TformCashServiceTime dialog(db, *line, parent);
    dialog.exec();
    return dialog.changed();
}

TformCashServiceTime::TformCashServiceTime(TformDbMain &db, const BookingOps::Line &line, QWidget *parent)
    : TformInheritAdd(parent), m_db(db), m_line(line)
{
    setObjectName(u"formCashServiceTime"_s);
    setWindowTitle(u"小班课程学员时间表"_s);
    hideTab(TabSheet1);
    btnSave->hide();
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"课程时间表"_s);
    PageControl1->setCurrentWidget(TabSheet2);
    const QDate today = m_db.today();

    // The teacher's sessions, for reference.
    grp1 = new QGroupBox(m_line.teacherName + u"授课时间安排参考"_s, TabSheet2);
    grp1->setObjectName(u"grp1"_s);
    dtpDateBegin = makeDate(grp1, u"dtpDateBegin"_s, today);
    dtpDateEnd = makeDate(grp1, u"dtpDateEnd"_s, today.addDays(30));
    rbAll = new QRadioButton(u"所有"_s, grp1);
    rbAll->setObjectName(u"rbAll"_s);
    rbAll->setChecked(true);
    rbCourse = new QRadioButton(u"本课程"_s, grp1);
    rbCourse->setObjectName(u"rbCourse"_s);
    btnFind = makeButton(grp1, u"btnFind"_s, u"查找"_s);
    qryTeacher = new GridModel(this);
    qryTeacher->setObjectName(u"qryTeacher"_s);
    qryTeacher->setColumns({{u"BSCTime"_s, u"上课时间"_s},
                            {u"SCWeek"_s, u"星期"_s, GridMask::Centred},
                            {u"BSLName"_s, u"课程名称"_s},
                            {u"BSCRoom"_s, u"教室"_s},
                            {u"SL"_s, u"报名"_s},
                            {u"BSLCount"_s, u"计划"_s}});
    dbgTeacher = makeGrid(grp1, u"dbgTeacher"_s, qryTeacher);
    auto *find = new QHBoxLayout;
    find->addWidget(dtpDateBegin);
    find->addWidget(new QLabel(u"至"_s, grp1));
    find->addWidget(dtpDateEnd);
    find->addWidget(rbAll);
    find->addWidget(rbCourse);
    find->addStretch(1);
    find->addWidget(btnFind);
    auto *teacher = new QVBoxLayout(grp1);
    teacher->addLayout(find);
    teacher->addWidget(dbgTeacher, 1);

    // The student's lessons on this line.
    grp2 = new QGroupBox(m_line.studentName + u"上课时间表设计"_s, TabSheet2);
    grp2->setObjectName(u"grp2"_s);
    lblCourseName = new QLabel(m_line.courseName, grp2);
    lblCourseName->setObjectName(u"lblCourseName"_s);
    qryStudent = new GridModel(this);
    qryStudent->setObjectName(u"qryStudent"_s);
    qryStudent->setColumns({{u"BSCTime"_s, u"上课时间"_s},
                            {u"SCWeek"_s, u"星期"_s, GridMask::Centred},
                            {u"BSCRoom"_s, u"教室"_s}});
    dbgStudent = makeGrid(grp2, u"dbgStudent"_s, qryStudent);
    dtpBSCDate = makeDate(grp2, u"dtpBSCDate"_s, today);
    dtpBSCTime = new QTimeEdit(QTime(9, 0), grp2);
    dtpBSCTime->setObjectName(u"dtpBSCTime"_s);
    dtpBSCTime->setDisplayFormat(u"HH:mm"_s);
    edtBSCRoom = new QLineEdit(grp2);
    edtBSCRoom->setObjectName(u"edtBSCRoom"_s);
    edtBSCRoom->setMaxLength(TextLimit::Name);
    btnSAdd = makeButton(grp2, u"btnSAdd"_s, u"新增"_s);
    btnSDel = makeButton(grp2, u"btnSDel"_s, u"删除"_s);
    edtJG = makeCount(grp2, u"edtJG"_s);
    edtJS = makeCount(grp2, u"edtJS"_s);
    btnAddP = makeButton(grp2, u"btnAddP"_s, u"批量新增"_s);

    auto *course = new QHBoxLayout;
    course->addWidget(new QLabel(u"课程名称:"_s, grp2));
    course->addWidget(lblCourseName, 1);
    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(u"日期/开始日期:"_s, grp2), 0, 0);
    entry->addWidget(dtpBSCDate, 0, 1);
    entry->addWidget(new QLabel(u"时间:"_s, grp2), 1, 0);
    entry->addWidget(dtpBSCTime, 1, 1);
    entry->addWidget(new QLabel(u"教室:"_s, grp2), 2, 0);
    entry->addWidget(edtBSCRoom, 2, 1);
    auto *single = new QHBoxLayout;
    single->addStretch(1);
    single->addWidget(btnSAdd);
    single->addWidget(btnSDel);
    auto *series = new QHBoxLayout;
    series->addWidget(new QLabel(u"间隔:"_s, grp2));
    series->addWidget(edtJG);
    series->addWidget(new QLabel(u"天"_s, grp2));
    series->addWidget(new QLabel(u"节数:"_s, grp2));
    series->addWidget(edtJS);
    series->addStretch(1);
    series->addWidget(btnAddP);
    auto *note = new QLabel(u"注:间隔和节数只针对批量增"_s, grp2);
    note->setObjectName(u"lblNote"_s);
    auto *student = new QVBoxLayout(grp2);
    student->addLayout(course);
    student->addWidget(dbgStudent, 1);
    student->addLayout(entry);
    student->addLayout(single);
    student->addLayout(series);
    student->addWidget(note);

    auto *page = new QHBoxLayout(TabSheet2);
    page->addWidget(grp1, 3);
    page->addWidget(grp2, 2);
    resize(1000, 560);

    connect(btnFind, &QPushButton::clicked, this, &TformCashServiceTime::btnFindClick);
    connect(btnSAdd, &QPushButton::clicked, this, &TformCashServiceTime::btnSAddClick);
    connect(btnAddP, &QPushButton::clicked, this, &TformCashServiceTime::btnAddPClick);
    connect(btnSDel, &QPushButton::clicked, this, &TformCashServiceTime::btnSDelClick);
}

void TformCashServiceTime::showEvent(QShowEvent *event)
{
    TformInheritAdd::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    Prompt::run(this, [&] {
        loadTeacher();
        loadStudent();
    });
}

void TformCashServiceTime::loadTeacher()
{
    qryTeacher->setRecords(BookingOps::teacherSessions(m_db, m_line.teacher, dtpDateBegin->date(),
                                                       dtpDateEnd->date().addDays(1),
                                                       rbCourse->isChecked() ? m_line.course : 0));
}

void TformCashServiceTime::loadStudent(qint64 current)
{
    qryStudent->setRecords(BookingOps::lineBookings(m_db, m_line.bill, m_line.line));
    const int row = qryStudent->findRow(u"CCTNO"_s, current);
    if (row >= 0)
        dbgStudent->setCurrentIndex(qryStudent->index(row, 0));
}

void TformCashServiceTime::btnFindClick()
{
    Prompt::run(this, [&] { loadTeacher(); });
}

bool TformCashServiceTime::apply(const std::function<BookingOps::Booked()> &change)
{
    const std::optional<BookingOps::Booked> outcome = Prompt::run(this, change);
    if (!outcome)
        return false;
    if (!outcome->done)
        return true;
    m_changed = true;
    return Prompt::run(this, [&] {
        loadTeacher();
        loadStudent(outcome->key.toLongLong());
    });
}

void TformCashServiceTime::btnSAddClick()
{
    apply([&] {
        return BookingOps::bookLesson(m_db, m_line.bill, m_line.line, dtpBSCDate->date(), dtpBSCTime->time(),
                                      edtBSCRoom->text());
    });
}

void TformCashServiceTime::btnAddPClick()
{
    // An empty box counts as 0, which the series refuses.
    const int interval = edtJG->text().toInt();
    const int count = edtJS->text().toInt();
    apply([&] {
        return BookingOps::bookSeries(m_db, m_line.bill, m_line.line, dtpBSCDate->date(), dtpBSCTime->time(),
                                      edtBSCRoom->text(), interval, count);
    });
}

void TformCashServiceTime::btnSDelClick()
{
    const QModelIndex current = dbgStudent->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    if (!apply([&] {
            return BookingOps::removeBooking(m_db, m_line.bill, m_line.line,
                                             qryStudent->value(row, u"CCTNO"_s).toLongLong());
        }))
        return;
    // Stay about where the removed lesson was.
    if (qryStudent->rowCount() > 0)
        dbgStudent->setCurrentIndex(qryStudent->index(qMin(row, qryStudent->rowCount() - 1), 0));
}
