#include "tformmembertuifei.h"

#include "students/accountops.h"
#include "ui/footergrid.h"

using namespace Qt::StringLiterals;

TformMemberTuiFei::TformMemberTuiFei(QWidget *parent)
    : TformStatSearch(parent, u"学员姓名:"_s, u"退费统计"_s, AccountOps::refundSummary, u"BMLNO"_s)
{
    setObjectName(u"formMemberTuiFei"_s);
    setWindowTitle(u"学员课节退费统计"_s);
    setExplanation(u"点击左列表条目，右列表将显示详细退费记录。"_s);

    qryTmpA->setColumns({{u"BMLCardNO"_s, u"学员卡号"_s},
                         {u"BMLName"_s, u"学员姓名"_s},
                         {u"sum1"_s, u"退费金额"_s, GridMask::Fixed2}});
    footer()->setText(u"BMLCardNO"_s, u"合计："_s);
    footer()->setCount(u"BMLName"_s, GridMask::Persons);
    footer()->setSum(u"sum1"_s, GridMask::Fixed2);
    chartRows(u"BMLName"_s, {{u"sum1"_s, u"退费金额"_s}});

    addDetail(u"dbgRefunds"_s, u"退费记录"_s,
              {{u"BSLName"_s, u"上课名称"_s},
               {u"CCTRefundment"_s, u"退款金额"_s, GridMask::Fixed2},
               {u"CCTDutyTime"_s, u"登记时间"_s},
               {u"CCTDutyAssess"_s, u"考勤评定"_s},
               {u"CCTOPName"_s, u"登记人"_s},
               {u"CCTMemo"_s, u"备注"_s}},
              AccountOps::refundLessons);
}
