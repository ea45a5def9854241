#include "tformemployeelist.h"

#include "core/pinyin.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "staff/employeeops.h"
#include "ui/decimalfilter.h"
#include "ui/footergrid.h"
#include "ui/maxlength.h"
#include "ui/named.h"
#include "ui/photo.h"
#include "ui/prompt.h"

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
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QDateEdit *makeDate(QWidget *parent, const QString &name)
{
    auto *d = namedDate(name, parent);
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setMaximumDate(EmployeeOps::noDate());
    return d;
}

} // namespace

TformEmployeeList::TformEmployeeList(QWidget *parent) : TformInheritBase(parent)
{
    setObjectName(u"formEmployeeList"_s);
    setWindowTitle(u"员工设置"_s);
    gbUserFile->setTitle(u"员工资料"_s);
    gbUserList->setTitle(u"员工资料列表"_s);

    QWidget *box = gbUserFile;
    BELCode = named<QLineEdit>(u"BELCode"_s, box);
    BELName = named<QLineEdit>(u"BELName"_s, box);
    BELSex = new QComboBox(box);
    BELSex->setObjectName(u"BELSex"_s);
    BELSex->addItems({u"男"_s, u"女"_s});
    BELIDCard = named<QLineEdit>(u"BELIDCard"_s, box);
    BELBirthday = makeDate(box, u"BELBirthday"_s);
    BELAddress = named<QLineEdit>(u"BELAddress"_s, box);
    BELInDate = makeDate(box, u"BELInDate"_s);
    BELOutDate = makeDate(box, u"BELOutDate"_s);
    BELLaborage = named<QLineEdit>(u"BELLaborage"_s, box);
    DecimalFilter::attach(BELLaborage);
    BELPhoneCode = named<QLineEdit>(u"BELPhoneCode"_s, box);
    BELSpelling = named<QLineEdit>(u"BELSpelling"_s, box);
    BELWTNO = new QComboBox(box);
    BELWTNO->setObjectName(u"BELWTNO"_s);
    BELStay = new QCheckBox(u"在职"_s, box);
    BELStay->setObjectName(u"BELStay"_s);
    BELOffice = new QCheckBox(u"行政"_s, box);
    BELOffice->setObjectName(u"BELOffice"_s);
    BELMemo = new QPlainTextEdit(box);
    BELMemo->setObjectName(u"BELMemo"_s);
    BELMemo->setTabChangesFocus(true);
    BELMemo->setFixedHeight(60);
    for (const auto &[edit, limit] :
         std::initializer_list<std::pair<QLineEdit *, int>>{{BELCode, TextLimit::Code},
                                                            {BELName, TextLimit::Name},
                                                            {BELIDCard, TextLimit::Code},
                                                            {BELPhoneCode, TextLimit::Phone},
                                                            {BELSpelling, TextLimit::Name},
                                                            {BELAddress, TextLimit::Address}})
        edit->setMaxLength(limit);
    setMaxLength(BELMemo, TextLimit::Memo);
    Image1 = new QLabel(box);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(Photo::BoxSize);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->installEventFilter(this);

    auto *gbSpeciality = new QGroupBox(u"专业选项"_s, box);
    gbSpeciality->setObjectName(u"gbSpeciality"_s);
    lvTmp = new QTreeWidget(gbSpeciality);
    lvTmp->setObjectName(u"lvTmp"_s);
    lvTmp->setColumnCount(2);
    lvTmp->setHeaderLabels({u"编号"_s, u"授课专业"_s});
    lvTmp->setRootIsDecorated(false);
    lvTmp->header()->setStretchLastSection(true);
    lvTmp->setMinimumWidth(180);
    auto *specialityLayout = new QVBoxLayout(gbSpeciality);
    specialityLayout->addWidget(lvTmp);

    auto *form = new QGridLayout;
    auto label = [box](const QString &text) { return new QLabel(text, box); };
    auto unit = [box](QWidget *edit, const QString &text) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(text, box));
        return row;
    };
    form->addWidget(label(u"员工工号:"_s), 0, 0);
    form->addWidget(BELCode, 0, 1);
    form->addWidget(label(u"员工姓名:"_s), 0, 2);
    form->addWidget(BELName, 0, 3);
    form->addWidget(label(u"性别:"_s), 1, 0);
    form->addWidget(BELSex, 1, 1);
    form->addWidget(label(u"身份证号:"_s), 1, 2);
    form->addWidget(BELIDCard, 1, 3);
    form->addWidget(label(u"生    日:"_s), 2, 0);
    form->addWidget(BELBirthday, 2, 1);
    form->addWidget(label(u"联系电话:"_s), 2, 2);
    form->addWidget(BELPhoneCode, 2, 3);
    form->addWidget(label(u"进校日期:"_s), 3, 0);
    form->addWidget(BELInDate, 3, 1);
    form->addWidget(label(u"离校日期:"_s), 3, 2);
    form->addWidget(BELOutDate, 3, 3);
    form->addWidget(label(u"基本工资:"_s), 4, 0);
    form->addLayout(unit(BELLaborage, u"元"_s), 4, 1);
    form->addWidget(label(u"字首拼音:"_s), 4, 2);
    form->addWidget(BELSpelling, 4, 3);
    form->addWidget(label(u"教师等级:"_s), 5, 0);
    form->addWidget(BELWTNO, 5, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(BELStay);
    flags->addWidget(BELOffice);
    flags->addStretch(1);
    form->addLayout(flags, 5, 3);
    form->addWidget(label(u"联系地址:"_s), 6, 0);
    form->addWidget(BELAddress, 6, 1, 1, 3);
    form->addWidget(label(u"简   介:"_s), 7, 0, Qt::AlignTop);
    form->addWidget(BELMemo, 7, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1);
    photo->addStretch(1);
    auto *detail = new QHBoxLayout(gbUserFile);
    detail->addLayout(form, 1);
    detail->addLayout(photo);
    detail->addWidget(gbSpeciality);

    setDeletion({.check = &EmployeeOps::canRemove, .remove = &EmployeeOps::remove});
    model()->setColumns({{u"BELCode"_s, u"工号"_s},
                         {u"BELName"_s, u"姓名"_s},
                         {u"BELSex"_s, u"性别"_s},
                         {u"BELLaborage"_s, u"基本工资"_s, GridMask::Fixed2},
                         {u"BELPhoneCode"_s, u"电话"_s}});
    resize(920, 640);

    m_chooser = [this] {
        return QFileDialog::getOpenFileName(this, u"选择照片"_s, QString(),
                                            u"Jepg 文件 (*.jpg *.JPG *.jpeg *.JPEG)"_s);
    };

    connect(BELStay, &QCheckBox::clicked, this, &TformEmployeeList::BELStayClick);
    connect(BELOffice, &QCheckBox::clicked, this, &TformEmployeeList::BELStayClick);
    connect(BELName, &QLineEdit::textChanged, this, &TformEmployeeList::BELNameChange);
    connect(BELSpelling, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int caret = BELSpelling->cursorPosition();
        BELSpelling->setText(upper);
        BELSpelling->setCursorPosition(caret);
    });
    showPhoto();
}

QString TformEmployeeList::tableName() const
{
    return u"BEmployeeList"_s;
}

QString TformEmployeeList::keyField() const
{
    return u"BELNO"_s;
}

SqlStatement TformEmployeeList::listStatement() const
{
    return EmployeeOps::list();
}

void TformEmployeeList::loadLists()
{
    BELWTNO->clear();
    BELWTNO->addItem(u"无"_s, 0);
    lvTmp->clear();
    BELWTNO->setCurrentIndex(0);
    for (const Lookups::Entry &r : Lookups::workTypes(db()))
        BELWTNO->addItem(r.name, int(r.no));
    for (const Lookups::Entry &r : Lookups::courseTypes(db())) {
        auto *item = new QTreeWidgetItem(lvTmp, {QString::number(r.no), r.name});
        item->setData(0, Qt::UserRole, int(r.no));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void TformEmployeeList::showRow(const QSqlRecord &row)
{
    TformInheritBase::showRow(row);
    BELSex->setCurrentIndex(BELSex->findText(row.value(u"BELSex"_s).toString()));
    BELWTNO->setCurrentIndex(BELWTNO->findData(row.value(u"BELWTNO"_s).toInt()));
    // A date left empty reads as "no date" rather than keeping the previous row's.
    for (QDateEdit *d : {BELBirthday, BELInDate, BELOutDate}) {
        const QDate date = readDate(row.value(d->objectName()));
        d->setDate(date.isValid() ? date : EmployeeOps::noDate());
    }
    lockOutDate(isEditing());

    const QVariant key = row.value(keyField());
    m_photo.clear();
    QList<int> types;
    Prompt::run(this, [&] {
        m_photo = EmployeeOps::photo(db(), key);
        types = EmployeeOps::specialities(db(), key);
    });
    showPhoto();
    checkSpecialities(types);
}

void TformEmployeeList::clearDetail()
{
    TformInheritBase::clearDetail();
    const EmployeeOps::Employee fresh = EmployeeOps::Employee::fresh(db().today());
    BELSex->setCurrentIndex(BELSex->findText(fresh.sex));
    BELBirthday->setDate(fresh.birthday);
    BELInDate->setDate(fresh.inDate);
    BELOutDate->setDate(fresh.outDate);
    BELLaborage->setText(fresh.laborage);
    BELStay->setChecked(fresh.stay);
    BELOffice->setChecked(fresh.office);
    BELWTNO->setCurrentIndex(BELWTNO->findData(fresh.workType));
    // A new employee starts without the photo and the courses of the row shown before.
    m_photo.clear();
    showPhoto();
    checkSpecialities({});
    lockOutDate(isEditing());
}

void TformEmployeeList::setDetailWritable(bool writable)
{
    TformInheritBase::setDetailWritable(writable);
    lvTmp->setEnabled(writable);
    Image1->setCursor(writable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    lockOutDate(writable);
}

// While employed the out-date is fixed at "no date".
void TformEmployeeList::lockOutDate(bool writable)
{
    BELOutDate->setEnabled(!writable || !BELStay->isChecked());
}

void TformEmployeeList::BELStayClick()
{
    const EmployeeOps::OutDate out = EmployeeOps::outDateAfterClick(BELStay->isChecked(), db().today());
    BELOutDate->setDate(out.date);
    BELOutDate->setEnabled(out.editable);
}

void TformEmployeeList::BELNameChange(const QString &name)
{
    if (isEditing())
        BELSpelling->setText(spellingOf(name));
}

bool TformEmployeeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && isEditing()) {
        Image1Click();
        return true;
    }
    return TformInheritBase::eventFilter(watched, event);
}

void TformEmployeeList::Image1Click()
{
    const QByteArray jpeg = Photo::choose(this, m_chooser);
    if (jpeg.isEmpty())
        return;
    m_photo = jpeg;
    showPhoto();
}

void TformEmployeeList::showPhoto()
{
    QImage image;
    if (!m_photo.isEmpty() && !image.loadFromData(m_photo))
        m_photo.clear(); // bytes that are no picture are not kept, so a save clears them
    // Without a photo the box shows the program's default picture; it is only shown, never stored.
    static const QByteArray fallback = Photo::readFile(Photo::defaultPath());
    Image1->setPixmap(Photo::pixmap(m_photo.isEmpty() ? fallback : m_photo, Image1->size()));
}

void TformEmployeeList::checkSpecialities(const QList<int> &types)
{
    for (int i = 0; i < lvTmp->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvTmp->topLevelItem(i);
        item->setCheckState(0, types.contains(item->data(0, Qt::UserRole).toInt()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
}

QList<int> TformEmployeeList::checkedSpecialities() const
{
    QList<int> types;
    for (int i = 0; i < lvTmp->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvTmp->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            types << item->data(0, Qt::UserRole).toInt();
    }
    return types;
}

Outcome TformEmployeeList::save()
{
    EmployeeOps::Employee e;
    e.code = BELCode->text();
    e.name = BELName->text();
    e.sex = BELSex->currentText();
    e.birthday = BELBirthday->date();
    e.idCard = BELIDCard->text();
    e.inDate = BELInDate->date();
    e.outDate = BELOutDate->date();
    e.laborage = BELLaborage->text();
    e.phone = BELPhoneCode->text();
    e.address = BELAddress->text();
    e.spelling = BELSpelling->text();
    e.memo = BELMemo->toPlainText();
    e.photo = m_photo;
    e.workType = BELWTNO->currentData().toInt(); // no grade chosen: none
    e.stay = BELStay->isChecked();
    e.office = BELOffice->isChecked();
    const Outcome saved = EmployeeOps::save(db(), editedKey(), e, checkedSpecialities());
    return saved;
}

QString TformEmployeeList::deleteFailure() const
{
    return EmployeeOps::DeleteFailed;
}
