#include "tformmain.h"

#include "app/login.h"
#include "app/tformsyskey.h"
#include "app/tmailexit.h"
#include "data/tformdbmain.h"
#include "ui/photo.h"
#include "ui/prompt.h"
#include "ui/rights.h"
#include "ui/screenregistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Screen names of the functions that are not screens of their own.
const QString Backup = u"Backup"_s;
const QString Calculator = u"Calculator"_s;
const QString Lock = u"Lock"_s;
const QString Exit = u"Exit"_s;
const QString About = u"About"_s;
const QString Help = u"Help"_s;
// The day's reminders, opened after login when the settings ask for them.
const QString Remind = u"TformRemind"_s;
} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"岚溪艺术学校管理系统V4.0"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MDIClient"_s);
    QLinearGradient background(0, 0, 0, 1200);
    background.setColorAt(0, QColor(0xdd, 0xe7, 0xf4));
    background.setColorAt(1, QColor(0x9f, 0xb8, 0xda));
    m_mdi->setBackground(background);
    setCentralWidget(m_mdi);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    ScreenRegistry::setOpener(
        this, [this](const QString &screen, int page, std::optional<ScreenRegistry::Right> right,
                     const ScreenRegistry::Opened &then) { openFunction(screen, page, right, then); });
}

QAction *TFormMain::addItem(QMenu *menu, const QString &caption, const QString &screen, int page,
                            std::optional<ScreenRegistry::Right> right)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(u"mi"_s + screen + (page ? QString::number(page) : QString()));
    action->setData(screen);
    connect(action, &QAction::triggered, this, [=, this] { openFunction(screen, page, right); });
    return action;
}

void TFormMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);

    QMenu *m = bar->addMenu(u"系统维护(&S)"_s);
    addItem(m, u"系统参数设置(&P)"_s, u"TformSet"_s);
    addItem(m, u"备份数据库"_s, Backup);
    addItem(m, u"还原数据库"_s, u"TformDateBak"_s);
    addItem(m, u"初始化数据库"_s, u"InitDatabase"_s);
    addItem(m, u"清理数据库"_s, u"TformDateClear"_s);
    addItem(m, u"操作员管理"_s, u"TformOperator"_s);
    m->addSeparator();
    addItem(m, u"修改密码(&P)"_s, u"TformEditPass"_s);

    m = bar->addMenu(u"基本设置(&B)"_s);
    addItem(m, u"教师等级设置"_s, u"TformWorkType"_s);
    addItem(m, u"学员等级设置"_s, u"TformCardType"_s);
    addItem(m, u"供应商基本资料"_s, u"TformProviderList"_s);
    m->addSeparator();
    addItem(m, u"商品类型设置"_s, u"TformGoodsType"_s);
    addItem(m, u"商品资料设置"_s, u"TformGoodsList"_s);
    addItem(m, u"专业项目类型"_s, u"TformServiceType"_s);
    m->addSeparator();
    addItem(m, u"工资项目设置"_s, u"TformSalaryType"_s);

    m = bar->addMenu(u"学生管理(&M)"_s);
    addItem(m, u"新增学生卡(&N)"_s, u"TformMemberAdd"_s);
    addItem(m, u"学员卡充值"_s, u"TformMebChongZhi"_s);
    addItem(m, u"学员卡取款"_s, u"TformMebQuKuan"_s);
    m->addSeparator();
    addItem(m, u"学员卡密码获取"_s, u"TformMebPassWord"_s, 1);
    addItem(m, u"学员卡密码修改"_s, u"TformMebPassWord"_s, 2);
    addItem(m, u"学员卡挂矢"_s, u"TformMebPassWord"_s, 3);
    addItem(m, u"学员换\\补卡"_s, u"TformMebPassWord"_s, 4);
    addItem(m, u"学员信息"_s, u"TformMemberList"_s);
    addItem(m, u"学员课程表查询"_s, u"TformMCashServiceTime"_s);
    // The turnover query under the students' menu needs the students' query right, not its own.
    addItem(m, u"学员消费记录"_s, u"TformCashSearch"_s, 0, Rights::StudentQuery);
    addItem(m, u"学员卡充值\\取款记录"_s, u"TformMebFundSearch"_s);

    m = bar->addMenu(u"员工管理(&E)"_s);
    addItem(m, u"员工资料"_s, u"TformEmployeeList"_s);
    addItem(m, u"员工工资登记"_s, u"TformSalaryList"_s);
    addItem(m, u"员工月工资生成"_s, u"TformSalarySave"_s);
    m->addSeparator();
    addItem(m, u"教师课程表查询"_s, u"TformEServiceCompose"_s);
    addItem(m, u"员工提成记录"_s, u"TformERateSearch"_s);
    addItem(m, u"员工月工资记录"_s, u"TformSalarySearch"_s);

    m = bar->addMenu(u"库存管理(&S)"_s);
    addItem(m, u"商品进货入库"_s, u"TformGoodsIn"_s);
    addItem(m, u"商品消耗登记"_s, u"TformGoodsUse"_s);
    addItem(m, u"库存盘点"_s, u"TformGondsPD"_s);
    m->addSeparator();
    addItem(m, u"入库记录"_s, u"TformGoodsSearch"_s, 0);
    addItem(m, u"自消耗记录"_s, u"TformGoodsSearch"_s, 1);
    addItem(m, u"销售记录"_s, u"TformGoodsSearch"_s, 2);

    m = bar->addMenu(u"日常事务(&W)"_s);
    addItem(m, u"公共班课程资料"_s, u"TformServiceList"_s);
    addItem(m, u"小班课程资料"_s, u"TformServiceList2"_s);
    addItem(m, u"教师上课时间表(小班)"_s, u"TformEmployeeTime"_s);
    m->addSeparator();
    addItem(m, u"新增学员卡"_s, u"TformMemberAdd"_s);
    addItem(m, u"前台收银(&C)"_s, u"TformCash"_s);
    addItem(m, u"考勤登记(&D)"_s, u"TformDuty"_s);
    addItem(m, u"咨询服务(&Q)"_s, u"TformRefer"_s);
    m->addSeparator();
    addItem(m, u"学员退课"_s, u"TformCashReturn"_s);
    addItem(m, u"日常费用"_s, u"TformRunningExpenses"_s);
    addItem(m, u"系统锁定"_s, Lock);
    addItem(m, u"退出(&X)"_s, Exit);

    m = bar->addMenu(u"统计分析(&Q)"_s);
    addItem(m, u"营业额查询"_s, u"TformCashSearch"_s);
    addItem(m, u"营业销售排行统计"_s, u"TformCashStat"_s);
    m->addSeparator();
    addItem(m, u"学员消费排行统计"_s, u"TformMebCashStat"_s);
    addItem(m, u"学员上课考勤统计"_s, u"TformDutyStatM"_s);
    addItem(m, u"学员课节退费统计"_s, u"TformMemberTuiFei"_s);
    addItem(m, u"学员上课情况分析"_s, u"TformMebServiceStat"_s);
    m->addSeparator();
    addItem(m, u"员工考勤罚款统计"_s, u"TformDutyStat"_s);
    addItem(m, u"课节取消统计"_s, u"TformDutyTingKe"_s);
    m->addSeparator();
    addItem(m, u"利润分析"_s, u"TformSumStat"_s);

    m = bar->addMenu(u"帮助(&H)"_s);
    addItem(m, u"今日提醒"_s, Remind);
    m->addSeparator();
    addItem(m, u"关于我们(&A)"_s, About);
    addItem(m, u"帮助主题(&T)"_s, Help);
}

void TFormMain::buildToolBar()
{
    m_toolBar = addToolBar(u"工具栏"_s);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    struct Button
    {
        const char *name;
        QString caption;
        QString screen;
        QStyle::StandardPixmap icon;
    };
    const QList<Button> buttons{
        {"ToolButton1", u" 学员登记 "_s, u"TformMemberAdd"_s, QStyle::SP_FileDialogNewFolder},
        {"ToolButton2", u"学员充值"_s, u"TformMebChongZhi"_s, QStyle::SP_ArrowUp},
        {"ToolButton3", u"计算器"_s, Calculator, QStyle::SP_ComputerIcon},
        {"ToolButton4", u"商品入库"_s, u"TformGoodsIn"_s, QStyle::SP_DriveHDIcon},
        {"ToolButton5", u"前台收银"_s, u"TformCash"_s, QStyle::SP_DialogApplyButton},
        {"ToolButton7", u"考勤登记"_s, u"TformDuty"_s, QStyle::SP_FileDialogDetailedView},
        {"ToolButton8", u"咨询服务"_s, u"TformRefer"_s, QStyle::SP_MessageBoxQuestion},
        {"ToolButton10", u"系统锁定"_s, Lock, QStyle::SP_BrowserStop},
        {"ToolButton11", u"退出"_s, Exit, QStyle::SP_DialogCloseButton},
    };
    const QSize iconSize = m_toolBar->iconSize();
    int index = 0;
    for (const Button &b : buttons) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(QLatin1StringView(b.name));
        button->setText(b.caption);
        // The style's icons come in different sizes and are not enlarged by themselves; one size keeps
        // the captions on one line.
        QPixmap pixmap = style()->standardIcon(b.icon).pixmap(iconSize);
        if (pixmap.size() != iconSize)
            pixmap = pixmap.scaled(iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        button->setIcon(QIcon(pixmap));
        button->setIconSize(iconSize);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        const QString screen = b.screen;
        connect(button, &QToolButton::clicked, this, [=, this] { openFunction(screen); });
        m_toolBar->addWidget(button);
        ++index;
        if (index == 4 || index == 7)
            m_toolBar->addSeparator();
    }
}

void TFormMain::buildStatusBar()
{
    stbMainForm = statusBar();
    stbMainForm->setObjectName(u"stbMainForm"_s);
    m_clockPanel = new QLabel(this);
    m_clockPanel->setObjectName(u"stbPanel0"_s);
    m_clockPanel->setAlignment(Qt::AlignCenter);
    m_clockPanel->setMinimumWidth(260);
    m_operatorPanel = new QLabel(this);
    m_operatorPanel->setObjectName(u"stbPanel1"_s);
    m_operatorPanel->setMinimumWidth(200);
    auto *support = new QLabel(u"技术支持：学校信息中心"_s, this);
    support->setObjectName(u"stbPanel2"_s);
    support->setAlignment(Qt::AlignCenter);
    stbMainForm->addWidget(m_clockPanel);
    stbMainForm->addWidget(m_operatorPanel);
    stbMainForm->addWidget(support, 1);
    tmAtStatusBar = new QTimer(this);
    tmAtStatusBar->setObjectName(u"tmAtStatusBar"_s);
    tmAtStatusBar->setInterval(1000);
    connect(tmAtStatusBar, &QTimer::timeout, this, &TFormMain::tmAtStatusBarTimer);
    tmAtStatusBar->start();
    tmAtStatusBarTimer();
}

void TFormMain::tmAtStatusBarTimer()
{
    const QDateTime now = m_db ? m_db->now() : QDateTime::currentDateTime();
    m_clockPanel->setText(u" 现在时间为: "_s + now.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    m_operatorPanel->setText(u" 当前操作员："_s + CurOperator.Name);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_photoPath = Photo::defaultPath();
    setWindowTitle(IniRecord.UnitName + u"管理系统"_s);
    if (m_db) {
        Prompt::run(this, [&] { LoadOperatorRights(*m_db, CurOperator); });
        // Once the main window stands: the reminders open inside it.
        if (IniRecord.Remind != 0)
            QMetaObject::invokeMethod(
                this, [this] { openFunction(Remind); }, Qt::QueuedConnection);
    }
    tmAtStatusBarTimer();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // Only the exit dialog ends the program.
    event->ignore();
    exitProgram();
}

QWidget *TFormMain::singleScreen(const QString &screen) const
{
    return m_singles.value(screen).data();
}

void TFormMain::openFunction(const QString &screen, int page, std::optional<ScreenRegistry::Right> right,
                             const ScreenRegistry::Opened &then)
{
    if (screen == Backup)
        return backupDatabase();
    if (screen == Calculator)
        return startCalculator();
    if (screen == Lock)
        return lockSystem();
    if (screen == Exit)
        return exitProgram();
    if (screen == About)
        return showAbout();
    const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
    if (!entry)
        return; // arrives with its subsystem
    if (!ScreenRegistry::allowed(this, right.value_or(entry->right)))
        return;
    switch (entry->opening) {
    case ScreenRegistry::Opening::Action:
        entry->create(this, page);
        break;
    case ScreenRegistry::Opening::Modal: {
        // A dialog that deletes itself on close is gone once exec() returns; delete only what is left.
        QPointer<QWidget> w = entry->create(this, page);
        if (w && then)
            then(w);
        if (auto *dialog = qobject_cast<QDialog *>(w.data()))
            dialog->exec();
        delete w.data();
        break;
    }
    case ScreenRegistry::Opening::Single: {
        if (QWidget *open = singleScreen(screen)) {
            if (entry->reopen)
                entry->reopen(open, page);
            if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget()))
                m_mdi->setActiveSubWindow(sub);
            open->raise();
            open->activateWindow();
            if (then)
                then(open);
            return;
        }
        QWidget *w = entry->create(this, page);
        if (!w)
            return;
        if (then)
            then(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Without the system menu hint a maximised window puts no icon at the left of the menu bar;
        // its buttons stay at the right.
        QMdiSubWindow *sub = m_mdi->addSubWindow(
            w, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_singles.insert(screen, w);
        if (entry->place) {
            const int clientHeight = height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
            sub->setGeometry(entry->place(sub->sizeHint(), clientHeight));
            sub->show();
        } else {
            sub->showMaximized();
        }
        break;
    }
    }
}

void TFormMain::exitProgram()
{
    TMailExit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TMailExit::leave(
        dialog.choice(), [this] { backupDatabase(); }, m_db);
}

void TFormMain::backupDatabase()
{
    if (!HasRight(this, Rights::Backup))
        return;
    if (const ScreenRegistry::Entry *entry = ScreenRegistry::find(Backup))
        entry->create(this, 0);
}

void TFormMain::lockSystem()
{
    setEnabled(false);
    {
        TformSyskey lock(m_db, this);
        lock.exec();
    }
    setEnabled(true);
}

void TFormMain::startCalculator()
{
    static const QStringList calculators{u"gnome-calculator"_s, u"kcalc"_s,         u"galculator"_s,
                                         u"mate-calc"_s,        u"qalculate-gtk"_s, u"xcalc"_s};
    for (const QString &name : calculators) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    Prompt::warning(this, SystemCaption, u"没有找到计算器程序（%1）。"_s.arg(calculators.join(u"、"_s)));
}

void TFormMain::showAbout()
{
    Prompt::information(this, u"关于我们"_s,
                        u"岚溪艺术学校管理系统V4.0\n\n学员与学员卡、前台收银、课程与排课、考勤、员工与工资、"
                        u"库存与费用、统计分析。\n\n技术支持：学校信息中心"_s);
}
