#include "tformservicelist2.h"

#include "data/tformdbmain.h"
#include "frontdesk/codenamedelegate.h"
#include "staff/worktypeops.h"
#include "ui/footergrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

using namespace Qt::StringLiterals;

TformServiceList2::TformServiceList2(QWidget *parent) : TformCourseBase(parent)
{
    setObjectName(u"formServiceList2"_s);
    setWindowTitle(u"小班课程设置"_s);

    auto *fields = new QGridLayout(gbUserFile);
    place(fields, 0, 0, u"课程编码"_s, BSLCode);
    place(fields, 0, 1, u"课程名称"_s, BSLName);
    place(fields, 1, 0, u"专业类型"_s, BSLType);
    place(fields, 1, 1, u"学费"_s, BSLPrice, unitLabel(u"元/节"_s));
    place(fields, 2, 0, u"时长"_s, BSLLong, unitLabel(u"分钟/节"_s));
    place(fields, 2, 1, u"计划"_s, BSLCount, unitLabel(u"人/节"_s));
    place(fields, 3, 0, u"授课教师"_s, edtYG, Button1);
    place(fields, 3, 1, u"教师等级"_s, edtDJ);
    place(fields, 4, 0, u"提成方式"_s, RateType);
    place(fields, 4, 1, u"提    成"_s, BSLRate, lblRateUnit);
    place(fields, 5, 0, u"字首拼音"_s, BSLSpelling);
    place(fields, 5, 1, u"备    注"_s, BSLMemo);

    model()->setColumns({{u"BSLCode"_s, u"编码"_s},
                         {u"BSLName"_s, u"名称"_s},
                         {u"BSLPrice"_s, u"每节学费"_s, GridMask::Fixed2},
                         {u"BSLLong"_s, u"每节时长"_s},
                         {u"BSLCount"_s, u"计划上课数"_s},
                         {u"BSLRate"_s, u"提成"_s},
                         {u"BSLRateType"_s, u"提成方式"_s}});
    dgdtmp->setItemDelegateForColumn(
        model()->fieldColumn(u"BSLRateType"_s),
        new CodeNameDelegate([](int kind) { return WorkTypeOps::rateTypeText(kind); }, dgdtmp));

    auto *hint =
        new QLabel(u"小班适合于随到随学，一对一授课或小组授课形式，课表在学员报名时确定。"_s, stbTmp);
    hint->setObjectName(u"stbTmpPanel2"_s);
    stbTmp->addWidget(hint, 1);
}

QString TformServiceList2::deleteFailure() const
{
    return u"删除失败, 可能是其它模块用了此服务。 "_s;
}

Outcome TformServiceList2::save()
{
    const qint64 course = editedKey().toLongLong();
    return CourseOps::saveSmallCourse(db(), course, courseInput());
}
