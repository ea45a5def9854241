#include "tformmemberedit.h"

#include "data/tformdbmain.h"
#include "students/memberops.h"
#include "students/studentfields.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TformMemberEdit::TformMemberEdit(qint64 student, QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance()), m_no(student)
{
    setObjectName(u"formMemberEdit"_s);
    setWindowTitle(u"修改学员信息"_s);
    hideTab(TabSheet2);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), u"学员信息"_s);
    GroupBox1->setTitle(u"学员信息"_s);
    GroupBox2->setTitle(u"学员卡信息"_s);

    m_student = new StudentFields(GroupBox1);
    (new QHBoxLayout(GroupBox1))->addWidget(m_student);
    GroupBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    QWidget *box = GroupBox2;
    auto shown = [box](const QString &name) {
        auto *e = named<QLineEdit>(name, box);
        e->setReadOnly(true);
        return e;
    };
    BMLCardNO = shown(u"BMLCardNO"_s);
    BMLCTNO = named<QComboBox>(u"BMLCTNO"_s, box);
    BCTGoodsRate = shown(u"BCTGoodsRate"_s);
    BCTServiceRate = shown(u"BCTServiceRate"_s);
    BMLUse = named<QCheckBox>(u"BMLUse"_s, box);
    BMLCash = shown(u"BMLCash"_s);
    BMLBeginDate = shown(u"BMLBeginDate"_s);
    BMLEndDate = shown(u"BMLEndDate"_s);
    BMLTimes = shown(u"BMLTimes"_s);
    auto *card = new QGridLayout(GroupBox2);
    int row = 0;
    auto add = [&](const QString &caption, QWidget *w, const QString &unit = {}) {
        card->addWidget(new QLabel(caption, box), row, 0);
        if (unit.isEmpty())
            card->addWidget(w, row++, 1);
        else
            card->addLayout(boxWithUnit(w, unit), row++, 1);
    };
    add(u"卡    号:"_s, BMLCardNO);
    add(u"卡 类 型:"_s, BMLCTNO);
    add(u"商品折扣:"_s, BCTGoodsRate, u"%"_s);
    add(u"服务折扣:"_s, BCTServiceRate, u"%"_s);
    add(u"启    用:"_s, BMLUse);
    add(u"卡内余额:"_s, BMLCash, u"元"_s);
    add(u"办卡日期:"_s, BMLBeginDate);
    add(u"末次消费:"_s, BMLEndDate);
    add(u"消费次数:"_s, BMLTimes, u"次"_s);
    card->setRowStretch(row, 1);
    GroupBox2->setMaximumWidth(280);

    // Without the right to edit students the details are only shown.
    btnSave->setVisible(holdsRight(Rights::StudentEdit));

    connect(BMLCTNO, &QComboBox::currentIndexChanged, this,
            [this] { showGradeRates(BMLCTNO, BCTGoodsRate, BCTServiceRate, m_db); });
    connect(btnSave, &QPushButton::clicked, this, &TformMemberEdit::btnSaveClick);

    fillGrades(BMLCTNO, m_db);
    load();
    resize(900, 560);
}

void TformMemberEdit::load()
{
    if (!m_db)
        return;
    const auto found = Prompt::run(this, [&] { return MemberOps::read(*m_db, m_no); });
    if (!found || !*found)
        return;
    const MemberOps::Details &d = **found;
    m_student->setStudent(d.student);
    BMLCardNO->setText(d.cardNo);
    BMLCTNO->setCurrentIndex(BMLCTNO->findData(d.student.grade));
    m_storedUse = d.use;
    BMLUse->setChecked(d.use);
    BMLCash->setText(d.balance.format(2));
    BMLBeginDate->setText(d.beginDate);
    BMLEndDate->setText(d.endDate);
    BMLTimes->setText(d.times);
}

void TformMemberEdit::btnSaveClick()
{
    MemberOps::Edit e;
    e.no = m_no;
    m_student->collect(e.student);
    e.student.grade = BMLCTNO->currentIndex() >= 0 ? BMLCTNO->currentData().toLongLong() : 0;
    if (BMLUse->isChecked() != m_storedUse)
        e.use = BMLUse->isChecked();
    e.newPhoto = m_student->photoChosen();
    const std::optional<Outcome> saved = Prompt::run(this, [&] { return MemberOps::save(*m_db, e); });
    if (!saved || !saved->done)
        return;
    // What is stored now is what a later save compares with.
    m_storedUse = BMLUse->isChecked();
    m_student->setPhoto(m_student->photo());
    Prompt::information(this, SystemCaption, MemberOps::TextSaved);
}
