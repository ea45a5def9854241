#include "tformemployeetime.h"

#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/codenamedelegate.h"
#include "frontdesk/courseops.h"
#include "frontdesk/timetableops.h"
#include "staff/employeeops.h"
#include "ui/footergrid.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TformEmployeeTime::TformEmployeeTime(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formEmployeeTime"_s);
    setWindowTitle(u"教师上课时间表(小班)"_s);
    gbUserFile->setTitle(u"上课时间资料"_s);
    gbUserList->setTitle(u"上课时间列表"_s);

    BSLType = new QComboBox(gbUserFile);
    BSLType->setObjectName(u"BSLType"_s);
    edtYG = new QLineEdit(gbUserFile);
    edtYG->setObjectName(u"edtYG"_s);
    btnYG = new QPushButton(u"…"_s, gbUserFile);
    btnYG->setObjectName(u"btnYG"_s);
    btnYG->setAutoDefault(false);
    btnYG->setFixedWidth(28);
    BETWeek = new QComboBox(gbUserFile);
    BETWeek->setObjectName(u"BETWeek"_s);
    for (int day = 1; day <= 7; ++day)
        BETWeek->addItem(CourseOps::weekdayName(day));
    BETTime = new QTimeEdit(gbUserFile);
    BETTime->setObjectName(u"BETTime"_s);
    BETTime->setDisplayFormat(u"HH:mm:ss"_s);
    BETTime->setTime(QTime(9, 0));
    BETRoom = new QLineEdit(gbUserFile);
    BETRoom->setObjectName(u"BETRoom"_s);
    BETRoom->setMaxLength(TextLimit::Name);

    auto *teacher = new QHBoxLayout;
    teacher->setContentsMargins(0, 0, 0, 0);
    teacher->addWidget(edtYG, 1);
    teacher->addWidget(btnYG);
    auto *form = new QFormLayout(gbUserFile);
    form->addRow(u"专业类型"_s, BSLType);
    form->addRow(u"授课教师"_s, teacher);
    form->addRow(u"星期"_s, BETWeek);
    form->addRow(u"上课时间"_s, BETTime);
    form->addRow(u"上课教室"_s, BETRoom);

    setDeletion({.remove = &TimetableOps::deleteSlot});
    model()->setColumns({{u"BSTName"_s, u"专业"_s},
                         {u"BELName"_s, u"教师"_s},
                         {u"BETWeek"_s, u"星期"_s, GridMask::Centred},
                         {u"BETTime"_s, u"上课时间"_s},
                         {u"BETRoom"_s, u"上课教室"_s}});
    dgdtmp->setItemDelegateForColumn(model()->fieldColumn(u"BETWeek"_s),
                                     new CodeNameDelegate(&CourseOps::weekdayName, dgdtmp));

    connect(btnYG, &QPushButton::clicked, this, &TformEmployeeTime::btnYGClick);
}

QString TformEmployeeTime::tableName() const
{
    return u"BEmployeeTime"_s;
}

QString TformEmployeeTime::keyField() const
{
    return u"BETNO"_s;
}

SqlStatement TformEmployeeTime::listStatement() const
{
    return TimetableOps::slotList();
}

void TformEmployeeTime::loadLists()
{
    BSLType->clear();
    m_types.clear();
    for (const Lookups::Entry &t : Lookups::courseTypes(db())) {
        m_types << t.no;
        BSLType->addItem(t.name);
    }
    BSLType->setCurrentIndex(m_types.isEmpty() ? -1 : 0);
}

std::optional<qint64> TformEmployeeTime::selectedType() const
{
    const int i = BSLType->currentIndex();
    if (i < 0 || i >= m_types.size())
        return std::nullopt;
    return m_types.at(i);
}

void TformEmployeeTime::showRow(const QSqlRecord &row)
{
    BSLType->setCurrentIndex(int(m_types.indexOf(row.value(u"BETSTNO"_s).toLongLong())));
    m_teacher = row.value(u"BETELNO"_s).toLongLong();
    edtYG->setText(row.value(u"BELName"_s).toString());
    const int week = row.value(u"BETWeek"_s).toInt();
    BETWeek->setCurrentIndex(week >= 1 && week <= 7 ? week - 1 : -1);
    if (const std::optional<QTime> t = readTimeOfDay(row.value(u"BETTime"_s).toString()))
        BETTime->setTime(*t);
    BETRoom->setText(row.value(u"BETRoom"_s).toString());
}

void TformEmployeeTime::clearDetail()
{
    // The time stays as it was: slots are usually entered one after another at similar times.
    BSLType->setCurrentIndex(-1);
    m_teacher = 0;
    edtYG->clear();
    BETWeek->setCurrentIndex(0);
    BETRoom->clear();
}

void TformEmployeeTime::setDetailWritable(bool writable)
{
    for (QWidget *w : detailBoxes())
        w->setEnabled(writable);
    edtYG->setReadOnly(true);
}

void TformEmployeeTime::btnYGClick()
{
    const std::optional<qint64> type = selectedType();
    // Without a type there is nobody to choose from: the list is of the type's teachers only.
    if (!type) {
        Prompt::warning(this, SystemCaption, CourseOps::ChooseTypeFirst);
        return;
    }
    const std::optional<QSqlRecord> chosen = TformCommList::pick(
        this, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList(QString::number(*type))});
    if (!chosen || chosen->value(u"BELNO"_s).toLongLong() <= 0)
        return;
    m_teacher = chosen->value(u"BELNO"_s).toLongLong();
    edtYG->setText(chosen->value(u"BELName"_s).toString());
}

Outcome TformEmployeeTime::save()
{
    TimetableOps::Slot s;
    s.type = selectedType();
    s.teacher = m_teacher;
    s.weekday = BETWeek->currentIndex() + 1;
    s.time = BETTime->time();
    s.room = BETRoom->text();
    const qint64 slot = editedKey().toLongLong();
    return TimetableOps::saveSlot(db(), slot, s);
}
