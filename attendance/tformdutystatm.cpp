#include "tformdutystatm.h"

#include "attendance/dutystatops.h"
#include "ui/footergrid.h"

using namespace Qt::StringLiterals;

TformDutyStatM::TformDutyStatM(QWidget *parent)
    : TformStatSearch(parent, u"学员姓名:"_s, u"考勤统计"_s, DutyStatOps::studentAttendance, u"BMLNO"_s)
{
    setObjectName(u"formDutyStatM"_s);
    setWindowTitle(u"学员考勤统计"_s);
    setExplanation(u"点击左列表条目，右列表将显示详细考勤记录。"_s);

    qryTmpA->setColumns({{u"BMLCardNO"_s, u"学员卡号"_s},
                         {u"BMLName"_s, u"学员姓名"_s},
                         {u"sum1"_s, u"上课次数"_s},
                         {u"sum2"_s, u"假旷退次数"_s}});
    footer()->setText(u"BMLCardNO"_s, u"合计："_s);
    footer()->setCount(u"BMLName"_s, GridMask::Persons);
    footer()->setSum(u"sum1"_s);
    footer()->setSum(u"sum2"_s);
    chartRows(u"BMLName"_s, {{u"sum1"_s, u"上课次数"_s}, {u"sum2"_s, u"假旷退次数"_s}});

    addDetail(u"dbgLessons"_s, u"上课考勤记录"_s,
              {{u"BSLName"_s, u"上课名称"_s},
               {u"BSCTime"_s, u"上课时间"_s},
               {u"CCTDutyTime"_s, u"登记时间"_s},
               {u"CCTDutyAssess"_s, u"考勤评定"_s},
               {u"CCTOPName"_s, u"登记人"_s},
               {u"CCTMemo"_s, u"备注"_s}},
              DutyStatOps::studentLessons);
}
