#include "tformeservicecompose.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/timetableops.h"
#include "ui/footergrid.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TformEServiceCompose::TformEServiceCompose(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formEServiceCompose"_s);
    setWindowTitle(u"教师课程表"_s);

    edtName = new QLineEdit;
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(u"员工姓名"_s, edtName);
    pctmp->setTabText(0, u"教师课程表"_s);

    qryTmpA->setColumns({{u"BELCode"_s, u"员工编码"_s},
                         {u"BELName"_s, u"授课员工"_s},
                         {u"BSTName"_s, u"专业名称"_s},
                         {u"BSLCode"_s, u"课程编码"_s},
                         {u"BSLName"_s, u"课程名称"_s},
                         {u"BSCTime"_s, u"上课时间"_s},
                         {u"BSCRoom"_s, u"教室"_s},
                         {u"BSCEnd"_s, u"授完"_s}});
    footer()->setText(u"BELCode"_s, u"合计:"_s);
    footer()->setCount(u"BELName"_s);
}

void TformEServiceCompose::search()
{
    loadGrid(TimetableOps::teacherTimetable(periodStart(), periodEnd(), edtName->text().trimmed()));
}
