#include "tformmemberadd.h"

#include "core/pinyin.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/courseops.h"
#include "frontdesk/timetableprint.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/passwordbox.h"
#include "ui/photo.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

QDateEdit *makeDate(QWidget *parent, const QString &name, const QString &format)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(format);
    d->setCalendarPopup(true);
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

// A box with a unit behind it ("%").
QHBoxLayout *withUnit(QWidget *edit, const QString &unit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(unit, edit->parentWidget()));
    return row;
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

    m_chooser = [this] {
        return QFileDialog::getOpenFileName(this, u"选择照片"_s, QString(), u"Jepg 文件 (*.jpg)"_s);
    };

    connect(btnNext, &QPushButton::clicked, this, &TformMemberAdd::btnNextClick);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { btnNext->setText(index == 1 ? u"上一步"_s : u"下一步"_s); });
    connect(btnSave, &QPushButton::clicked, this, &TformMemberAdd::btnSaveClick);
    connect(BMLName, &QLineEdit::textChanged, this, &TformMemberAdd::BMLNameChange);
    connect(BMLCTNO, &QComboBox::currentIndexChanged, this, &TformMemberAdd::BMLCTNOChange);
    connect(chkBirthday, &QCheckBox::toggled, BMLBirthday, &QWidget::setEnabled);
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
    BMLBirthday->setDate(today);
    m_photo = Photo::readFile(Photo::defaultPath());
    showPhoto();
    loadGrades();
    resize(960, 620);
}

TformMemberAdd::~TformMemberAdd() = default;

void TformMemberAdd::buildStudentPage()
{
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), u"新增学生设置"_s);
    GroupBox1->setTitle(u"学生信息"_s);
    GroupBox2->setTitle(u"学生卡信息"_s);

    QWidget *box = GroupBox1;
    BMLName = makeEdit(box, u"BMLName"_s);
    BMLSpelling = makeEdit(box, u"BMLSpelling"_s);
    connect(BMLSpelling, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text == text.toUpper())
            return;
        const int caret = BMLSpelling->cursorPosition();
        BMLSpelling->setText(text.toUpper());
        BMLSpelling->setCursorPosition(caret);
    });
    BMLSex = new QComboBox(box);
    BMLSex->setObjectName(u"BMLSex"_s);
    BMLSex->addItems({u"男"_s, u"女"_s});
    BMLSex->setCurrentIndex(1);
    BMLBirthday = makeDate(box, u"BMLBirthday"_s, u"yy-MM-dd"_s);
    BMLBirthday->setEnabled(false);
    chkBirthday = new QCheckBox(box);
    chkBirthday->setObjectName(u"chkBirthday"_s);
    BMLIDCard = makeEdit(box, u"BMLIDCard"_s);
    BMLPhoneCode = makeEdit(box, u"BMLPhoneCode"_s);
    BMLAddress = makeEdit(box, u"BMLAddress"_s);
    BMLMemo = makeEdit(box, u"BMLMemo"_s);
    BMMinZu = new QComboBox(box);
    BMMinZu->setObjectName(u"BMMinZu"_s);
    BMMinZu->setEditable(true);
    BMMinZu->addItems(ethnicGroups());
    BMMinZu->setCurrentIndex(-1);
    BMZhiDao = makeEdit(box, u"BMZhiDao"_s);
    BMMuDi = makeEdit(box, u"BMMuDi"_s);
    BMFQXM = makeEdit(box, u"BMFQXM"_s);
    BMFQDW = makeEdit(box, u"BMFQDW"_s);
    BMFQDH = makeEdit(box, u"BMFQDH"_s);
    BMMQXM = makeEdit(box, u"BMMQXM"_s);
    BMMQDW = makeEdit(box, u"BMMQDW"_s);
    BMMQDH = makeEdit(box, u"BMMQDH"_s);
    BMXXJL = makeEdit(box, u"BMXXJL"_s);
    BMYSJL = makeEdit(box, u"BMYSJL"_s);
    BMXW = makeEdit(box, u"BMXW"_s);
    Image1 = new QLabel(box);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(Photo::BoxSize);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    auto *g = new QGridLayout;
    auto label = [box](const QString &text) { return new QLabel(text, box); };
    auto pair = [&](int row, int col, const QString &text, QWidget *w, int span = 1) {
        g->addWidget(label(text), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    pair(0, 0, u"学生姓名:"_s, BMLName);
    pair(0, 2, u"字首拼音:"_s, BMLSpelling);
    pair(1, 0, u"性别:"_s, BMLSex);
    auto *birthday = new QHBoxLayout;
    birthday->addWidget(chkBirthday);
    birthday->addWidget(BMLBirthday, 1);
    g->addWidget(label(u"生日:"_s), 1, 2);
    g->addLayout(birthday, 1, 3);
    pair(2, 0, u"证 件 号:"_s, BMLIDCard);
    pair(2, 2, u"联系电话:"_s, BMLPhoneCode);
    pair(3, 0, u"民族:"_s, BMMinZu);
    pair(3, 2, u"如何知道本校:"_s, BMZhiDao);
    pair(4, 0, u"家庭地址:"_s, BMLAddress, 3);
    pair(5, 0, u"学习目的:"_s, BMMuDi, 3);
    pair(6, 0, u"父亲姓名:"_s, BMFQXM);
    pair(6, 2, u"父亲联系电话:"_s, BMFQDH);
    pair(7, 0, u"父亲工作单位:"_s, BMFQDW, 3);
    pair(8, 0, u"母亲姓名:"_s, BMMQXM);
    pair(8, 2, u"母亲联系电话:"_s, BMMQDH);
    pair(9, 0, u"母亲工作单位:"_s, BMMQDW, 3);
    pair(10, 0, u"学习简历:"_s, BMXXJL, 3);
    pair(11, 0, u"艺术简历:"_s, BMYSJL, 3);
    pair(12, 0, u"家长的希望和要求:"_s, BMXW, 3);
    pair(13, 0, u"备    注:"_s, BMLMemo, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1);
    photo->addStretch(1);
    auto *student = new QHBoxLayout(GroupBox1);
    student->addLayout(g, 1);
    student->addLayout(photo);

    box = GroupBox2;
    BMLCardNO = makeEdit(box, u"BMLCardNO"_s);
    BMLpassword = makeEdit(box, u"BMLpassword"_s);
    maskPassword(BMLpassword);
    BMLpassword2 = makeEdit(box, u"BMLpassword2"_s);
    maskPassword(BMLpassword2);
    BMLCTNO = new QComboBox(box);
    BMLCTNO->setObjectName(u"BMLCTNO"_s);
    BCTGoodsRate = makeEdit(box, u"BCTGoodsRate"_s, true);
    BCTServiceRate = makeEdit(box, u"BCTServiceRate"_s, true);
    BMLBeginDate = makeDate(box, u"BMLBeginDate"_s, u"yyyy-MM-dd"_s);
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
    card->addLayout(withUnit(BCTGoodsRate, u"%"_s), row++, 1);
    card->addWidget(new QLabel(u"课程折扣:"_s, box), row, 0);
    card->addLayout(withUnit(BCTServiceRate, u"%"_s), row++, 1);
    card->addWidget(new QLabel(u"办卡日期:"_s, box), row, 0);
    card->addWidget(BMLBeginDate, row++, 1);
    card->setRowStretch(row, 1);
    GroupBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    for (const auto &[edit, limit] : std::initializer_list<std::pair<QLineEdit *, int>>{
             {BMLCardNO, TextLimit::Code},        {BMLpassword, TextLimit::Password},
             {BMLpassword2, TextLimit::Password}, {BMLName, TextLimit::Name},
             {BMLSpelling, TextLimit::Name},      {BMLIDCard, TextLimit::Code},
             {BMLPhoneCode, TextLimit::Phone},    {BMMinZu->lineEdit(), TextLimit::Name},
             {BMZhiDao, TextLimit::Memo},         {BMLAddress, TextLimit::Address},
             {BMMuDi, TextLimit::Memo},           {BMFQXM, TextLimit::Name},
             {BMFQDH, TextLimit::Phone},          {BMFQDW, TextLimit::Address},
             {BMMQXM, TextLimit::Name},           {BMMQDH, TextLimit::Phone},
             {BMMQDW, TextLimit::Address},        {BMXXJL, TextLimit::Memo},
             {BMYSJL, TextLimit::Memo},           {BMXW, TextLimit::Memo},
             {BMLMemo, TextLimit::Memo}})
        edit->setMaxLength(limit);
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
    DecimalFilter::attach(edtCount);
    edtPresent = makeEdit(box, u"edtPresent"_s);
    edtPresent->setText(u"0"_s);
    DecimalFilter::attach(edtPresent);
    edtSum = makeEdit(box, u"edtSum"_s, true);
    edtAvg = makeEdit(box, u"edtAvg"_s, true);
    dtpBegin = makeDate(box, u"dtpBegin"_s, u"yyyy-MM-dd"_s);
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
        BMLName->setFocus();
    }
}

void TformMemberAdd::loadGrades()
{
    const QSignalBlocker block(BMLCTNO);
    BMLCTNO->clear();
    if (!m_db)
        return;
    Prompt::run(this, [&] {
        for (const Lookups::Entry &r : Lookups::cardTypes(*m_db))
            BMLCTNO->addItem(r.name, r.no);
    });
    BMLCTNO->setCurrentIndex(-1);
}

void TformMemberAdd::BMLCTNOChange()
{
    BCTGoodsRate->clear();
    BCTServiceRate->clear();
    if (BMLCTNO->currentIndex() >= 0) {
        Prompt::run(this, [&] {
            const QList<QSqlRecord> r =
                m_db->rows(u"select BCTGoodsRate, BCTServiceRate from BCardType where BCTNO = ?"_s,
                           {BMLCTNO->currentData()});
            if (!r.isEmpty()) {
                for (auto [edit, i] : {std::pair{BCTGoodsRate, 0}, std::pair{BCTServiceRate, 1}})
                    edit->setText(r.first().isNull(i) ? QString()
                                                      : Money::fromVariant(r.first().value(i)).toString());
            }
        });
    }
    recomputeAmounts();
}

void TformMemberAdd::BMLNameChange(const QString &name)
{
    BMLSpelling->setText(spellingOf(name));
}

bool TformMemberAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return TformInheritAdd::eventFilter(watched, event);
}

void TformMemberAdd::Image1Click()
{
    const QString path = m_chooser ? m_chooser() : QString();
    if (path.isEmpty())
        return;
    const QByteArray jpeg = Photo::readFile(path);
    if (jpeg.isEmpty()) {
        Prompt::warning(this, SystemCaption, u"无法读取此图片文件！  "_s);
        return;
    }
    m_photo = jpeg;
    showPhoto();
}

void TformMemberAdd::showPhoto()
{
    Image1->setPixmap(Photo::pixmap(m_photo, Image1->size()));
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
    s.name = BMLName->text();
    s.spelling = BMLSpelling->text();
    s.sex = BMLSex->currentText();
    if (chkBirthday->isChecked())
        s.birthday = BMLBirthday->date();
    s.idCard = BMLIDCard->text();
    s.phone = BMLPhoneCode->text();
    s.address = BMLAddress->text();
    s.memo = BMLMemo->text();
    s.grade = BMLCTNO->currentIndex() >= 0 ? BMLCTNO->currentData().toLongLong() : 0;
    s.beginDate = BMLBeginDate->date();
    s.photo = m_photo;
    s.minZu = BMMinZu->currentText();
    s.zhiDao = BMZhiDao->text();
    s.muDi = BMMuDi->text();
    s.fatherName = BMFQXM->text();
    s.fatherEmployer = BMFQDW->text();
    s.fatherPhone = BMFQDH->text();
    s.motherName = BMMQXM->text();
    s.motherEmployer = BMMQDW->text();
    s.motherPhone = BMMQDH->text();
    s.studyRecord = BMXXJL->text();
    s.artRecord = BMYSJL->text();
    s.parentsWish = BMXW->text();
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
    const Refusal refused = check(r);
    if (refused != Refusal::None) {
        Prompt::warning(this, refusalCaption(refused), refusalText(refused, r));
        if (refused == Refusal::PasswordMismatch) {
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
            Prompt::warning(this, SystemCaption, TextChange + pay.change().toString());
    }
    const std::optional<Registered> saved = Prompt::run(this, [&] { return save(*m_db, r, true); });
    if (!saved)
        return;
    if (!saved->done) {
        if (saved->reason == Refusal::CardUsed) {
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
