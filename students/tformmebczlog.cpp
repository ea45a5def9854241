#include "tformmebczlog.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "students/accountops.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/screenregistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformMebCZLog::TformMebCZLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formMebCZLog"_s);
    setWindowTitle(u"学员卡充值记录"_s);

    GroupBox1 = named<QGroupBox>(u"GroupBox1"_s, this);
    GroupBox1->setTitle(u"查询条件"_s);
    dtBegin = namedDate(u"dtBegin"_s, GroupBox1);
    dtEnd = namedDate(u"dtEnd"_s, GroupBox1);
    edtCardNo = named<QLineEdit>(u"edtCardNo"_s, GroupBox1);
    edtCardNo->setMaxLength(TextLimit::Code);
    Search = namedButton(u"Search"_s, u"查询(&S)"_s, GroupBox1);
    Button1 = namedButton(u"Button1"_s, u"返 回"_s, GroupBox1);
    auto *conditions = new QHBoxLayout(GroupBox1);
    conditions->addWidget(new QLabel(u"时间"_s, GroupBox1));
    conditions->addWidget(dtBegin);
    conditions->addWidget(new QLabel(u"至"_s, GroupBox1));
    conditions->addWidget(dtEnd);
    conditions->addWidget(new QLabel(u"卡号"_s, GroupBox1));
    conditions->addWidget(edtCardNo);
    conditions->addStretch(1);
    conditions->addWidget(Search);
    conditions->addWidget(Button1);

    GroupBox2 = named<QGroupBox>(u"GroupBox2"_s, this);
    GroupBox2->setTitle(u"学员信息列表"_s);
    DBGrid1 = named<QTableView>(u"DBGrid1"_s, GroupBox2);
    GridLook::apply(DBGrid1);
    qryTmp = new GridModel(this);
    qryTmp->setObjectName(u"qryTmp"_s);
    qryTmp->setColumns({{u"BMLCardNO"_s, u"学员卡"_s},
                        {u"BMLName"_s, u"姓名"_s},
                        {u"CMFCash"_s, u"存入金额"_s, GridMask::Fixed2},
                        {u"CMFType"_s, u"存入方式"_s},
                        {u"CMFDate"_s, u"日期"_s},
                        {u"CMFOPName"_s, u"操作员"_s},
                        {u"CMFMemo"_s, u"备注"_s}});
    DBGrid1->setModel(qryTmp);
    auto *list = new QVBoxLayout(GroupBox2);
    list->addWidget(DBGrid1);

    StatusBar1 = named<QStatusBar>(u"StatusBar1"_s, this);
    StatusBar1->setSizeGripEnabled(false);
    m_count = named<QLabel>(u"StatusBar1Panel1"_s, StatusBar1);
    m_total = named<QLabel>(u"StatusBar1Panel2"_s, StatusBar1);
    StatusBar1->addWidget(m_count);
    StatusBar1->addWidget(m_total, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    layout->addWidget(StatusBar1);
    resize(760, 420);

    connect(Search, &QPushButton::clicked, this, [this] { Prompt::run(this, [this] { search(); }); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TformMebCZLog::setCard(const QString &card)
{
    edtCardNo->setText(card);
}

void TformMebCZLog::openForCard(const QString &card)
{
    ScreenRegistry::open(QString::fromLatin1(staticMetaObject.className()), 0, [card](QWidget *screen) {
        if (auto *s = qobject_cast<TformMebCZLog *>(screen))
            s->setCard(card);
    });
}

void TformMebCZLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    const TformDbMain *db = TformDbMain::instance();
    const QDate today = db ? db->today() : QDate::currentDate();
    dtBegin->setDate(today);
    dtEnd->setDate(today);
    Prompt::run(this, [this] { search(); });
}

void TformMebCZLog::search()
{
    TformDbMain *db = TformDbMain::instance();
    if (!db)
        return;
    const SqlStatement st =
        AccountOps::cardJournal(edtCardNo->text().trimmed(), dtBegin->date(), dtEnd->date().addDays(1));
    qryTmp->load(*db, st.sql, st.params);
    const AccountOps::JournalTotal total = AccountOps::journalTotal(qryTmp->rows());
    m_count->setText(u" 共有记录:"_s + QString::number(total.rows));
    m_total->setText(u" 共存金额:"_s + AccountOps::journalTotalText(total));
}
