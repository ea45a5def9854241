#include "tformcoursebase.h"

#include "core/pinyin.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "staff/employeeops.h"
#include "staff/worktypeops.h"
#include "ui/decimalfilter.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"
#include "ui/uppercase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

using namespace Qt::StringLiterals;

TformCourseBase::TformCourseBase(QWidget *parent) : TformInheritBase(parent)
{
    gbUserFile->setTitle(u"课程资料"_s);
    gbUserList->setTitle(u"课程资料列表"_s);

    BSLCode = named<QLineEdit>(u"BSLCode"_s, gbUserFile);
    BSLName = named<QLineEdit>(u"BSLName"_s, gbUserFile);
    BSLType = new QComboBox(gbUserFile);
    BSLType->setObjectName(u"BSLType"_s);
    BSLPrice = named<QLineEdit>(u"BSLPrice"_s, gbUserFile);
    BSLLong = named<QLineEdit>(u"BSLLong"_s, gbUserFile);
    BSLCount = named<QLineEdit>(u"BSLCount"_s, gbUserFile);
    edtYG = named<QLineEdit>(u"edtYG"_s, gbUserFile);
    Button1 = new QPushButton(u"…"_s, gbUserFile);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAutoDefault(false);
    Button1->setFixedWidth(28);
    edtDJ = named<QLineEdit>(u"edtDJ"_s, gbUserFile);
    // A course's commission kinds are the teacher grades' ones.
    RateType = named<QComboBox>(u"RateType"_s, gbUserFile);
    RateType->addItems(WorkTypeOps::rateTypeTexts());
    BSLRate = named<QLineEdit>(u"BSLRate"_s, gbUserFile);
    lblRateUnit = unitLabel(WorkTypeOps::rateUnit(0));
    lblRateUnit->setObjectName(u"lblRateUnit"_s);
    BSLSpelling = named<QLineEdit>(u"BSLSpelling"_s, gbUserFile);
    BSLMemo = named<QLineEdit>(u"BSLMemo"_s, gbUserFile);
    BSLCode->setMaxLength(TextLimit::Code);
    BSLName->setMaxLength(TextLimit::Name);
    BSLSpelling->setMaxLength(TextLimit::Name);
    BSLMemo->setMaxLength(TextLimit::Memo);

    DecimalFilter::attach(BSLPrice);
    DecimalFilter::attach(BSLRate, DecimalFilter::Kind::Number);
    const QRegularExpression digits(u"[0-9]*"_s);
    BSLCount->setValidator(new QRegularExpressionValidator(digits, BSLCount));
    BSLLong->setValidator(new QRegularExpressionValidator(digits, BSLLong));

    connect(BSLName, &QLineEdit::textEdited, this,
            [this](const QString &name) { BSLSpelling->setText(spellingOf(name)); });
    keepUpperCase(BSLSpelling);
    connect(RateType, &QComboBox::currentIndexChanged, this,
            [this](int kind) { lblRateUnit->setText(WorkTypeOps::rateUnit(kind)); });
    connect(Button1, &QPushButton::clicked, this, &TformCourseBase::Button1Click);
    setDeletion({.check = &CourseOps::canDeleteCourse, .remove = &CourseOps::deleteCourse});
}

QString TformCourseBase::tableName() const
{
    return u"BServiceList"_s;
}

QString TformCourseBase::keyField() const
{
    return u"BSLNO"_s;
}

SqlStatement TformCourseBase::listStatement() const
{
    return CourseOps::courseList(courseForm());
}

QLabel *TformCourseBase::unitLabel(const QString &text)
{
    return new QLabel(text, gbUserFile);
}

void TformCourseBase::place(QGridLayout *grid, int row, int column, const QString &label, QWidget *box,
                            QWidget *unit)
{
    grid->addWidget(new QLabel(label, gbUserFile), row, column * 2, Qt::AlignRight);
    // Every row as high as the tallest box any row holds (a drop-down, a "…" button), so they are evenly
    // spaced.
    const int height =
        std::max({BSLCode->sizeHint().height(), BSLType->sizeHint().height(), Button1->sizeHint().height()});
    grid->setRowMinimumHeight(row, height);
    if (!unit) {
        grid->addWidget(box, row, column * 2 + 1);
        return;
    }
    auto *pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->addWidget(box, 1);
    pair->addWidget(unit);
    grid->addLayout(pair, row, column * 2 + 1);
}

void TformCourseBase::loadLists()
{
    BSLType->clear();
    m_types.clear();
    for (const Lookups::Entry &t : Lookups::courseTypes(db())) {
        m_types << t.no;
        BSLType->addItem(t.name);
    }
    BSLType->setCurrentIndex(m_types.isEmpty() ? -1 : 0);
}

std::optional<qint64> TformCourseBase::selectedType() const
{
    const int i = BSLType->currentIndex();
    if (i < 0 || i >= m_types.size())
        return std::nullopt;
    return m_types.at(i);
}

void TformCourseBase::showRow(const QSqlRecord &row)
{
    m_copying = true;
    TformInheritBase::showRow(row);
    BSLType->setCurrentIndex(int(m_types.indexOf(row.value(u"BSLType"_s).toLongLong())));
    showTeacher(row.value(u"BSLELNO"_s).toLongLong());
    const int kind = row.value(u"BSLRateType"_s).toInt();
    RateType->setCurrentIndex(kind >= 0 && kind < RateType->count() ? kind : 0);
    m_copying = false;
}

void TformCourseBase::showTeacher(qint64 employee)
{
    m_teacher = employee;
    CourseOps::Teacher t;
    Prompt::run(this, [&] {
        if (employee > 0)
            t = CourseOps::teacher(db(), employee);
    });
    edtYG->setText(t.name);
    edtDJ->setText(t.gradeName);
}

void TformCourseBase::clearDetail()
{
    m_copying = true;
    TformInheritBase::clearDetail();
    BSLPrice->setText(u"0"_s);
    BSLLong->setText(u"90"_s);
    m_teacher = 0;
    RateType->setCurrentIndex(0);
    BSLRate->setText(u"0"_s);
    m_copying = false;
}

void TformCourseBase::setDetailWritable(bool writable)
{
    TformInheritBase::setDetailWritable(writable);
    // The teacher and the grade are chosen with the button, never typed.
    edtYG->setReadOnly(true);
    edtDJ->setReadOnly(true);
}

CourseOps::CourseForm TformCourseBase::courseInput() const
{
    CourseOps::CourseForm f;
    f.code = BSLCode->text();
    f.name = BSLName->text();
    f.type = selectedType();
    f.price = BSLPrice->text();
    f.minutes = BSLLong->text();
    f.count = BSLCount->text();
    f.teacher = m_teacher;
    f.rateKind = RateType->currentIndex();
    f.rate = BSLRate->text();
    f.spelling = BSLSpelling->text();
    f.memo = BSLMemo->text();
    return f;
}

void TformCourseBase::Button1Click()
{
    const std::optional<qint64> type = selectedType();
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
    Prompt::run(this, [&] {
        // The grade's commission is the course's default; the operator may change it afterwards.
        const CourseOps::Grade g = CourseOps::grade(db(), chosen->value(u"BELWTNO"_s).toLongLong());
        edtDJ->setText(g.name);
        if (g.found) {
            RateType->setCurrentIndex(g.rateKind >= 0 && g.rateKind < RateType->count() ? g.rateKind : 0);
            BSLRate->setText(g.rate.toString());
        }
    });
}
