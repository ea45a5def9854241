#include "studentfields.h"

#include "core/pinyin.h"
#include "data/lookups.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/named.h"
#include "ui/photo.h"
#include "ui/prompt.h"
#include "ui/uppercase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace RegistrationOps;

StudentFields::StudentFields(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"StudentFields"_s);
    BMLName = named<QLineEdit>(u"BMLName"_s, this);
    BMLSpelling = named<QLineEdit>(u"BMLSpelling"_s, this);
    keepUpperCase(BMLSpelling);
    BMLSex = named<QComboBox>(u"BMLSex"_s, this);
    BMLSex->addItems({u"男"_s, u"女"_s});
    BMLSex->setCurrentIndex(1);
    BMLBirthday = namedDate(u"BMLBirthday"_s, this);
    BMLBirthday->setMinimumDate(QDate(1900, 1, 1));
    BMLBirthday->setEnabled(false);
    const TformDbMain *db = TformDbMain::instance();
    BMLBirthday->setDate(db ? db->today() : QDate::currentDate());
    chkBirthday = named<QCheckBox>(u"chkBirthday"_s, this);
    BMLIDCard = named<QLineEdit>(u"BMLIDCard"_s, this);
    BMLPhoneCode = named<QLineEdit>(u"BMLPhoneCode"_s, this);
    BMLAddress = named<QLineEdit>(u"BMLAddress"_s, this);
    BMLMemo = named<QLineEdit>(u"BMLMemo"_s, this);
    BMMinZu = named<QComboBox>(u"BMMinZu"_s, this);
    BMMinZu->setEditable(true);
    BMMinZu->addItems(ethnicGroups());
    BMMinZu->setCurrentIndex(-1);
    BMZhiDao = named<QLineEdit>(u"BMZhiDao"_s, this);
    BMMuDi = named<QLineEdit>(u"BMMuDi"_s, this);
    BMFQXM = named<QLineEdit>(u"BMFQXM"_s, this);
    BMFQDW = named<QLineEdit>(u"BMFQDW"_s, this);
    BMFQDH = named<QLineEdit>(u"BMFQDH"_s, this);
    BMMQXM = named<QLineEdit>(u"BMMQXM"_s, this);
    BMMQDW = named<QLineEdit>(u"BMMQDW"_s, this);
    BMMQDH = named<QLineEdit>(u"BMMQDH"_s, this);
    BMXXJL = named<QLineEdit>(u"BMXXJL"_s, this);
    BMYSJL = named<QLineEdit>(u"BMYSJL"_s, this);
    BMXW = named<QLineEdit>(u"BMXW"_s, this);
    Image1 = named<QLabel>(u"Image1"_s, this);
    Image1->setFixedSize(Photo::BoxSize);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    auto *g = new QGridLayout;
    auto pair = [&](int row, int col, const QString &text, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(text, this), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    pair(0, 0, u"学生姓名:"_s, BMLName);
    pair(0, 2, u"字首拼音:"_s, BMLSpelling);
    pair(1, 0, u"性别:"_s, BMLSex);
    auto *birthday = new QHBoxLayout;
    birthday->addWidget(chkBirthday);
    birthday->addWidget(BMLBirthday, 1);
    g->addWidget(new QLabel(u"生日:"_s, this), 1, 2);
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
    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(g, 1);
    all->addLayout(photo);

    for (const auto &[edit, limit] :
         std::initializer_list<std::pair<QLineEdit *, int>>{{BMLName, TextLimit::Name},
                                                            {BMLSpelling, TextLimit::Name},
                                                            {BMLIDCard, TextLimit::Code},
                                                            {BMLPhoneCode, TextLimit::Phone},
                                                            {BMMinZu->lineEdit(), TextLimit::Name},
                                                            {BMZhiDao, TextLimit::Memo},
                                                            {BMLAddress, TextLimit::Address},
                                                            {BMMuDi, TextLimit::Memo},
                                                            {BMFQXM, TextLimit::Name},
                                                            {BMFQDH, TextLimit::Phone},
                                                            {BMFQDW, TextLimit::Address},
                                                            {BMMQXM, TextLimit::Name},
                                                            {BMMQDH, TextLimit::Phone},
                                                            {BMMQDW, TextLimit::Address},
                                                            {BMXXJL, TextLimit::Memo},
                                                            {BMYSJL, TextLimit::Memo},
                                                            {BMXW, TextLimit::Memo},
                                                            {BMLMemo, TextLimit::Memo}})
        edit->setMaxLength(limit);

    connect(BMLName, &QLineEdit::textChanged, this,
            [this](const QString &name) { BMLSpelling->setText(spellingOf(name)); });
    connect(chkBirthday, &QCheckBox::toggled, BMLBirthday, &QWidget::setEnabled);
    m_chooser = [this] {
        return QFileDialog::getOpenFileName(this, u"选择照片"_s, QString(), u"Jepg 文件 (*.jpg)"_s);
    };
}

void StudentFields::setPhoto(const QByteArray &jpeg)
{
    m_photo = jpeg;
    m_chosen = false;
    Image1->setPixmap(Photo::pixmap(m_photo, Image1->size()));
}

void StudentFields::setStudent(const Student &s)
{
    BMLName->setText(s.name);
    BMLSpelling->setText(s.spelling); // as stored, not as the name's initials would be
    BMLSex->setCurrentIndex(s.sex == u"女"_s ? 1 : 0);
    chkBirthday->setChecked(s.birthday.has_value());
    if (s.birthday)
        BMLBirthday->setDate(*s.birthday);
    BMLIDCard->setText(s.idCard);
    BMLPhoneCode->setText(s.phone);
    BMLAddress->setText(s.address);
    BMLMemo->setText(s.memo);
    BMMinZu->setCurrentText(s.minZu);
    BMZhiDao->setText(s.zhiDao);
    BMMuDi->setText(s.muDi);
    BMFQXM->setText(s.fatherName);
    BMFQDW->setText(s.fatherEmployer);
    BMFQDH->setText(s.fatherPhone);
    BMMQXM->setText(s.motherName);
    BMMQDW->setText(s.motherEmployer);
    BMMQDH->setText(s.motherPhone);
    BMXXJL->setText(s.studyRecord);
    BMYSJL->setText(s.artRecord);
    BMXW->setText(s.parentsWish);
    setPhoto(s.photo);
}

void StudentFields::collect(Student &s) const
{
    s.name = BMLName->text();
    s.spelling = BMLSpelling->text();
    s.sex = BMLSex->currentText();
    s.birthday.reset();
    if (chkBirthday->isChecked())
        s.birthday = BMLBirthday->date();
    s.idCard = BMLIDCard->text();
    s.phone = BMLPhoneCode->text();
    s.address = BMLAddress->text();
    s.memo = BMLMemo->text();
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
}

bool StudentFields::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StudentFields::Image1Click()
{
    const QByteArray jpeg = Photo::choose(this, m_chooser);
    if (jpeg.isEmpty())
        return;
    m_photo = jpeg;
    m_chosen = true;
    Image1->setPixmap(Photo::pixmap(m_photo, Image1->size()));
}

void fillGrades(QComboBox *grades, TformDbMain *db)
{
    const QSignalBlocker block(grades);
    grades->clear();
    if (!db)
        return;
    Prompt::run(grades, [&] {
        for (const Lookups::Entry &r : Lookups::cardTypes(*db))
            grades->addItem(r.name, r.no);
    });
    grades->setCurrentIndex(-1);
}

void showGradeRates(QComboBox *grades, QLineEdit *goodsRate, QLineEdit *serviceRate, TformDbMain *db)
{
    goodsRate->clear();
    serviceRate->clear();
    if (grades->currentIndex() < 0 || !db)
        return;
    Prompt::run(grades, [&] {
        const QList<QSqlRecord> r = db->rows(
            u"select BCTGoodsRate, BCTServiceRate from BCardType where BCTNO = ?"_s, {grades->currentData()});
        if (r.isEmpty())
            return;
        for (auto [edit, i] : {std::pair{goodsRate, 0}, std::pair{serviceRate, 1}})
            edit->setText(r.first().isNull(i) ? QString()
                                              : Money::fromVariant(r.first().value(i)).toString());
    });
}
