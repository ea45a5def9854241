#include "tformmcashservicetime.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "ui/footergrid.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TformMCashServiceTime::TformMCashServiceTime(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formMCashServiceTime"_s);
    setWindowTitle(u"学员课程表"_s);

    edtName = new QLineEdit;
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Code);
    addCondition(u"学员卡号:"_s, edtName);
    pctmp->setTabText(0, u"学员课程表"_s);

    qryTmpA->setColumns({{u"BMLCardNO"_s, u"学员卡号"_s},
                         {u"BMLName"_s, u"会员姓名"_s},
                         {u"BELName"_s, u"授课教师"_s},
                         {u"BSTName"_s, u"专业名称"_s},
                         {u"BSLCode"_s, u"课程编码"_s},
                         {u"BSLName"_s, u"课程名称"_s},
                         {u"BSCTime"_s, u"上课时间"_s},
                         {u"BSCRoom"_s, u"教室"_s},
                         {u"BSCEnd"_s, u"授完"_s},
                         {u"CCTDutyAssess"_s, u"上课状态"_s}});
    footer()->setText(u"BMLCardNO"_s, u"合计："_s);
    footer()->setCount(u"BMLName"_s);
    footer()->setCount(u"BELName"_s);
}

void TformMCashServiceTime::search()
{
    loadGrid(BookingOps::studentTimetable(periodStart(), periodEnd(), edtName->text().trimmed()));
}
