#include "tformdutytingke.h"

#include "attendance/dutystatops.h"
#include "ui/footergrid.h"

using namespace Qt::StringLiterals;

TformDutyTingKe::TformDutyTingKe(QWidget *parent)
    : TformStatSearch(parent, u"员工姓名:"_s, u"课节取消统计"_s, DutyStatOps::cancelledLessons, u"BELNO"_s)
{
    setObjectName(u"formDutyTingKe"_s);
    setWindowTitle(u"课节取消统计"_s);
    setExplanation(u"点击左列表条目，右列表将显示详细考勤记录。"_s);

    qryTmpA->setColumns({{u"BELCode"_s, u"员工工号"_s}, {u"BELName"_s, u"员工姓名"_s}, {u"SL"_s, u"次数"_s}});
    footer()->setText(u"BELCode"_s, u"合计："_s);
    footer()->setCount(u"BELName"_s, GridMask::Persons);
    footer()->setSum(u"SL"_s);
    chartRows(u"BELName"_s, {{u"SL"_s, u"次数"_s}});

    addDetail(u"dbgSessions"_s, u"授课考勤记录"_s,
              {{u"BSLName"_s, u"课程名称"_s},
               {u"BSCDate"_s, u"上课日期"_s},
               {u"BSCAssess"_s, u"考勤评定"_s},
               {u"BSCMemo"_s, u"备注"_s}},
              DutyStatOps::cancelledSessions);
}
