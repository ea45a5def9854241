#include "tformmemberlist.h"

#include "core/changenotifier.h"
#include "data/textlimit.h"
#include "frontdesk/tformcashsearch.h"
#include "students/memberops.h"
#include "students/tformmebczlog.h"
#include "students/tformmemberedit.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/rights.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformMemberList::TformMemberList(QWidget *parent) : TformInheritSearch(parent)
{
    setObjectName(u"formMemberList"_s);
    setWindowTitle(u"学生信息"_s);
    // Students are found by card, name and state, not by a period.
    for (QWidget *w : {static_cast<QWidget *>(lblBegin), static_cast<QWidget *>(dtBegin),
                       static_cast<QWidget *>(lblEnd), static_cast<QWidget *>(dtEnd)})
        w->hide();
    edtCode = named<QLineEdit>(u"edtCode"_s);
    edtCode->setMaxLength(TextLimit::Code);
    edtName = named<QLineEdit>(u"edtName"_s);
    edtName->setMaxLength(TextLimit::Name);
    cbbState = named<QComboBox>(u"cbbState"_s);
    cbbState->addItem(u"所有"_s, static_cast<int>(MemberOps::State::All));
    cbbState->addItem(u"启用"_s, static_cast<int>(MemberOps::State::Enabled));
    cbbState->addItem(u"停用"_s, static_cast<int>(MemberOps::State::Disabled));
    addCondition(u"学生卡号"_s, edtCode);
    addCondition(u"姓名"_s, edtName);
    addCondition(u"状态"_s, cbbState);
    Button1 = namedButton(u"Button1"_s, u"刷新(&R)"_s, gbUserFile);
    addCondition(QString(), Button1);
    btnPrint->show();
    pctmp->setTabText(0, u"会员信息"_s);
    setExplanation(u"双击查看基本信息"_s);

    qryTmpA->setColumns({{u"BMLCardNO"_s, u"卡号"_s},
                         {u"BMLName"_s, u"姓名"_s},
                         {u"BCTName"_s, u"卡类型"_s},
                         {u"BMLSex"_s, u"性别"_s},
                         {u"BMLCash"_s, u"卡内余额"_s, GridMask::Fixed2},
                         {u"BMLUse"_s, u"启用"_s, GridMask::Check},
                         {u"BMLBirthday"_s, u"生日"_s},
                         {u"BMLBeginDate"_s, u"登记时间"_s},
                         {u"BMLEndDate"_s, u"末次消费时间"_s},
                         {u"BMLAddress"_s, u"联系地址"_s},
                         {u"BMLPhoneCode"_s, u"联系电话"_s},
                         {u"BMLIDCard"_s, u"证件号"_s},
                         {u"BMLTimes"_s, u"消费次数"_s},
                         {u"BMLMemo"_s, u"备注"_s}});
    footer()->setText(u"BMLCardNO"_s, u"合计："_s);
    footer()->setCount(u"BMLName"_s, GridMask::Persons);
    footer()->setSum(u"BMLCash"_s, GridMask::Fixed2);

    auto *buttons = new QWidget;
    buttons->setObjectName(u"pnlButtons"_s);
    btnEdit = namedButton(u"btnEdit"_s, u"基本信息"_s, buttons);
    Button2 = namedButton(u"Button2"_s, u"充值记录"_s, buttons);
    Button3 = namedButton(u"Button3"_s, u"消费记录"_s, buttons);
    btnUse = namedButton(u"btnUse"_s, u"停   用"_s, buttons);
    auto *column = new QVBoxLayout(buttons);
    for (QPushButton *b : {btnEdit, Button2, Button3, btnUse})
        column->addWidget(b);
    column->addStretch(1);
    buttons->setMaximumWidth(120);
    placeBeside(footer(), buttons, Qt::Horizontal);

    connect(Button1, &QPushButton::clicked, this, &TformMemberList::refresh);
    // A balance changed in another window of the program (a recharge, a sale) shows here at once.
    connect(&ChangeNotifier::instance(), &ChangeNotifier::cardChanged, this, &TformMemberList::refresh);
    connect(btnEdit, &QPushButton::clicked, this, &TformMemberList::btnEditClick);
    connect(dbgTmpA, &QTableView::doubleClicked, this, &TformMemberList::btnEditClick);
    connect(Button2, &QPushButton::clicked, this, &TformMemberList::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TformMemberList::Button3Click);
    connect(btnUse, &QPushButton::clicked, this, &TformMemberList::btnUseClick);
    connect(dbgTmpA->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TformMemberList::followRow);
    connect(qryTmpA, &QAbstractItemModel::modelReset, this, &TformMemberList::followRow);
    followRow();
}

QString TformMemberList::templateName() const
{
    return u"MemberList.rls"_s;
}

QString TformMemberList::title() const
{
    return u"会 员 信 息"_s;
}

void TformMemberList::search()
{
    m_statement = MemberOps::list(edtCode->text().trimmed(), edtName->text().trimmed(),
                                  static_cast<MemberOps::State>(cbbState->currentData().toInt()));
    loadGrid(m_statement);
    if (qryTmpA->rowCount() > 0)
        dbgTmpA->setCurrentIndex(qryTmpA->index(0, 0));
}

void TformMemberList::refresh()
{
    if (m_statement.sql.isEmpty())
        return;
    const qint64 before = currentStudent();
    Prompt::run(this, [&] { loadGrid(m_statement); });
    const int row = before ? qryTmpA->findRow(u"BMLNO"_s, before) : -1;
    if (qryTmpA->rowCount() > 0)
        dbgTmpA->setCurrentIndex(qryTmpA->index(row >= 0 ? row : 0, 0));
}

qint64 TformMemberList::currentStudent() const
{
    const QModelIndex i = dbgTmpA->currentIndex();
    return i.isValid() ? qryTmpA->value(i.row(), u"BMLNO"_s).toLongLong() : 0;
}

QString TformMemberList::currentCard() const
{
    const QModelIndex i = dbgTmpA->currentIndex();
    return i.isValid() ? qryTmpA->value(i.row(), u"BMLCardNO"_s).toString() : QString();
}

void TformMemberList::followRow()
{
    const QModelIndex i = dbgTmpA->currentIndex();
    const bool any = i.isValid();
    for (QPushButton *b : {btnEdit, Button2, Button3, btnUse})
        b->setEnabled(any);
    const bool enabled = any && qryTmpA->value(i.row(), u"BMLUse"_s).toInt() == 1;
    btnUse->setText(!any || enabled ? u"停   用"_s : u"启   用"_s);
}

void TformMemberList::btnEditClick()
{
    const qint64 student = currentStudent();
    if (student == 0)
        return;
    TformMemberEdit edit(student, this);
    edit.exec();
    refresh();
}

void TformMemberList::Button2Click()
{
    const QString card = currentCard();
    if (card.isEmpty())
        return;
    TformMebCZLog::openForCard(card);
}

void TformMemberList::Button3Click()
{
    const QString card = currentCard();
    if (!card.isEmpty())
        TformCashSearch::openForCard(card);
}

void TformMemberList::btnUseClick()
{
    const QModelIndex i = dbgTmpA->currentIndex();
    if (!i.isValid() || !HasRight(this, Rights::StudentEdit))
        return;
    const bool enabled = qryTmpA->value(i.row(), u"BMLUse"_s).toInt() == 1;
    const std::optional<Outcome> done =
        Prompt::run(this, [&] { return MemberOps::switchUse(dbMain(), currentStudent(), enabled); });
    if (!done)
        return;
    refresh();
    if (done->done)
        Prompt::warning(this, SystemCaption, MemberOps::TextSwitched);
}
