#include "tformmebservicestat.h"

#include "data/textlimit.h"
#include "students/accountops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TformMebServiceStat::TformMebServiceStat(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formMebServiceStat"_s);
    setWindowTitle(u"学员上课情况分析"_s);

    // Either date counts only while its box is ticked; the boxes take the labels' places.
    chkBegin = named<QCheckBox>(u"chkBegin"_s, gbUserFile);
    chkBegin->setText(lblBegin->text());
    chkEnd = named<QCheckBox>(u"chkEnd"_s, gbUserFile);
    chkEnd->setText(lblEnd->text());
    delete gbUserFile->layout()->replaceWidget(lblBegin, chkBegin);
    delete gbUserFile->layout()->replaceWidget(lblEnd, chkEnd);
    lblBegin->hide();
    lblEnd->hide();

    edtName = named<QLineEdit>(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(u"学员姓名:"_s, edtName);
    chk1 = named<QCheckBox>(u"chk1"_s);
    chk1->setText(u"未完课程"_s);
    chk1->setChecked(true);
    addCondition({}, chk1);

    pctmp->setTabText(0, u"上课情况"_s);
    qryTmpA->setColumns({{u"BMLCardNO"_s, u"学员号"_s},
                         {u"BMLName"_s, u"学员姓名"_s},
                         {u"BSLName"_s, u"课程名称"_s},
                         {u"sumZC"_s, u"正常上课"_s},
                         {u"sumCD"_s, u"迟到节数"_s},
                         {u"sumQJ"_s, u"请假节数"_s},
                         {u"sumKK"_s, u"旷课节数"_s},
                         {u"sumTK"_s, u"退课节数"_s},
                         {u"sumWS"_s, u"未上节数"_s}});
    footer()->setText(u"BMLCardNO"_s, u"合计："_s);
    footer()->setCount(u"BMLName"_s, GridMask::Persons);
}

void TformMebServiceStat::search()
{
    AccountOps::LessonConditions c;
    c.name = edtName->text().trimmed();
    if (chkBegin->isChecked())
        c.first = periodStart();
    if (chkEnd->isChecked())
        c.before = periodEnd();
    c.unfinished = chk1->isChecked();
    loadGrid(AccountOps::lessonAnalysis(c, dbMain().dialect()));
}
