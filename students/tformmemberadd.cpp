#include "tformmemberadd.h"

#include "students/studentfields.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/courseops.h"
#include "frontdesk/timetableprint.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/passwordbox.h"
#include "ui/photo.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace RegistrationOps;

namespace {

QLineEdit *makeEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QDateEdit *makeDate(QWidget *parent, const QString &name)
{
    auto *d = namedDate(name, parent);
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TformMemberAdd::TformMemberAdd(QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formMemberAdd"_s);
    setWindowTitle(u"新增学生卡"_s);
    buildStudentPage();
    buildCoursePage();

    btnNext = makeButton(this, u"btnNext"_s, u"下一步"_s);
    // Beside the pattern's own buttons.
    bool placed = false;
    for (int i = 0; layout() && i < layout()->count() && !placed; ++i) {
        if (auto *row = qobject_cast<QHBoxLayout *>(layout()->itemAt(i)->layout());
            row && row->indexOf(btnSave) >= 0) {
            row->insertWidget(row->indexOf(btnSave), btnNext);
            placed = true;
        }
    }
    if (!placed)
        layout()->addWidget(btnNext);

    connect(btnNext, &QPushButton::clicked, this, &TformMemberAdd::btnNextClick);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { btnNext->setText(index == 1 ? u"上一步"_s : u"下一步"_s); });
    connect(btnSave, &QPushButton::clicked, this, &TformMemberAdd::btnSaveClick);
    connect(BMLCTNO, &QComboBox::currentIndexChanged, this, &TformMemberAdd::BMLCTNOChange);
    connect(btnService, &QPushButton::clicked, this, &TformMemberAdd::btnServiceClick);
    connect(btnTime, &QPushButton::clicked, this, &TformMemberAdd::btnTimeClick);
    connect(btnDel, &QPushButton::clicked, this, &TformMemberAdd::btnDelClick);
    connect(edtCount, &QLineEdit::textChanged, this, &TformMemberAdd::countChange);
    connect(edtPresent, &QLineEdit::textChanged, this, &TformMemberAdd::countChange);
    connect(dtpBegin, &QDateEdit::dateChanged, this, &TformMemberAdd::btnDelClick);

    const QDate today = m_db ? m_db->today() : QDate::currentDate();
    BMLBeginDate->setDate(today);
    {
        const QSignalBlocker block(dtpBegin);
        dtpBegin->setDate(today);
    }
    m_student->setPhoto(Photo::readFile(Photo::defaultPath()));
    fillGrades(BMLCTNO, m_db);
    resize(960, 620);
    askBeforeDiscarding();
}

TformMemberAdd::~TformMemberAdd() = default;

void TformMemberAdd::setPhotoChooser(std::function<QString()> chooser)
{
    m_student->setPhotoChooser(std::move(chooser));
}

const QByteArray &TformMemberAdd::photoBytes() const
{
    return m_student->photo();
}

void TformMemberAdd::buildStudentPage()
{
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), u"新增学生设置"_s);
    GroupBox1->setTitle(u"学生信息"_s);
    GroupBox2->setTitle(u"学生卡信息"_s);

    m_student = new StudentFields(GroupBox1);
    auto *student = new QHBoxLayout(GroupBox1);
    student->addWidget(m_student);

    QWidget *box = GroupBox2;
    BMLCardNO = makeEdit(box, u"BMLCardNO"_s);
    BMLpassword = makeEdit(box, u"BMLpassword"_s);
    maskPassword(BMLpassword);
    BMLpassword2 = makeEdit(box, u"BMLpassword2"_s);
    maskPassword(BMLpassword2);
    BMLCTNO = new QComboBox(box);
    BMLCTNO->setObjectName(u"BMLCTNO"_s);
    BCTGoodsRate = makeEdit(box, u"BCTGoodsRate"_s, true);
    BCTServiceRate = makeEdit(box, u"BCTServiceRate"_s, true);
    BMLBeginDate = makeDate(box, u"BMLBeginDate"_s);
    auto *card = new QGridLayout(GroupBox2);
    int row = 0;
    for (const auto &[text, w] :
         std::initializer_list<std::pair<QString, QWidget *>>{{u"卡    号:"_s, BMLCardNO},
                                                              {u"密    码:"_s, BMLpassword},
                                                              {u"校验密码:"_s, BMLpassword2},
                                                              {u"学员类型:"_s, BMLCTNO}}) {
        card->addWidget(new QLabel(text, box), row, 0);
        card->addWidget(w, row++, 1);
    }
    card->addWidget(new QLabel(u"商品折扣:"_s, box), row, 0);
    card->addLayout(boxWithUnit(BCTGoodsRate, u"%"_s), row++, 1);
    card->addWidget(new QLabel(u"课程折扣:"_s, box), row, 0);
    card->addLayout(boxWithUnit(BCTServiceRate, u"%"_s), row++, 1);
    card->addWidget(new QLabel(u"办卡日期:"_s, box), row, 0);
    card->addWidget(BMLBeginDate, row++, 1);
    card->setRowStretch(row, 1);
    GroupBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    BMLCardNO->setMaxLength(TextLimit::Code);
    GroupBox2->setMaximumWidth(280);
}

void TformMemberAdd::buildCoursePage()
{
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"小班课程报名"_s);
    auto *gbCourse = new QGroupBox(u"小班课程报名"_s, TabSheet2);
    gbCourse->setObjectName(u"gbCourse"_s);
    auto *gbTime = new QGroupBox(u"课程时间表"_s, TabSheet2);
    gbTime->setObjectName(u"gbTimeTable"_s);

    QWidget *box = gbCourse;
    edtService = makeEdit(box, u"edtService"_s, true);
    btnService = makeButton(box, u"btnService"_s, u"…"_s);
    btnService->setFixedWidth(32);
    edtPrice = makeEdit(box, u"edtPrice"_s, true);
    edtCount = makeEdit(box, u"edtCount"_s);
    DecimalFilter::attach(edtCount, DecimalFilter::Kind::Number);
    edtPresent = makeEdit(box, u"edtPresent"_s);
    edtPresent->setText(u"0"_s);
    DecimalFilter::attach(edtPresent, DecimalFilter::Kind::Number);
    edtSum = makeEdit(box, u"edtSum"_s, true);
    edtAvg = makeEdit(box, u"edtAvg"_s, true);
    dtpBegin = makeDate(box, u"dtpBegin"_s);
    edtTime = new QPlainTextEdit(box);
    edtTime->setObjectName(u"edtTime"_s);
    edtTime->setReadOnly(true);
    edtTime->setFixedHeight(70);
    btnTime = makeButton(box, u"btnTime"_s, u"选择"_s);
    btnDel = makeButton(box, u"btnDel"_s, u"重选"_s);
    CMFType = new QComboBox(box);
    CMFType->setObjectName(u"CMFType"_s);
    CMFType->addItem(payKindText(PayKind::Cash), static_cast<int>(PayKind::Cash));
    CMFType->addItem(payKindText(PayKind::Bank), static_cast<int>(PayKind::Bank));
    BMLCash = makeEdit(box, u"BMLCash"_s);
    DecimalFilter::attach(BMLCash);

    auto *g = new QGridLayout(gbCourse);
    int row = 0;
    auto add = [&](const QString &text, QWidget *w) {
        g->addWidget(new QLabel(text, box), row, 0);
        g->addWidget(w, row++, 1);
    };
    auto *service = new QHBoxLayout;
    service->addWidget(edtService, 1);
    service->addWidget(btnService);
    g->addWidget(new QLabel(u"选择课程:"_s, box), row, 0);
    g->addLayout(service, row++, 1);
    add(u"学费 /次:"_s, edtPrice);
    add(u"购买次数:"_s, edtCount);
    add(u"赠送次数:"_s, edtPresent);
    add(u"学费金额:"_s, edtSum);
    add(u"平均每节:"_s, edtAvg);
    add(u"开始日期:"_s, dtpBegin);
    g->addWidget(new QLabel(u"选择时间:"_s, box), row, 0, Qt::AlignTop);
    g->addWidget(edtTime, row++, 1);
    auto *timeButtons = new QHBoxLayout;
    timeButtons->addStretch(1);
    timeButtons->addWidget(btnTime);
    timeButtons->addWidget(btnDel);
    g->addLayout(timeButtons, row++, 1);
    add(u"存入方式:"_s, CMFType);
    add(u"实收金额:"_s, BMLCash);
    g->setRowStretch(row, 1);

    m_timeModel = new QStandardItemModel(0, 4, this);
    m_timeModel->setHorizontalHeaderLabels({u"星期"_s, u"日期"_s, u"时间"_s, u"教室"_s});
    dgdTime = new QTableView(gbTime);
    dgdTime->setObjectName(u"dgdTime"_s);
    dgdTime->setModel(m_timeModel);
    GridLook::apply(dgdTime);
    dgdTime->horizontalHeader()->setStretchLastSection(true);
    auto *t = new QVBoxLayout(gbTime);
    t->addWidget(dgdTime);

    auto *page = new QHBoxLayout(TabSheet2);
    page->addWidget(gbCourse, 1);
    page->addWidget(gbTime, 1);
}

QList<Lesson> TformMemberAdd::lessons() const
{
    const CourseAmounts a = CourseAmounts::of(m_course.price, edtCount->text(), edtPresent->text(), {});
    return a.isValid() ? timetable(dtpBegin->date(), m_slots, a.lessons()) : QList<Lesson>();
}

void TformMemberAdd::showEvent(QShowEvent *event)
{
    TformInheritAdd::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        PageControl1->setCurrentWidget(TabSheet1);
        m_student->nameBox()->setFocus();
    }
}

QVariantList TformMemberAdd::entered() const
{
    // The photo shows in no box.
    return TformInheritAdd::entered() << photoBytes();
}

void TformMemberAdd::BMLCTNOChange()
{
    showGradeRates(BMLCTNO, BCTGoodsRate, BCTServiceRate, m_db);
    recomputeAmounts();
}

void TformMemberAdd::btnNextClick()
{
    PageControl1->setCurrentWidget(PageControl1->currentWidget() == TabSheet2 ? TabSheet1 : TabSheet2);
}

void TformMemberAdd::btnServiceClick()
{
    const std::optional<QSqlRecord> r = TformCommList::pick(
        this, {.mode = PickerMode::SmallClassCourses, .list = CourseOps::smallClassPickList()});
    if (!r || r->value(u"BSLNO"_s).toLongLong() == 0)
        return;
    m_course.no = r->value(u"BSLNO"_s).toLongLong();
    m_course.teacher = r->value(u"BSLELNO"_s).toLongLong();
    m_course.type = r->value(u"BSLType"_s).toLongLong();
    try {
        m_course.price = Money::fromVariant(r->value(u"BSLPrice"_s));
    } catch (const std::exception &) {
        m_course.price = Money();
    }
    edtService->setText(r->value(u"BSLName"_s).toString() + u", "_s + r->value(u"BELName"_s).toString());
    edtPrice->setText(m_course.price.toString());
    recomputeAmounts();
    btnDelClick();
}

void TformMemberAdd::btnTimeClick()
{
    const CourseAmounts a = CourseAmounts::of(m_course.price, edtCount->text(), edtPresent->text(), {});
    if (edtService->text().trimmed().isEmpty() || m_course.no == 0 || edtCount->text().trimmed().isEmpty() ||
        !a.isValid() || a.lessons() == 0) {
        Prompt::warning(this, SystemCaption, TextPickCourseFirst);
        return;
    }
    const std::optional<QSqlRecord> r = TformCommList::pick(
        this, {.mode = PickerMode::SmallClassSlots, .list = slotStatement(m_course.type, m_course.teacher)});
    if (!r || r->value(u"BETNO"_s).toLongLong() == 0)
        return;
    const Slot slot{r->value(u"BETWeek"_s).toInt(), r->value(u"BETTime"_s).toString(),
                    r->value(u"BETRoom"_s).toString()};
    // A slot chosen twice, also the same weekday and time in another room, would book the student twice
    // into the same lessons.
    if (weekdayName(slot.week).isEmpty() ||
        std::any_of(m_slots.cbegin(), m_slots.cend(), [&slot](const Slot &s) { return s.sameTime(slot); }))
        return;
    m_slots.append(slot);
    edtTime->appendPlainText(slot.label());
    refreshTimetable();
}

void TformMemberAdd::btnDelClick()
{
    m_slots.clear();
    edtTime->clear();
    refreshTimetable();
}

void TformMemberAdd::countChange()
{
    recomputeAmounts();
    btnDelClick();
}

void TformMemberAdd::recomputeAmounts()
{
    if (m_course.no == 0)
        return;
    const CourseAmounts a =
        CourseAmounts::of(m_course.price, edtCount->text(), edtPresent->text(), BCTServiceRate->text());
    edtSum->setText(a.sumText());
    if (!a.averageText().isEmpty())
        edtAvg->setText(a.averageText());
}

void TformMemberAdd::refreshTimetable()
{
    m_timeModel->removeRows(0, m_timeModel->rowCount());
    for (const Lesson &l : lessons()) {
        m_timeModel->appendRow({new QStandardItem(weekdayName(l.week)),
                                new QStandardItem(l.date.toString(u"yyyy-MM-dd"_s)),
                                new QStandardItem(l.time), new QStandardItem(l.room)});
    }
}

Registration TformMemberAdd::collect() const
{
    Registration r;
    Student &s = r.student;
    s.cardNo = BMLCardNO->text();
    s.password = BMLpassword->text();
    s.confirmation = BMLpassword2->text();
    m_student->collect(s);
    s.grade = BMLCTNO->currentIndex() >= 0 ? BMLCTNO->currentData().toLongLong() : 0;
    s.beginDate = BMLBeginDate->date();
    if (!edtService->text().trimmed().isEmpty()) {
        Enrolment e;
        e.course = m_course;
        e.bought = edtCount->text();
        e.free = edtPresent->text();
        e.rate = BCTServiceRate->text();
        e.slots = m_slots;
        e.start = dtpBegin->date();
        e.kind = static_cast<PayKind>(CMFType->currentData().toInt());
        e.received = BMLCash->text();
        r.enrolment = e;
    }
    r.operatorName = CurOperator.Name;
    return r;
}

void TformMemberAdd::btnSaveClick()
{
    const Registration r = collect();
    if (const Outcome checked = check(r); !checked.done) {
        Prompt::refusal(this, checked);
        if (checked.refusal == TextPassword) {
            PageControl1->setCurrentWidget(TabSheet1);
            BMLpassword->setFocus();
        }
        return;
    }
    if (r.enrolment) {
        const PaymentSplit pay =
            PaymentSplit::of(*r.enrolment->receivedAmount(), r.enrolment->amounts().due(), r.enrolment->kind);
        if (pay.isShort() &&
            !Prompt::question(this, SystemCaption, TextArrears, false, Prompt::Icon::Warning))
            return;
        if (pay.change().isPositive())
            Prompt::warning(this, SystemCaption, TextChange + pay.change().format(2));
    }
    const std::optional<Registered> saved = Prompt::run(this, [&] { return save(*m_db, r, true); });
    if (!saved)
        return;
    if (!saved->done) {
        if (saved->refusal == TextCardUsed) {
            BMLCardNO->clear();
            PageControl1->setCurrentWidget(TabSheet1);
            BMLCardNO->setFocus();
        }
        return;
    }
    Prompt::warning(this, SystemCaption, TextAdded);
    // The registration stays written whatever the printout does.
    if (!saved->bill.isEmpty())
        printTimetable(this, *m_db, saved->bill, 0, true);
    accept();
}
