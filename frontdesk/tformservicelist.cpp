#include "tformservicelist.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/footergrid.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int DateRole = Qt::UserRole;
constexpr int TimeRole = Qt::UserRole + 1;
enum SessionColumn { ColDate, ColWeekday, ColTime, ColRoom, ColBegun };

} // namespace

TformServiceList::TformServiceList(QWidget *parent) : TformCourseBase(parent)
{
    setObjectName(u"formServiceList"_s);
    setWindowTitle(u"课程设置"_s);

    BSLAmount = new QLineEdit(gbUserFile);
    BSLAmount->setObjectName(u"BSLAmount"_s);
    BSLSum = new QLineEdit(gbUserFile);
    BSLSum->setObjectName(u"BSLSum"_s);

    auto *fields = new QGridLayout;
    place(fields, 0, 0, u"课程编码"_s, BSLCode);
    place(fields, 0, 1, u"课程名称"_s, BSLName);
    place(fields, 1, 0, u"专业类型"_s, BSLType);
    place(fields, 1, 1, u"上课节数"_s, BSLAmount, unitLabel(u"次"_s));
    place(fields, 2, 0, u"每节学费"_s, BSLPrice, unitLabel(u"元"_s));
    place(fields, 2, 1, u"总 学 费"_s, BSLSum, unitLabel(u"元"_s));
    place(fields, 3, 0, u"每节时长"_s, BSLLong, unitLabel(u"分钟"_s));
    place(fields, 3, 1, u"计划招生"_s, BSLCount, unitLabel(u"人"_s));
    place(fields, 4, 0, u"授课教师"_s, edtYG, Button1);
    place(fields, 4, 1, u"教师等级"_s, edtDJ);
    place(fields, 5, 0, u"提成方式"_s, RateType);
    place(fields, 5, 1, u"提    成"_s, BSLRate, lblRateUnit);
    place(fields, 6, 0, u"字首拼音"_s, BSLSpelling);
    place(fields, 6, 1, u"备    注"_s, BSLMemo);

    auto *timetable = new QGroupBox(u"课程时间表"_s, gbUserFile);
    timetable->setObjectName(u"gbTimetable"_s);
    lvTmp = new QTreeWidget(timetable);
    lvTmp->setObjectName(u"lvTmp"_s);
    lvTmp->setRootIsDecorated(false);
    lvTmp->setUniformRowHeights(true);
    lvTmp->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTmp->setHeaderLabels({u"日期"_s, u"星期"_s, u"时间"_s, u"教室"_s, QString()});
    lvTmp->header()->resizeSection(ColDate, 90);
    lvTmp->header()->resizeSection(ColWeekday, 40);
    lvTmp->header()->resizeSection(ColTime, 70);
    lvTmp->header()->resizeSection(ColRoom, 70);
    lvTmp->header()->resizeSection(ColBegun, 24);
    dtpBSCDate = namedDate(u"dtpBSCDate"_s, timetable);
    dtpBSCTime = new QTimeEdit(timetable);
    dtpBSCTime->setObjectName(u"dtpBSCTime"_s);
    dtpBSCTime->setDisplayFormat(u"HH:mm:ss"_s);
    dtpBSCTime->setTime(QTime(9, 0));
    edtBSCRoom = new QLineEdit(timetable);
    edtBSCRoom->setObjectName(u"edtBSCRoom"_s);
    edtBSCRoom->setMaxLength(TextLimit::Name);
    btnSAdd = new QPushButton(u"新增"_s, timetable);
    btnSAdd->setObjectName(u"btnSAdd"_s);
    btnSAdd->setAutoDefault(false);
    btnSDel = new QPushButton(u"删除"_s, timetable);
    btnSDel->setObjectName(u"btnSDel"_s);
    btnSDel->setAutoDefault(false);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(u"日期"_s, timetable), 0, 0);
    entry->addWidget(dtpBSCDate, 0, 1);
    entry->addWidget(new QLabel(u"时间"_s, timetable), 0, 2);
    entry->addWidget(dtpBSCTime, 0, 3);
    entry->addWidget(new QLabel(u"教室"_s, timetable), 1, 0);
    entry->addWidget(edtBSCRoom, 1, 1);
    entry->addWidget(btnSAdd, 1, 2);
    entry->addWidget(btnSDel, 1, 3);
    auto *timetableLayout = new QVBoxLayout(timetable);
    timetableLayout->addWidget(lvTmp, 1);
    timetableLayout->addLayout(entry);

    // The boxes keep their rows together at the top, however tall the timetable beside them is.
    auto *fieldsColumn = new QVBoxLayout;
    fieldsColumn->addLayout(fields);
    fieldsColumn->addStretch(1);
    auto *detail = new QHBoxLayout(gbUserFile);
    detail->addLayout(fieldsColumn, 3);
    detail->addWidget(timetable, 2);

    model()->setColumns({{u"BSLCode"_s, u"编码"_s},
                         {u"BSLName"_s, u"名称"_s},
                         {u"BSLSum"_s, u"学费"_s, GridMask::Fixed2},
                         {u"BSLCount"_s, u"计划数"_s},
                         {u"BSLSElCount"_s, u"报名数"_s},
                         {u"BSLStart"_s, u"开始"_s},
                         {u"BSLEnd"_s, u"结束"_s}});

    auto *hint = new QLabel(u"上课节数与总学费自动生成。"_s, stbTmp);
    hint->setObjectName(u"stbTmpPanel2"_s);
    stbTmp->addWidget(hint, 1);
    resize(900, 640);

    connect(BSLPrice, &QLineEdit::textChanged, this, [this] {
        if (!copying())
            recomputeTotal();
    });
    connect(btnSAdd, &QPushButton::clicked, this, &TformServiceList::btnSAddClick);
    connect(btnSDel, &QPushButton::clicked, this, &TformServiceList::btnSDelClick);
}

QString TformServiceList::deleteFailure() const
{
    return u"删除失败。 "_s;
}

void TformServiceList::showEvent(QShowEvent *event)
{
    dtpBSCDate->setDate(db().today());
    TformCourseBase::showEvent(event);
}

void TformServiceList::showRow(const QSqlRecord &row)
{
    TformCourseBase::showRow(row);
    lvTmp->clear();
    Prompt::run(this, [&] {
        for (const CourseOps::Session &s : CourseOps::loadSessions(db(), row.value(u"BSLNO"_s).toLongLong()))
            addSession(s);
    });
}

void TformServiceList::clearDetail()
{
    TformCourseBase::clearDetail();
    BSLAmount->setText(u"0"_s);
    BSLSum->setText(u"0"_s);
    dtpBSCDate->setDate(db().today());
    lvTmp->clear();
}

void TformServiceList::setDetailWritable(bool writable)
{
    TformCourseBase::setDetailWritable(writable);
    // Both follow the lesson list.
    BSLAmount->setReadOnly(true);
    BSLSum->setReadOnly(true);
}

QList<CourseOps::Session> TformServiceList::sessions() const
{
    QList<CourseOps::Session> out;
    for (int i = 0; i < lvTmp->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvTmp->topLevelItem(i);
        out.append({item->data(ColDate, DateRole).toDate(), item->data(ColTime, TimeRole).toTime(),
                    item->text(ColRoom), item->text(ColBegun)});
    }
    return out;
}

void TformServiceList::addSession(const CourseOps::Session &s)
{
    auto *item = new QTreeWidgetItem(lvTmp);
    item->setText(ColDate, dbDate(s.date));
    item->setData(ColDate, DateRole, s.date);
    item->setText(ColWeekday, CourseOps::weekdayNameOf(s.date));
    item->setTextAlignment(ColWeekday, Qt::AlignCenter);
    item->setText(ColTime, s.time.toString(u"HH:mm:ss"_s));
    item->setData(ColTime, TimeRole, s.time);
    item->setText(ColRoom, s.room);
    item->setText(ColBegun, s.assess);
}

bool TformServiceList::listFixed()
{
    if (editMode() != EditMode::Edit)
        return false;
    bool enrolled = false;
    if (!Prompt::run(this, [&] { enrolled = CourseOps::isEnrolled(db(), currentKey().toLongLong()); }))
        return true;
    if (enrolled)
        Prompt::information(this, SystemCaption, u"此课程已有学员报名,请在调整课程时间表处更改。"_s);
    return enrolled;
}

void TformServiceList::btnSAddClick()
{
    if (listFixed())
        return;
    const QTime t = dtpBSCTime->time();
    addSession({dtpBSCDate->date(), QTime(t.hour(), t.minute(), t.second()), edtBSCRoom->text(), {}});
    countSessions();
}

void TformServiceList::btnSDelClick()
{
    if (listFixed())
        return;
    const QList<QTreeWidgetItem *> selected = lvTmp->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    if (!item->text(ColBegun).isEmpty()) {
        Prompt::information(this, SystemCaption, u"不能删除,本节课已经开始了。"_s);
        return;
    }
    delete item;
    countSessions();
}

void TformServiceList::countSessions()
{
    BSLAmount->setText(QString::number(lvTmp->topLevelItemCount()));
    recomputeTotal();
}

void TformServiceList::recomputeTotal()
{
    BSLSum->setText(CourseOps::courseTotalText(BSLAmount->text(), BSLPrice->text()));
}

Outcome TformServiceList::save()
{
    const qint64 course = editedKey().toLongLong();
    return CourseOps::savePublicCourse(db(), course, courseInput(), sessions());
}
