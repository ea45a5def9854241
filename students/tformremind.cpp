#include "tformremind.h"

#include "data/tformdbmain.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

using RemindOps::List;

struct Shape
{
    List list;
    QString caption;
    QList<GridColumn> columns;
    QString countedField; // the footer counts the rows under this column
    GridMask countMask;
    QString summedField; // and sums this one, if any
};

const QList<Shape> &shapes()
{
    static const GridColumn card{u"BMLCardNO"_s, u"学员号"_s};
    static const GridColumn name{u"BMLName"_s, u"学员姓名"_s};
    static const GridColumn phone{u"BMLPhoneCode"_s, u"联系电话"_s};
    static const GridColumn start{u"BSCTime"_s, u"上课时间"_s};
    static const GridColumn course{u"BSLName"_s, u"课程名称"_s};
    static const GridColumn room{u"BSCRoom"_s, u"上课教室"_s};
    static const QList<Shape> list{
        {List::FewLessons,
         u"课时不足"_s,
         {card, name, phone, {u"sumWS"_s, u"剩余课时"_s, GridMask::Integer}},
         u"BMLName"_s,
         GridMask::Persons,
         {}},
        {List::LowBalance,
         u"余额不足"_s,
         {card, name, phone, {u"BMLCash"_s, u"卡内余额"_s, GridMask::Yuan}},
         u"BMLName"_s,
         GridMask::Persons,
         {}},
        {List::Sessions,
         u"今日课程"_s,
         {start,
          {u"BSLCode"_s, u"课程编码"_s},
          course,
          room,
          {u"BELName"_s, u"授课教师"_s},
          {u"sumYY"_s, u"预约人数"_s, GridMask::Persons}},
         u"BSLName"_s,
         GridMask::Integer,
         u"sumYY"_s},
        {List::Birthdays,
         u"今日生日"_s,
         {card, name, {u"BMLSex"_s, u"性别"_s, GridMask::Centred}, {u"BMLBirthday"_s, u"出生日期"_s}, phone},
         u"BMLName"_s,
         GridMask::Persons,
         {}},
        {List::NotSignedIn,
         u"未签到"_s,
         {start, course, room, card, name, phone},
         u"BMLName"_s,
         GridMask::Persons,
         {}},
    };
    return list;
}

} // namespace

TformRemind::TformRemind(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formRemind"_s);
    setWindowTitle(u"今日提醒"_s);
    // The lists are of today as the clock has it; there is no period to choose.
    for (QWidget *w : QList<QWidget *>{lblBegin, dtBegin, lblEnd, dtEnd})
        w->hide();
    btnPrint->show();

    const QString names = u"ABCDE"_s;
    for (const Shape &s : shapes()) {
        GridModel *model = qryTmpA;
        FooterGrid *grid = footer();
        if (m_tabs.isEmpty()) {
            pctmp->setTabText(0, s.caption);
        } else {
            const QChar letter = names.at(m_tabs.size());
            model = new GridModel(this);
            model->setObjectName(u"qryTmp"_s + letter);
            grid = addGridTab(s.caption, named<QTableView>(u"dbgTmp"_s + letter), model);
        }
        model->setColumns(s.columns);
        grid->setText(s.columns.first().field, u"合计："_s);
        grid->setCount(s.countedField, s.countMask);
        if (!s.summedField.isEmpty())
            grid->setSum(s.summedField, GridMask::Persons);
        m_tabs.append({s.list, s.caption, model});
    }
}

void TformRemind::search()
{
    TformDbMain &db = dbMain();
    const RemindOps::Conditions c{IniRecord.RemindTimes, IniRecord.RemindCash, db.now()};
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &t = m_tabs.at(i);
        loadGrid(RemindOps::statement(t.list, c, db.dialect()), t.model);
        pctmp->setTabText(i, u"%1(%2)"_s.arg(t.caption).arg(t.model->rowCount()));
    }
    m_day = c.now.date();
    setExplanation(
        u"剩余课时不超过 %1 节、卡内余额低于 %2 元的学员；%3 的课程、生日和开课后未签到的学员"_s.arg(
            QString::number(c.lessons), c.balance.format(2), m_day.toString(u"yyyy-MM-dd"_s)));
}

QString TformRemind::title() const
{
    const int shown = pctmp->currentIndex();
    const QString name = shown >= 0 && shown < m_tabs.size() ? m_tabs.at(shown).caption : windowTitle();
    return u"%1 %2"_s.arg(name, m_day.toString(u"yyyy-MM-dd"_s));
}
