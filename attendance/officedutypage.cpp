#include "officedutypage.h"

#include "attendance/officedutyops.h"
#include "data/tformdbmain.h"
#include "staff/employeeops.h"
#include "ui/prompt.h"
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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The working hours as the settings were loaded at start-up.
OfficeDutyOps::Schedule schedule()
{
    return {IniRecord.OnDutyTime, IniRecord.OffDutyTime};
}

DutyPage::Setup setup()
{
    return {.names = {.day = u"dtpDateC"_s,
                      .filter = u"edtCardCodeC"_s,
                      .state = u"cbbStateC"_s,
                      .card = u"edtCardNoC"_s,
                      .swipe = u"btnInC"_s,
                      .search = u"btnSearchC"_s,
                      .cancel = u"btnCancelC"_s,
                      .sign = u"btnOnDutyC"_s,
                      .time = u"lblDutyTimeC"_s,
                      .assess = u"lblDutyAssessC"_s},
            .listGroup = u"行政员工考勤列表"_s,
            .cardLabel = u"员工卡号:"_s,
            .swipe = u"员工刷卡"_s,
            .search = u"员工查找"_s,
            .signGroup = u"员工签到"_s,
            .gridName = u"dbgDutyOffice"_s,
            .columns = {{u"BELCode"_s, u"卡号"_s},
                        {u"BELName"_s, u"员工姓名"_s},
                        {u"DDROnTime"_s, u"上班时间"_s},
                        {u"DDROnDutyTime"_s, u"登记时间"_s},
                        {u"DDROnAssess"_s, u"考评"_s},
                        {u"DDROffTime"_s, u"下班时间"_s},
                        {u"DDROffDutyTime"_s, u"登记时间"_s},
                        {u"DDROffAssess"_s, u"考评"_s},
                        {u"DDRAmerce"_s, u"罚款"_s, GridMask::Fixed2},
                        {u"DDROnOPName"_s, u"上班登记人"_s},
                        {u"DDROffOPName"_s, u"下班登记人"_s},
                        {u"DDRMemo"_s, u"考勤备注"_s}},
            .cardField = u"BELCode"_s,
            .personField = u"BELNO"_s,
            .keyField = u"BELNO"_s,
            .noneLeft = OfficeDutyOps::NothingLeft,
            .notFoundByNo = OfficeDutyOps::NoOfficeStaff,
            .readDay =
                [](TformDbMain &db, const QDate &day, DutyOps::DayState state, qint64 employee) {
                    return OfficeDutyOps::officeDay(db, day, state, schedule(), employee);
                },
            .byCard = &OfficeDutyOps::officeByCard,
            .byNo = &OfficeDutyOps::officeByNo,
            .picker = {.mode = PickerMode::OfficeStaff, .list = EmployeeOps::officeStaffPickList()},
            .pickedField = u"BELNO"_s,
            // Coming while the day has no register row, else leaving.
            .assess =
                [](const QSqlRecord &row, const QDateTime &moment) {
                    return OfficeDutyOps::assessment(row.value(u"DDROnAssess"_s).isNull(), moment, schedule())
                        .value_or(QString());
                },
            .notFoundByCard = OfficeDutyOps::NoSuchCard};
}

} // namespace

OfficeDutyPage::OfficeDutyPage(TformDbMain &db, QWidget *parent) : DutyPage(db, setup(), parent)
{
    QWidget *sign = cardBox()->parentWidget();
    m_fine = amountBox(u"edtDutyAmerceC"_s, sign);
    m_memo = memoBox(u"redtDutyMemoC"_s, sign);
    addAmountAndMemo(signLayout(), sign, m_fine, m_memo);

    auto *special = new QGroupBox(u"特殊考勤"_s, this);
    m_wholeDay = new QButtonGroup(special);
    auto *kinds = new QHBoxLayout;
    for (const QString &kind : {DutyOps::AbsentFromWork, DutyOps::OnLeave, OfficeDutyOps::DayOff}) {
        auto *r = new QRadioButton(kind, special);
        m_wholeDay->addButton(r);
        kinds->addWidget(r);
    }
    m_wholeDay->buttons().constFirst()->setChecked(true);
    m_dayFine = amountBox(u"edtTDutyAmerceC"_s, special);
    m_dayMemo = memoBox(u"redtTDutyMemoC"_s, special);
    m_register = button(u"登 记"_s, u"btnTOnDutyC"_s);
    m_register->setParent(special);
    auto *grid = new QGridLayout(special);
    grid->addWidget(new QLabel(u"请在左面列表中选择要登记的记录"_s, special), 0, 0, 1, 2);
    grid->addWidget(new QLabel(u"考评:"_s, special), 1, 0);
    grid->addLayout(kinds, 1, 1);
    addAmountAndMemo(grid, special, m_dayFine, m_dayMemo);
    grid->addWidget(m_register, grid->rowCount(), 1);
    sideColumn()->addWidget(special);
    sideColumn()->addStretch();

    connect(m_register, &QPushButton::clicked, this, &OfficeDutyPage::registerDay);
    setOwnBoxes(m_register, m_fine, m_memo);
}

bool OfficeDutyPage::canStart()
{
    // Assessed against the working hours: without them nothing can be registered.
    if (schedule().isValid())
        return true;
    Prompt::warning(this, SystemCaption, OfficeDutyOps::BadSchedule);
    return false;
}

void OfficeDutyPage::signIn()
{
    const qint64 employee = person();
    const QString fine = amountText(m_fine);
    const auto out = Prompt::run(this, [&] {
        return OfficeDutyOps::signIn(db(), employee, moment(), schedule(), fine, m_memo->toPlainText(),
                                     CurOperator.Name);
    });
    if (!out)
        return;
    showRegistered(employee, true);
}

void OfficeDutyPage::registerDay()
{
    const std::optional<QSqlRecord> row = selected();
    if (!row)
        return;
    if (!row->value(u"DDROnAssess"_s).isNull()) {
        Prompt::warning(this, SystemCaption, OfficeDutyOps::AlreadyRegistered);
        return;
    }
    const qint64 employee = row->value(u"BELNO"_s).toLongLong();
    const QString fine = amountText(m_dayFine);
    const QString assess = m_wholeDay->checkedButton()->text();
    if (!Prompt::run(this, [&] {
            return OfficeDutyOps::registerDay(db(), employee, day(), assess, schedule(), fine,
                                              m_dayMemo->toPlainText(), CurOperator.Name);
        }))
        return;
    reloadAndSelect(employee);
}
