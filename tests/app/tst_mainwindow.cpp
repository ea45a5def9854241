#include "app/screens.h"
#include "app/tformmain.h"
#include "app/tformsyskey.h"
#include "core/rights.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/rights.h"
#include "ui/screenregistry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { CurOperator = TOperator(); }
    void cleanup() { noWindowLeft(); }

    void rightsStrings_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("granted");
        QTest::newRow("101 grants 1") << u"101"_s << 1 << true;
        QTest::newRow("101 denies 2") << u"101"_s << 2 << false;
        QTest::newRow("101 grants 3") << u"101"_s << 3 << true;
        QTest::newRow("101 denies 4: shorter string") << u"101"_s << 4 << false;
        QTest::newRow("empty denies") << QString() << 1 << false;
        QTest::newRow("position 0") << u"111"_s << 0 << false;
        QTest::newRow("other character") << u"1x1"_s << 2 << false;
    }
    void rightsStrings()
    {
        QFETCH(QString, rights);
        QFETCH(int, position);
        QFETCH(bool, granted);
        QCOMPARE(rightGranted(rights, position), granted);
        CurOperator.Rights[3] = rights;
        ScriptedPrompts prompts;
        QCOMPARE(HasRight(nullptr, {'D', position}), granted);
        QCOMPARE(prompts.shown().size(), granted ? 0 : 1);
        if (!granted) {
            QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
            QCOMPARE(prompts.shown().first().text, u"对不起，您没有此权限。  "_s);
        }
    }

    // An operator without rights is refused every item whose function is there and needs one, but keeps
    // the free ones. A screen's right is the one it is registered with.
    void emptyRightsRefuseEveryRightedItem()
    {
        TestDb t(u"sqlite"_s);
        t.db().exec(
            u"insert into BOperator (BOPName, BOPPass, BOPUsed, BOPRightA) values ('n', '', 1, '')"_s);
        CurOperator.Name = u"n"_s;
        registerAllScreens();
        TFormMain main;
        main.setDbMain(&t.db());
        main.show();
        QVERIFY(CurOperator.No > 1);
        int opened = 0;
        ScreenRegistry::add(u"TformEditPass"_s, {ScreenRegistry::Opening::Action,
                                                 {},
                                                 [&](QWidget *, int) {
                                                     ++opened;
                                                     return nullptr;
                                                 },
                                                 {}});
        ScriptedPrompts prompts;
        const QStringList free{u"修改密码(&P)"_s, u"系统锁定"_s,     u"退出(&X)"_s,
                               u"今日提醒"_s,     u"关于我们(&A)"_s, u"帮助主题(&T)"_s};
        QStringList refused;
        for (QAction *a : main.menuBar()->findChildren<QAction *>()) {
            if (a->isSeparator() || a->menu() || a->text().isEmpty() || free.contains(a->text()))
                continue;
            const QString function = a->data().toString();
            // The backup is no screen; a screen that has not arrived yet opens nothing and says nothing.
            const bool there = function == u"Backup"_s || ScreenRegistry::find(function);
            prompts.clear();
            a->trigger();
            QCOMPARE(prompts.texts(), there ? QStringList{u"对不起，您没有此权限。  "_s} : QStringList());
            if (there)
                refused << a->text();
        }
        // Every registered screen under the menus, both items of the one under two menus, all four
        // of the one with four pages and the three of the goods records.
        // Kept as written, one menu to a line in menu order, so that a menu's new items change only its line.
        // clang-format off
        QCOMPARE(refused, (QStringList{
            u"系统参数设置(&P)"_s, u"备份数据库"_s, u"还原数据库"_s, u"初始化数据库"_s, u"清理数据库"_s, u"操作员管理"_s,
            u"教师等级设置"_s, u"学员等级设置"_s, u"供应商基本资料"_s, u"商品类型设置"_s, u"商品资料设置"_s, u"专业项目类型"_s, u"工资项目设置"_s,
            u"新增学生卡(&N)"_s, u"学员卡充值"_s, u"学员卡取款"_s, u"学员卡密码获取"_s, u"学员卡密码修改"_s, u"学员卡挂矢"_s, u"学员换\\补卡"_s, u"学员信息"_s, u"学员课程表查询"_s, u"学员消费记录"_s, u"学员卡充值\\取款记录"_s,
            u"员工资料"_s, u"员工工资登记"_s, u"员工月工资生成"_s, u"教师课程表查询"_s, u"员工提成记录"_s, u"员工月工资记录"_s,
            u"商品进货入库"_s, u"商品消耗登记"_s, u"库存盘点"_s, u"入库记录"_s, u"自消耗记录"_s, u"销售记录"_s,
            u"公共班课程资料"_s, u"小班课程资料"_s, u"教师上课时间表(小班)"_s, u"新增学员卡"_s, u"前台收银(&C)"_s, u"考勤登记(&D)"_s, u"咨询服务(&Q)"_s, u"学员退课"_s, u"日常费用"_s,
            u"营业额查询"_s, u"营业销售排行统计"_s, u"学员消费排行统计"_s, u"学员上课考勤统计"_s, u"学员课节退费统计"_s, u"学员上课情况分析"_s, u"员工考勤罚款统计"_s, u"课节取消统计"_s, u"利润分析"_s}));
        // clang-format on
        prompts.clear();
        captioned(&main, u"修改密码(&P)"_s)->trigger();
        QCOMPARE(opened, 1);
        captioned(&main, u"关于我们(&A)"_s)->trigger();
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().caption, u"关于我们"_s);
        // The day's reminders open for whoever logged in.
        prompts.clear();
        captioned(&main, u"今日提醒"_s)->trigger();
        QVERIFY(main.singleScreen(u"TformRemind"_s));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u" | "_s)));
        ScreenRegistry::remove(u"TformEditPass"_s);
    }

    // A screen opened from the main menu, the main toolbar and the cashier's toolbar needs the one right
    // it is registered with everywhere: each attempt without it is refused once and opens nothing.
    void sharedScreenRefusedEverywhere_data()
    {
        QTest::addColumn<int>("position"); // in group D
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("toolButton");
        QTest::addColumn<QString>("cashierAction");
        QTest::newRow("registration") << 1 << u"新增学生卡(&N)"_s << u"ToolButton1"_s << u"tbMemberAdd"_s;
        QTest::newRow("recharge") << 2 << u"学员卡充值"_s << u"ToolButton2"_s << u"tbChongZhi"_s;
    }
    void sharedScreenRefusedEverywhere()
    {
        QFETCH(int, position);
        QFETCH(QString, menuItem);
        QFETCH(QString, toolButton);
        QFETCH(QString, cashierAction);
        TestDb t(u"sqlite"_s);
        registerAllScreens();
        CurOperator.Rights.fill(u"1111111111"_s);
        CurOperator.Rights[3][position - 1] = u'0';
        ScriptedPrompts prompts;
        // Whatever opens despite the refusal is noted and closed, so that the test ends.
        QStringList opened;
        QTimer guard;
        connect(&guard, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened << w->objectName();
                w->close();
            }
        });
        guard.start(20);
        TFormMain main;
        main.setDbMain(&t.db());
        main.show();
        std::unique_ptr<QWidget> cash(ScreenRegistry::find(u"TformCash"_s)->create(nullptr, 0));
        cash->show();
        const QStringList refusal{u"对不起，您没有此权限。  "_s};

        captioned(&main, menuItem)->trigger();
        QCOMPARE(prompts.texts(), refusal);
        prompts.clear();
        main.findChild<QToolButton *>(toolButton)->click();
        QCOMPARE(prompts.texts(), refusal);
        prompts.clear();
        cash->findChild<QAction *>(cashierAction)->trigger();
        QCOMPARE(prompts.texts(), refusal);
        QCOMPARE(opened, QStringList());
        cash->close();
    }

    void captionToolbarAndStatusBar()
    {
        TestDb t(u"sqlite"_s);
        t.db().LoadIniRecord();
        CurOperator.Name = u"admin"_s;
        TFormMain main;
        main.setDbMain(&t.db());
        fixClock(t.db(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)));
        QCOMPARE(main.windowTitle(), u"岚溪艺术学校管理系统V4.0"_s);
        main.show();
        QCOMPARE(main.windowTitle(), u"岚溪艺术学校管理系统"_s); // school name + 管理系统
        QCOMPARE(CurOperator.No, 1);
        QVERIFY(main.photoPath().endsWith(u"/wu.jpg"_s));

        auto *bar = child<QToolBar>(main, u"ToolBar1"_s);
        QStringList layout;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                layout << u"|"_s;
            else if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                layout << b->objectName() + u'=' + b->text();
        }
        QCOMPARE(layout,
                 (QStringList{u"ToolButton1= 学员登记 "_s, u"ToolButton2=学员充值"_s, u"ToolButton3=计算器"_s,
                              u"ToolButton4=商品入库"_s, u"|"_s, u"ToolButton5=前台收银"_s,
                              u"ToolButton7=考勤登记"_s, u"ToolButton8=咨询服务"_s, u"|"_s,
                              u"ToolButton10=系统锁定"_s, u"ToolButton11=退出"_s}));
        // Every icon the same size, drawn to that size, so the captions line up.
        for (QToolButton *b : bar->findChildren<QToolButton *>()) {
            if (b->objectName().isEmpty() || !b->objectName().startsWith(u"ToolButton"_s))
                continue;
            QCOMPARE(b->iconSize(), bar->iconSize());
            QCOMPARE(b->icon().actualSize(bar->iconSize()), bar->iconSize());
            QCOMPARE(b->sizeHint().height(), child<QToolButton>(main, u"ToolButton1"_s)->sizeHint().height());
        }
        QStringList menus;
        for (QAction *a : main.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus,
                 (QStringList{u"系统维护(&S)"_s, u"基本设置(&B)"_s, u"学生管理(&M)"_s, u"员工管理(&E)"_s,
                              u"库存管理(&S)"_s, u"日常事务(&W)"_s, u"统计分析(&Q)"_s, u"帮助(&H)"_s}));

        QCOMPARE(child<QLabel>(main, u"stbPanel0"_s)->text(), u" 现在时间为: 2024-03-05 14:07:33"_s);
        QCOMPARE(child<QLabel>(main, u"stbPanel1"_s)->text(), u" 当前操作员：admin"_s);
    }

    // A query screen exists once: asked for again it comes forward with its conditions unchanged.
    void singleScreenBroughtForward()
    {
        CurOperator.Rights.fill(u"1111111111"_s);
        int created = 0;
        QList<int> reopenedPages;
        ScreenRegistry::add(u"TformGoodsSearch"_s, {ScreenRegistry::Opening::Single,
                                                    {},
                                                    [&](QWidget *, int) {
                                                        ++created;
                                                        auto *w = new QLineEdit;
                                                        w->setObjectName(u"condition"_s);
                                                        return w;
                                                    },
                                                    [&](QWidget *, int page) { reopenedPages << page; }});
        TFormMain main;
        main.show();
        captioned(&main, u"入库记录"_s)->trigger();
        auto *first = qobject_cast<QLineEdit *>(main.singleScreen(u"TformGoodsSearch"_s));
        QVERIFY(first);
        first->setText(u"2024-03-01"_s);
        main.openFunction(u"NoSuchScreen"_s); // another screen, unregistered: nothing
        captioned(&main, u"销售记录"_s)->trigger();
        QCOMPARE(created, 1);
        QCOMPARE(main.singleScreen(u"TformGoodsSearch"_s), first);
        QCOMPARE(first->text(), u"2024-03-01"_s);
        QCOMPARE(reopenedPages, QList<int>{2});
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), first);

        main.mdiArea()->activeSubWindow()->close();
        QTRY_VERIFY(!main.singleScreen(u"TformGoodsSearch"_s));
        captioned(&main, u"入库记录"_s)->trigger();
        QCOMPARE(created, 2);
        QVERIFY(qobject_cast<QLineEdit *>(main.singleScreen(u"TformGoodsSearch"_s))->text().isEmpty());
        ScreenRegistry::remove(u"TformGoodsSearch"_s);
    }

    // Stocktaking sits at the top of the document area, 90 pixels less high than the main window's client
    // area, while the query screens fill it.
    void singleScreenPlacedOrMaximised()
    {
        CurOperator.Rights.fill(u"1111111111"_s);
        auto make = [](QWidget *, int) -> QWidget * {
            auto *w = new QLabel(u"screen"_s);
            w->setMinimumSize(300, 200);
            return w;
        };
        ScreenRegistry::add(
            u"TformGondsPD"_s,
            {ScreenRegistry::Opening::Single, {}, make, {}, ScreenRegistry::topOfClientArea(90)});
        ScreenRegistry::add(u"TformGoodsSearch"_s, {ScreenRegistry::Opening::Single, {}, make, {}});
        TFormMain main;
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        captioned(&main, u"库存盘点"_s)->trigger();
        QMdiSubWindow *placed = main.mdiArea()->activeSubWindow();
        QVERIFY(placed);
        QVERIFY(!placed->isMaximized());
        QCOMPARE(placed->pos(), QPoint(0, 0));
        QCOMPARE(placed->height(), main.height() - main.menuBar()->height() - 90);

        captioned(&main, u"入库记录"_s)->trigger();
        QVERIFY(main.mdiArea()->activeSubWindow() != placed);
        QVERIFY(main.mdiArea()->activeSubWindow()->isMaximized());
        // A maximised screen leaves the left of the menu bar alone (no stray window icon there) and
        // keeps its own buttons at the right.
        const QWidget *left = main.menuBar()->cornerWidget(Qt::TopLeftCorner);
        QVERIFY(!left || !left->isVisible());
        QVERIFY(main.menuBar()->cornerWidget(Qt::TopRightCorner));
        ScreenRegistry::remove(u"TformGondsPD"_s);
        ScreenRegistry::remove(u"TformGoodsSearch"_s);
    }

    void modalScreenCreatedPerOpening()
    {
        CurOperator.Rights.fill(u"1111111111"_s);
        int created = 0;
        QList<int> pages;
        ScreenRegistry::add(u"TformMebPassWord"_s, {ScreenRegistry::Opening::Modal,
                                                    {},
                                                    [&](QWidget *parent, int page) {
                                                        ++created;
                                                        pages << page;
                                                        auto *d = new QDialog(parent);
                                                        whenModal([d](QDialog *shown) {
                                                            QCOMPARE(shown, d);
                                                            shown->accept();
                                                        });
                                                        return d;
                                                    },
                                                    {}});
        TFormMain main;
        main.show();
        captioned(&main, u"学员卡挂矢"_s)->trigger();
        captioned(&main, u"学员卡密码获取"_s)->trigger();
        QCOMPARE(created, 2);
        QCOMPARE(pages, (QList<int>{3, 1}));
        QVERIFY(main.findChildren<QDialog *>().isEmpty());
        ScreenRegistry::remove(u"TformMebPassWord"_s);
    }

    // Another screen opens a modal one through the registry and fills it in before it runs; without a
    // main window nothing opens.
    void modalScreenOpenedForAnotherScreen()
    {
        CurOperator.Rights.fill(u"1111111111"_s);
        QString seen;
        ScreenRegistry::add(u"TformMebPassWord"_s, {ScreenRegistry::Opening::Modal,
                                                    {},
                                                    [&](QWidget *parent, int) {
                                                        auto *d = new QDialog(parent);
                                                        whenModal([&seen](QDialog *shown) {
                                                            seen = shown->windowTitle();
                                                            shown->accept();
                                                        });
                                                        return d;
                                                    },
                                                    {}});
        const auto fill = [](QWidget *screen) { screen->setWindowTitle(u"1001"_s); };
        {
            TFormMain main;
            main.show();
            ScreenRegistry::open(u"TformMebPassWord"_s, 0, fill);
            QCOMPARE(seen, u"1001"_s);
        }
        seen.clear();
        ScreenRegistry::open(u"TformMebPassWord"_s, 0, fill);
        QCOMPARE(seen, QString());
        ScreenRegistry::remove(u"TformMebPassWord"_s);
    }

    // A modal screen that frees itself on close is not freed a second time.
    void modalScreenDeletingItself()
    {
        CurOperator.Rights.fill(u"1111111111"_s);
        QPointer<QDialog> made;
        ScreenRegistry::add(u"TformCardType"_s, {ScreenRegistry::Opening::Modal,
                                                 {},
                                                 [&](QWidget *parent, int) {
                                                     auto *d = new QDialog(parent);
                                                     d->setAttribute(Qt::WA_DeleteOnClose);
                                                     whenModal([d](QDialog *shown) {
                                                         QCOMPARE(shown, d);
                                                         shown->accept();
                                                     });
                                                     made = d;
                                                     return d;
                                                 },
                                                 {}});
        TFormMain main;
        main.show();
        captioned(&main, u"学员等级设置"_s)->trigger();
        QVERIFY(made.isNull());
        captioned(&main, u"学员等级设置"_s)->trigger();
        QVERIFY(made.isNull());
        ScreenRegistry::remove(u"TformCardType"_s);
    }

    void systemLock_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("password") << u"s'1"_s;
        QTest::newRow("empty password") << QString();
    }
    void systemLock()
    {
        QFETCH(QString, password);
        TestDb t(u"sqlite"_s);
        t.db().exec(u"insert into BOperator (BOPName, BOPPass, BOPUsed) values ('lock', ?, 1)"_s, {password});
        CurOperator.Name = u"lock"_s;
        ScriptedPrompts prompts;
        TformSyskey lock(&t.db());
        QCOMPARE(lock.windowTitle(), u"系统解锁"_s);
        lock.show();
        auto *edit = child<QLineEdit>(lock, u"Edit1"_s);
        auto *button = child<QPushButton>(lock, u"BitBtn1"_s);
        QCOMPARE(button->text(), u"解锁(&K)"_s);

        type(edit, u"wrong"_s);
        button->click();
        QVERIFY(lock.isVisible());
        // Escape where the operator types, and the window's close box, ask as the button does.
        edit->setFocus();
        QTest::keyClick(lock.focusWidget(), Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        lock.windowHandle()->close();
        QVERIFY(lock.isVisible());
        QVERIFY(!lock.close());
        QVERIFY(lock.isVisible());
        QCOMPARE(prompts.shown().size(), 4);
        for (const Prompt::Shown &shown : prompts.shown())
            QCOMPARE(shown.text, u"解锁密码错误，请重新输入！  "_s);
        QCOMPARE(prompts.shown().first().caption, u"来自系统的消息"_s);
        QCOMPARE(prompts.shown().first().text, u"解锁密码错误，请重新输入！  "_s);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Information));

        // Renamed from another workstation meanwhile: no password unlocks, the empty one neither.
        t.db().exec(u"update BOperator set BOPName = 'renamed' where BOPName = 'lock'"_s);
        retype(edit, password);
        button->click();
        QVERIFY(lock.isVisible());
        QCOMPARE(prompts.shown().size(), 5);
        t.db().exec(u"update BOperator set BOPName = 'lock' where BOPName = 'renamed'"_s);

        // The right password: the close box opens it too.
        retype(edit, password);
        lock.windowHandle()->close();
        QVERIFY(!lock.isVisible());
        QCOMPARE(prompts.shown().size(), 5);
    }

    void lockDisablesMainWindowUntilUnlocked()
    {
        TestDb t(u"sqlite"_s);
        CurOperator.Name = u"admin"_s;
        ScriptedPrompts prompts;
        TFormMain main;
        main.setDbMain(&t.db());
        main.show();
        bool disabledWhileLocked = false;
        bool lockUsable = false;
        whenModal<TformSyskey>([&](TformSyskey *lock) {
            disabledWhileLocked = !main.isEnabled();
            // The operator must be able to type into the lock itself.
            lockUsable = lock->isEnabled() && child<QLineEdit>(lock, u"Edit1"_s)->isEnabled();
            child<QLineEdit>(lock, u"Edit1"_s)->setText(u"1"_s);
            press(lock, u"BitBtn1"_s);
        });
        press(&main, u"ToolButton10"_s);
        QVERIFY(disabledWhileLocked);
        QVERIFY(lockUsable);
        QVERIFY(main.isEnabled());
    }

    void calculatorFromPath()
    {
        QTemporaryDir dir;
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8());
        ScriptedPrompts prompts;
        TFormMain main;
        press(&main, u"ToolButton3"_s);
        QCOMPARE(prompts.shown().size(), 1);
        QVERIFY(prompts.shown().first().text.contains(u"gnome-calculator"_s));

        QFile fake(dir.filePath(u"xcalc"_s));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n/usr/bin/touch \"$(/usr/bin/dirname \"$0\")/started\"\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        prompts.clear();
        main.startCalculator();
        QVERIFY(prompts.shown().isEmpty());
        QTRY_VERIFY(QFile::exists(dir.filePath(u"started"_s)));
        qputenv("PATH", oldPath);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
