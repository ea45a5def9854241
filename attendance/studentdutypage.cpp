#include "studentdutypage.h"

#include "cards/cardops.h"
#include "data/tformdbmain.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/report.h"
#include "ui/tformcommlist.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

DutyPage::Setup setup()
{
    return {.names = {.day = u"dtpDateA"_s,
                      .filter = u"edtCardCodeA"_s,
                      .state = u"cbbStateA"_s,
                      .card = u"edtCardNoA"_s,
                      .swipe = u"btnInA"_s,
                      .search = u"btnSearchA"_s,
                      .cancel = u"btnCancelA"_s,
                      .sign = u"btnOnDutyA"_s,
                      .time = u"lblDutyTimeA"_s,
                      .assess = u"lblDutyAssessA"_s},
            .listGroup = u"学员课程时间列表"_s,
            .cardLabel = u"学员卡号:"_s,
            .swipe = u"学员刷卡"_s,
            .search = u"学员查找"_s,
            .signGroup = u"学员签到"_s,
            .gridName = u"tmpServiceTime"_s,
            .columns = {{u"BMLCardNO"_s, u"卡号"_s},
                        {u"BMLName"_s, u"学员姓名"_s},
                        {u"BSLCode"_s, u"课程编码"_s},
                        {u"BSLName"_s, u"课程名称"_s},
                        {u"BSCTime"_s, u"上课时间"_s},
                        {u"BSCRoom"_s, u"教室"_s},
                        {u"CCTDutyTime"_s, u"登记时间"_s},
                        {u"CCTDutyAssess"_s, u"考评"_s},
                        {u"CCTPrice"_s, u"本节学费"_s, GridMask::Fixed2},
                        {u"CCTRefundment"_s, u"退费"_s, GridMask::Fixed2},
                        {u"CCTOPName"_s, u"登记人"_s},
                        {u"CCTMemo"_s, u"考勤备注"_s}},
            .cardField = u"BMLCardNO"_s,
            .personField = u"CCTMLNO"_s,
            .keyField = u"CCTNO"_s,
            .noneLeft = DutyOps::NoStudentLessons,
            .notFoundByNo = DutyOps::NoSuchCard,
            .readDay = &DutyOps::studentDay,
            .byCard = &DutyOps::studentByCard,
            .byNo = &DutyOps::studentByNo,
            .picker = {.mode = PickerMode::Students, .list = CardOps::pickList()},
            .pickedField = u"BMLNO"_s};
}

} // namespace

StudentDutyPage::StudentDutyPage(TformDbMain &db, QWidget *parent) : DutyPage(db, setup(), parent)
{
    auto *special = new QGroupBox(u"特殊考勤"_s, this);
    m_missed = new QButtonGroup(special);
    auto *kinds = new QHBoxLayout;
    for (const QString &kind : {DutyOps::Absent, DutyOps::OnLeave, DutyOps::Withdrawn}) {
        auto *r = new QRadioButton(kind, special);
        m_missed->addButton(r);
        kinds->addWidget(r);
    }
    m_missed->buttons().constFirst()->setChecked(true);
    m_refund = amountBox(u"edtTDutyRefundmentA"_s, special);
    m_memo = memoBox(u"redtTDutyMemoA"_s, special);
    m_register = button(u"登 记"_s, u"btnTOnDutyA"_s);
    m_register->setParent(special);
    auto *grid = new QGridLayout(special);
    grid->addWidget(new QLabel(u"请在左面列表中选择要登记的记录"_s, special), 0, 0, 1, 3);
    grid->addWidget(new QLabel(u"考评:"_s, special), 1, 0);
    grid->addLayout(kinds, 1, 1, 1, 2);
    grid->addWidget(new QLabel(u"退费:"_s, special), 2, 0);
    grid->addWidget(m_refund, 2, 1);
    grid->addWidget(new QLabel(u"元"_s, special), 2, 2);
    grid->addWidget(new QLabel(u"(此处退款到学员卡中)"_s, special), 3, 1, 1, 2);
    grid->addWidget(new QLabel(u"备注:"_s, special), 4, 0);
    grid->addWidget(m_memo, 4, 1, 1, 2);
    grid->addWidget(m_register, 5, 1, 1, 2);
    sideColumn()->addWidget(special);
    QPushButton *cancel = button(u"取消登记"_s, u"btnDutyCancelA"_s);
    sideColumn()->addWidget(cancel);
    sideColumn()->addStretch();

    setOwnBoxes(m_register, nullptr, nullptr);
    connect(m_register, &QPushButton::clicked, this, &StudentDutyPage::registerMissed);
    connect(cancel, &QPushButton::clicked, this, &StudentDutyPage::cancelRegistration);
}

void StudentDutyPage::signIn()
{
    const QSqlRecord row = *selected();
    const qint64 booking = row.value(u"CCTNO"_s).toLongLong();
    std::optional<qint64> open;
    if (!Prompt::run(this, [&] { open = DutyOps::openLessons(db(), row.value(u"CCTCSNO"_s).toLongLong()); }))
        return;
    if (*open == 1)
        Prompt::warning(this, SystemCaption, DutyOps::LastLesson);
    const auto out = Prompt::run(
        this, [&] { return DutyOps::signIn(db(), booking, person(), moment(), CurOperator.Name); });
    if (!out)
        return;
    showRegistered(booking, true);
    if (out->done) {
        if (const std::optional<QSqlRecord> signedIn = selected();
            signedIn && signedIn->value(u"CCTNO"_s).toLongLong() == booking)
            printTicket(*signedIn);
    }
}

void StudentDutyPage::printTicket(const QSqlRecord &row)
{
    Report::Variables vars = Report::standardVariables();
    vars.insert(u"XY"_s, row.value(u"BMLName"_s).toString());
    vars.insert(u"KCMC"_s, row.value(u"BSLName"_s).toString());
    vars.insert(u"Room"_s, row.value(u"BSCRoom"_s).toString());
    vars.insert(u"SJ"_s, fieldText(row, u"CCTDutyTime"_s));
    vars.insert(u"KP"_s, row.value(u"CCTDutyAssess"_s).toString());
    Report::previewBand(this, u"OnDuty0.rmf"_s, nullptr, vars);
}

void StudentDutyPage::registerMissed()
{
    const std::optional<QSqlRecord> row = selected();
    if (!row)
        return;
    if (!row->value(u"CCTDutyAssess"_s).isNull()) {
        Prompt::warning(this, SystemCaption, DutyOps::AlreadyRegistered);
        return;
    }
    if (m_refund->text().trimmed().isEmpty())
        m_refund->setText(u"0"_s);
    const qint64 booking = row->value(u"CCTNO"_s).toLongLong();
    const QString assess = m_missed->checkedButton()->text();
    if (!Prompt::run(this, [&] {
            return DutyOps::registerMissed(db(), booking, assess, m_refund->text(), m_memo->toPlainText(),
                                           CurOperator.Name);
        }))
        return;
    reloadAndSelect(booking);
}

void StudentDutyPage::cancelRegistration()
{
    const std::optional<QSqlRecord> row = selected();
    if (!row || row->value(u"CCTDutyAssess"_s).isNull())
        return;
    if (!Prompt::question(this, SystemCaption, DutyOps::CancelQuestion))
        return;
    const qint64 booking = row->value(u"CCTNO"_s).toLongLong();
    if (!Prompt::run(this, [&] { return DutyOps::cancelRegistration(db(), booking, CurOperator.Name); }))
        return;
    reloadAndSelect(booking);
}
