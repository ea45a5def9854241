#include "teacherdutypage.h"

#include "attendance/teacherdutyops.h"
#include "data/tformdbmain.h"
#include "staff/employeeops.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

DutyPage::Setup setup()
{
    return {.names = {.day = u"dtpDateB"_s,
                      .filter = u"edtCardCodeB"_s,
                      .state = u"cbbStateB"_s,
                      .card = u"edtCardNoB"_s,
                      .swipe = u"btnInB"_s,
                      .search = u"btnSearchB"_s,
                      .cancel = u"btnCancelB"_s,
                      .sign = u"btnOnDutyB"_s,
                      .time = u"lblDutyTimeB"_s,
                      .assess = u"lblDutyAssessB"_s},
            .listGroup = u"教师授课时间列表"_s,
            .cardLabel = u"教师卡号:"_s,
            .swipe = u"教师刷卡"_s,
            .search = u"教师查找"_s,
            .signGroup = u"教师签到"_s,
            .gridName = u"dbgServiceCompose"_s,
            .columns = {{u"BELCode"_s, u"卡号"_s},
                        {u"BELName"_s, u"教师姓名"_s},
                        {u"BSLCode"_s, u"课程编码"_s},
                        {u"BSLName"_s, u"课程名称"_s},
                        {u"BSCTime"_s, u"上课时间"_s},
                        {u"BSCRoom"_s, u"教室"_s},
                        {u"BSCDutyTime"_s, u"登记时间"_s},
                        {u"BSCAssess"_s, u"考评"_s},
                        {u"BSCEnd"_s, u"授完"_s, GridMask::Check},
                        {u"BSCAmerce"_s, u"罚款"_s, GridMask::Fixed2},
                        {u"BSCOPName"_s, u"登记人"_s},
                        {u"BSCMemo"_s, u"考勤备注"_s}},
            .cardField = u"BELCode"_s,
            .personField = u"BSCELNO"_s,
            .keyField = u"BSCNO"_s,
            .noneLeft = TeacherDutyOps::NoTeacherSessions,
            .notFoundByNo = TeacherDutyOps::NoTeacher,
            .readDay = &TeacherDutyOps::teacherDay,
            .byCard = &TeacherDutyOps::teacherByCard,
            .byNo = &TeacherDutyOps::teacherByNo,
            .picker = {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()},
            .pickedField = u"BELNO"_s};
}

} // namespace

TeacherDutyPage::TeacherDutyPage(TformDbMain &db, QWidget *parent) : DutyPage(db, setup(), parent)
{
    QWidget *sign = cardBox()->parentWidget();
    m_fine = amountBox(u"edtDutyAmerceB"_s, sign);
    m_memo = memoBox(u"redtDutyMemoB"_s, sign);
    addAmountAndMemo(signLayout(), sign, m_fine, m_memo);

    auto *special = new QGroupBox(u"特殊考勤"_s, this);
    // Each set of options in its own exclusive group: the assessment and the handling sit under one
    // parent, and clicking a chosen option must not clear it.
    m_missed = new QButtonGroup(special);
    auto *kinds = new QHBoxLayout;
    for (const QString &kind : {DutyOps::AbsentFromWork, DutyOps::OnLeave}) {
        auto *r = new QRadioButton(kind, special);
        m_missed->addButton(r);
        kinds->addWidget(r);
    }
    m_missed->buttons().constFirst()->setChecked(true);
    m_missedFine = amountBox(u"edtTDutyAmerceB"_s, special);
    m_missedMemo = memoBox(u"redtTDutyMemoB"_s, special);
    m_register = button(u"登 记"_s, u"btnTOnDutyB"_s);
    m_register->setParent(special);

    m_handling = new QButtonGroup(special);
    auto *move = new QRadioButton(u"调时"_s, special);
    auto *substitute = new QRadioButton(u"代课"_s, special);
    auto *cancel = new QRadioButton(u"取消此课程(请先处理学员退课)"_s, special);
    m_handling->addButton(move, int(TeacherDutyOps::Handling::Move));
    m_handling->addButton(substitute, int(TeacherDutyOps::Handling::Substitute));
    m_handling->addButton(cancel, int(TeacherDutyOps::Handling::Cancel));
    move->setChecked(true);
    m_newDate = namedDate(u"dtpNewDate"_s, special);
    m_newDate->setDate(db.today());
    m_newTime = named<QTimeEdit>(u"dtpNewTime"_s, special);
    m_newTime->setDisplayFormat(u"HH:mm:ss"_s);
    m_newTime->setTime(QTime(9, 0));
    m_substituteName = named<QLineEdit>(u"edtNewEmployee"_s, special);
    m_substituteName->setReadOnly(true);
    QPushButton *choose = button(u"…"_s, u"btnNewEmployee"_s);
    choose->setParent(special);

    auto *options = new QGridLayout;
    options->addWidget(move, 0, 0);
    options->addWidget(m_newDate, 0, 1);
    options->addWidget(m_newTime, 0, 2);
    options->addWidget(substitute, 1, 0);
    options->addWidget(m_substituteName, 1, 1);
    options->addWidget(choose, 1, 2);
    options->addWidget(cancel, 2, 0, 1, 3);
    auto *grid = new QGridLayout(special);
    grid->addWidget(new QLabel(u"请在左面列表中选择要登记的记录"_s, special), 0, 0, 1, 2);
    grid->addWidget(new QLabel(u"考评:"_s, special), 1, 0);
    grid->addLayout(kinds, 1, 1);
    addAmountAndMemo(grid, special, m_missedFine, m_missedMemo);
    grid->addLayout(options, grid->rowCount(), 0, 1, 2);
    grid->addWidget(m_register, grid->rowCount(), 1);
    // Beside the sign-in rather than under it: the three groups one above the other would push the
    // confirmation below the foot of a 768-pixel screen.
    secondColumn()->addWidget(special);
    secondColumn()->addStretch();

    auto *done = new QGroupBox(u"授课完毕确认"_s, this);
    auto *doneLayout = new QVBoxLayout(done);
    for (const QString &line :
         {u"如果此课有学员退款,请在确"_s, u"认前进行退款,确认后将自动"_s, u"生成教师授课提成."_s})
        doneLayout->addWidget(new QLabel(line, done));
    QPushButton *end = button(u"确 认"_s, u"btnEndB"_s);
    end->setParent(done);
    doneLayout->addWidget(end);
    sideColumn()->addWidget(done);
    sideColumn()->addStretch();

    connect(m_register, &QPushButton::clicked, this, &TeacherDutyPage::registerMissed);
    connect(choose, &QPushButton::clicked, this, &TeacherDutyPage::chooseSubstitute);
    connect(end, &QPushButton::clicked, this, &TeacherDutyPage::confirm);
    setOwnBoxes(m_register, m_fine, m_memo);
}

void TeacherDutyPage::signIn()
{
    const qint64 session = selected()->value(u"BSCNO"_s).toLongLong();
    const QString fine = amountText(m_fine);
    const auto out = Prompt::run(this, [&] {
        return TeacherDutyOps::signIn(db(), session, person(), moment(), fine, m_memo->toPlainText(),
                                      CurOperator.Name);
    });
    if (!out)
        return;
    showRegistered(session, true);
}

void TeacherDutyPage::registerMissed()
{
    const std::optional<QSqlRecord> row = selected();
    if (!row)
        return;
    if (!row->value(u"BSCAssess"_s).isNull()) {
        Prompt::warning(this, SystemCaption, TeacherDutyOps::AlreadyRegistered);
        return;
    }
    const qint64 session = row->value(u"BSCNO"_s).toLongLong();
    TeacherDutyOps::Missed missed;
    missed.assess = m_missed->checkedButton()->text();
    missed.fineText = amountText(m_missedFine);
    missed.memo = m_missedMemo->toPlainText();
    missed.handling = static_cast<TeacherDutyOps::Handling>(m_handling->checkedId());
    missed.newDate = m_newDate->date();
    missed.newTime = m_newTime->time();
    missed.substitute = m_substitute;
    missed.operatorName = CurOperator.Name;
    missed.shownTime = readDateTime(row->value(u"BSCTime"_s));
    missed.shownTeacher = row->value(u"BSCELNO"_s).toLongLong();
    if (!Prompt::run(this, [&] { return TeacherDutyOps::registerMissed(db(), session, missed); }))
        return;
    reloadAndSelect(session);
}

void TeacherDutyPage::chooseSubstitute()
{
    const qint64 no = pickPerson();
    if (no == 0)
        return;
    std::optional<DutyOps::Person> found;
    if (!Prompt::run(this, [&] { found = TeacherDutyOps::teacherByNo(db(), no); }))
        return;
    if (!found) {
        Prompt::warning(this, SystemCaption, TeacherDutyOps::NoTeacher);
        return;
    }
    m_substitute = found->no;
    m_substituteName->setText(found->name);
}

void TeacherDutyPage::confirm()
{
    const std::optional<QSqlRecord> row = selected();
    if (!row)
        return;
    const QString assess = row->value(u"BSCAssess"_s).toString();
    if (assess != DutyOps::Normal && assess != DutyOps::Late) {
        Prompt::warning(this, SystemCaption, TeacherDutyOps::NotSignedIn);
        return;
    }
    if (row->value(u"BSCEnd"_s).toInt() != 0 &&
        !Prompt::question(this, SystemCaption, TeacherDutyOps::ConfirmAgain, true, Prompt::Icon::Warning))
        return;
    const qint64 session = row->value(u"BSCNO"_s).toLongLong();
    const auto out = Prompt::run(this, [&] { return TeacherDutyOps::confirm(db(), session); });
    if (!out)
        return;
    if (out->done)
        Prompt::information(this, SystemCaption, TeacherDutyOps::Confirmed);
    reloadAndSelect(session);
}
