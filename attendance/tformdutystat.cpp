#include "tformdutystat.h"

#include "attendance/dutystatops.h"
#include "ui/footergrid.h"

using namespace Qt::StringLiterals;

TformDutyStat::TformDutyStat(QWidget *parent)
    : TformStatSearch(parent, u"员工姓名:"_s, u"罚款统计"_s, DutyStatOps::staffFines, u"BELNO"_s)
{
    setObjectName(u"formDutyStat"_s);
    setWindowTitle(u"员工罚款统计"_s);
    setExplanation(u"点击左列表条目，右列表将显示详细考勤记录。"_s);

    qryTmpA->setColumns({{u"BELCode"_s, u"员工工号"_s},
                         {u"BELName"_s, u"员工姓名"_s},
                         {u"sumAmerce"_s, u"罚款总额"_s, GridMask::Yuan}});
    footer()->setText(u"BELCode"_s, u"合计："_s);
    footer()->setCount(u"BELName"_s, GridMask::Persons);
    footer()->setSum(u"sumAmerce"_s, GridMask::Yuan);
    chartRows(u"BELName"_s, {{u"sumAmerce"_s, u"罚款总额"_s}});

    addDetail(u"dbgSessions"_s, u"授课考勤记录"_s,
              {{u"BSCDate"_s, u"上课日期"_s},
               {u"BSCAssess"_s, u"考勤评定"_s},
               {u"BSCAmerce"_s, u"罚款金额"_s, GridMask::Fixed2},
               {u"BSCMemo"_s, u"备注"_s}},
              DutyStatOps::teachingDuty);
    addDetail(u"dbgOffice"_s, u"行政考勤记录"_s,
              {{u"DDRDate"_s, u"上班日期"_s},
               {u"DDROnAssess"_s, u"上班考勤评定"_s},
               {u"DDROffAssess"_s, u"下班考勤评定"_s},
               {u"DDRAmerce"_s, u"罚款金额"_s, GridMask::Fixed2},
               {u"DDRMemo"_s, u"备注"_s}},
              DutyStatOps::officeDuty);
}
