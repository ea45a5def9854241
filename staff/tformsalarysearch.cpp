#include "tformsalarysearch.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "staff/salaryops.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TformSalarySearch::TformSalarySearch(QWidget *parent) : TformInheritSearch(parent), m_month(nullptr)
{
    setObjectName(u"formSalarySearch"_s);
    setWindowTitle(u"员工工资"_s);
    // Salaries are chosen by year and month, not by a date range.
    for (QWidget *w : {static_cast<QWidget *>(lblBegin), static_cast<QWidget *>(dtBegin),
                       static_cast<QWidget *>(lblEnd), static_cast<QWidget *>(dtEnd)})
        w->hide();

    edtName = new QLineEdit;
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    addCondition(u"员工姓名:"_s, edtName);
    addCondition(u"年:"_s, m_month.cbbYear);
    addCondition(u"月:"_s, m_month.cbbMonth);
    pctmp->setTabText(0, u"工资记录"_s);

    qryTmpA->setColumns({{u"BELCode"_s, u"员工工号"_s},
                         {u"BELName"_s, u"员工姓名"_s},
                         {u"CSSYear"_s, u"年份"_s},
                         {u"CSSMonth"_s, u"月份"_s},
                         {u"CSSBasic"_s, u"基本工资"_s, GridMask::Fixed2},
                         {u"CSSRateGoods"_s, u"销售提成"_s, GridMask::Fixed2},
                         {u"CSSRateService"_s, u"授课提成"_s, GridMask::Fixed2},
                         {u"CSSAmerce"_s, u"考勤罚款"_s, GridMask::Fixed2},
                         {u"CSSOther"_s, u"其它工资"_s, GridMask::Fixed2},
                         {u"CSSSum"_s, u"工资总额"_s, GridMask::Fixed2}});
    footer()->setText(u"BELCode"_s, u"合计:"_s);
    footer()->setCount(u"BELName"_s, GridMask::Persons);
    for (const QString &money :
         {u"CSSBasic"_s, u"CSSRateGoods"_s, u"CSSRateService"_s, u"CSSAmerce"_s, u"CSSOther"_s, u"CSSSum"_s})
        footer()->setSum(money, GridMask::Fixed2);
}

void TformSalarySearch::showEvent(QShowEvent *event)
{
    if (!m_filled) {
        m_filled = true;
        // Opens on the month before, normally: the one 30 days back.
        const TformDbMain *db = TformDbMain::instance();
        const QDate today = db ? db->today() : QDate::currentDate();
        m_month.fill(today, today.addDays(-30));
    }
    TformInheritSearch::showEvent(event);
}

void TformSalarySearch::search()
{
    loadGrid(SalaryOps::monthlySalaries(edtName->text().trimmed(), m_month.cbbYear->currentText(),
                                        m_month.cbbMonth->currentText()));
}
