#include "admin/adminscreens.h"
#include "admin/operatorops.h"
#include "admin/tformeditpass.h"
#include "admin/tformoperator.h"
#include "admin/tformset.h"
#include "app/login.h"
#include "core/rights.h"
#include "tests/fixtures/race.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/textlimits.h"
#include "ui/screenregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

const QString Ideo = QString(QChar(0x3000));

// Every operator row as text, to show that a refused action changed nothing.
QStringList operatorRows(TformDbMain &db)
{
    return TextLimits::tableRows(db, u"BOperator"_s);
}

int addOperator(TformDbMain &db, const QString &name, const QString &pass = u"p"_s,
                const QStringList &rights = QStringList(7, u"1"_s))
{
    QVariantList values{name, pass};
    for (const QString &r : rights)
        values << (r == u"<null>"_s ? QVariant() : QVariant(r));
    return db
        .scalar(
            u"insert into BOperator (BOPName, BOPPass, BOPUsed, BOPRightA, BOPRightB, BOPRightC, BOPRightD, "
            u"BOPRightE, BOPRightF, BOPRightG, BOPMemo) values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, '') "
            u"returning BOPNO"_s,
            values)
        .toInt();
}

QString stored(TformDbMain &db, const QString &column, int no)
{
    requireIdentifier(column);
    return db.scalar(u"select "_s + column + u" from BOperator where BOPNO = ?"_s, {no}).toString();
}

// The box of the right at position on the page of letter.
QCheckBox *box(const QWidget *screen, QChar letter, int position)
{
    return child<QCheckBox>(screen, u"chk%1%2"_s.arg(letter).arg(position));
}

// The boxes of rights page index, in order.
QList<QCheckBox *> page(const QWidget *screen, int index)
{
    QList<QCheckBox *> boxes;
    const auto &p = OperatorOps::rightsPages()[index];
    for (int i = 1; i <= p.captions.size(); ++i)
        boxes << box(screen, p.letter, i);
    return boxes;
}

bool showScreen(QWidget *screen)
{
    screen->show();
    return QTest::qWaitForWindowExposed(screen);
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init() { CurOperator = TOperator(); }
    void cleanup() { noWindowLeft(); }

    // The page titles and box captions as operators know them, trailing ideographic spaces included.
    void rightsPageCaptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("A") << 0 << u"系统维护"_s
                           << QStringList{u"系统参数设置"_s + Ideo.repeated(4),
                                          u"还原数据库"_s,
                                          u"备份数据库"_s,
                                          u"初始化数据库"_s,
                                          u"清理数据库"_s,
                                          u"操作员管理"_s};
        QTest::newRow("B") << 1 << u"基本设置"_s
                           << QStringList{u"教师等级设置"_s, u"学员等级设置"_s, u"供应商基本资料"_s,
                                          u"商品类型设置"_s, u"商品资料设置"_s, u"专业项目类型"_s,
                                          u"工资项目设置"_s};
        QTest::newRow("C") << 2 << u"日常事务"_s
                           << QStringList{u"公共课程资料"_s,
                                          u"小班课程资料"_s,
                                          u"教师上课时间表(小班)"_s,
                                          u"前台收银"_s + Ideo.repeated(6),
                                          u"考勤登记"_s,
                                          u"咨询服务"_s,
                                          u"学员退课"_s,
                                          u"日常费用"_s};
        QTest::newRow("D") << 3 << u"学员管理"_s
                           << QStringList{
                                  u"新增学生卡"_s + Ideo.repeated(6), u"学员卡充值"_s,   u"学员卡取款"_s,
                                  u"i学员卡密码/挂矢/补卡"_s,         u"学员信息查询"_s, u"学员信息修改"_s};
        QTest::newRow("E") << 4 << u"库存管理"_s
                           << QStringList{u"产品进货入库"_s + Ideo.repeated(4), u"产品自耗登记"_s,
                                          u"库存盘点"_s, u"修改库存数"_s, u"产品入库\\出库记录"_s};
        QTest::newRow("F") << 5 << u"员工管理"_s
                           << QStringList{u"员工资料"_s,     u"员工工资登记"_s,   u"员工月工资生成"_s,
                                          u"员工提成记录"_s, u"员工月工资记录"_s, u"教师课程表查询"_s};
        QTest::newRow("G") << 6 << u"统计分析"_s
                           << QStringList{u"营业额查询"_s + Ideo.repeated(5),
                                          u"营业销售排行统计"_s,
                                          u"学员消费排行统计"_s,
                                          u"员工考勤罚款统计"_s,
                                          u"利润分析"_s,
                                          u"学员上课考勤统计"_s,
                                          u"学员课节退费统计"_s,
                                          u"课节取消统计"_s,
                                          u"学员上课情况分析"_s};
    }
    void rightsPageCaptions()
    {
        NOT_PER_BACKEND();
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        TformOperator s;
        auto *tabs = child<QTabWidget>(s, u"pctRights"_s);
        QCOMPARE(tabs->count(), 7);
        QCOMPARE(tabs->tabText(page), title);
        const QChar letter = QChar(u'A' + page);
        QCOMPARE(tabs->widget(page)->objectName(), u"lvCode"_s + letter);
        const QList<QCheckBox *> boxes = tabs->widget(page)->findChildren<QCheckBox *>();
        QStringList shown;
        for (int i = 1; i <= boxes.size(); ++i) {
            QCheckBox *b = box(&s, letter, i);
            QVERIFY2(b && b->parent() == tabs->widget(page), qPrintable(u"box %1%2"_s.arg(letter).arg(i)));
            shown << b->text();
        }
        QCOMPARE(shown, captions);
    }

    // A new operator starts enabled with the default password and holds exactly the rights ticked.
    void newOperatorLogsInWithTickedRights()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        ScriptedPrompts prompts;
        TformOperator s;
        QVERIFY(showScreen(&s));
        QCOMPARE(counter(&s), u"记录：1/1"_s);
        QCOMPARE(child<QLineEdit>(&s, u"edtName"_s)->text(), u"admin"_s);
        QVERIFY(child<QLineEdit>(&s, u"edtName"_s)->isReadOnly());
        QVERIFY(!box(&s, u'C', 1)->isEnabled());

        press(&s, u"btnAdd"_s);
        QVERIFY(child<QLineEdit>(&s, u"edtName"_s)->text().isEmpty());
        QVERIFY(child<QCheckBox>(&s, u"chbUsed"_s)->isChecked());
        QVERIFY(box(&s, u'C', 1)->isEnabled());
        // The pages keep what they showed (the super user's full rights).
        QVERIFY(box(&s, u'G', 9)->isChecked());

        std::array<QString, 7> expected;
        for (int p = 0; p < 7; ++p) {
            const QList<QCheckBox *> boxes = page(&s, p);
            for (int i = 0; i < boxes.size(); ++i) {
                const bool tick = (i + p) % 3 == 0;
                boxes[i]->setChecked(tick);
                expected[p] += tick ? u'1' : u'0';
            }
        }
        const QString name = u"王'老师"_s;
        retype(&s, u"edtName"_s, name);
        type(child<QLineEdit>(&s, u"edtmemo"_s), u"前台"_s);
        press(&s, u"btnSave"_s);

        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().text, u"新的设置要重新启动系统才能生效。  "_s);
        QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Information));
        QVERIFY(!editing(&s));
        QCOMPARE(counter(&s), u"记录：2/2"_s);
        QCOMPARE(child<QLineEdit>(&s, u"edtName"_s)->text(), name);

        QVERIFY(Login::check(t.db(), name, u"1"_s));
        QVERIFY(!Login::check(t.db(), name, u"p"_s));
        CurOperator.Name = name;
        LoadOperatorRights(t.db(), CurOperator);
        QVERIFY(CurOperator.No > 1);
        QCOMPARE(stored(t.db(), u"BOPMemo"_s, CurOperator.No), u"前台"_s);
        for (int p = 0; p < 7; ++p) {
            QCOMPARE(CurOperator.Rights[p], expected[p]);
            for (int i = 1; i <= expected[p].size() + 1; ++i)
                QCOMPARE(rightGranted(CurOperator.Rights[p], i),
                         i <= expected[p].size() && (i - 1 + p) % 3 == 0);
        }
    }

    // What saving refuses, and the cases next to them that it must accept.
    void saveRules_data()
    {
        QTest::addColumn<QString>("editRow"); // empty: add a new operator
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::addColumn<QString>("password"); // the one the operator logs in with afterwards
        QTest::newRow("empty name") << QString() << u"   "_s << true << u"名称不能为空！  "_s << QString();
        QTest::newRow("super user disabled")
            << u"admin"_s << u"admin"_s << false << u"此用户为超级用户，必须选择启用。"_s << QString();
        QTest::newRow("rename onto another")
            << u"李四"_s << u"admin"_s << true << u"此用操作员户名存在。"_s << QString();
        QTest::newRow("add a taken name")
            << QString() << u"李四"_s << true << u"此用操作员户名存在。"_s << QString();
        QTest::newRow("own unchanged name") << u"李四"_s << u"李四"_s << true << QString() << u"p"_s;
        QTest::newRow("new operator disabled") << QString() << u"赵六"_s << false << QString() << u"1"_s;
        QTest::newRow("rename super user") << u"admin"_s << u"root"_s << true << QString() << u"1"_s;
    }
    void saveRules()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, editRow);
        QFETCH(QString, name);
        QFETCH(bool, used);
        QFETCH(QString, refusal);
        QFETCH(QString, password);
        TestDb t(backend);
        addOperator(t.db(), u"李四"_s);
        const QStringList before = operatorRows(t.db());
        ScriptedPrompts prompts;
        TformOperator s;
        QVERIFY(showScreen(&s));
        if (editRow.isEmpty()) {
            press(&s, u"btnAdd"_s);
        } else {
            QVERIFY(chooseRow(&s, u"dgdtmp"_s, editRow));
            press(&s, u"btnEdit"_s);
        }
        retype(&s, u"edtName"_s, name);
        child<QCheckBox>(&s, u"chbUsed"_s)->setChecked(used);
        press(&s, u"btnSave"_s);

        QCOMPARE(prompts.shown().size(), 1);
        if (!refusal.isEmpty()) {
            QCOMPARE(prompts.shown().first().text, refusal);
            // An empty name is a warning under "提示"; the other refusals are notices.
            const bool nameMissing = refusal == OperatorOps::NameMissing;
            QCOMPARE(prompts.shown().first().caption, nameMissing ? u"提示"_s : u"系统提示"_s);
            QCOMPARE(int(prompts.shown().first().icon),
                     int(nameMissing ? Prompt::Icon::Warning : Prompt::Icon::Information));
            QCOMPARE(operatorRows(t.db()), before);
            QVERIFY(editing(&s)); // still editing
            return;
        }
        QCOMPARE(prompts.shown().first().text, u"新的设置要重新启动系统才能生效。  "_s);
        QVERIFY(!editing(&s));
        const QList<QSqlRecord> found =
            t.db().rows(u"select BOPNO, BOPUsed from BOperator where BOPName = ?"_s, {name});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().value(1).toInt(), used ? 1 : 0);
        QCOMPARE(Login::check(t.db(), name, password), used);
        QCOMPARE(t.db().scalar(u"select count(*) from BOperator"_s).toInt(),
                 before.size() + (editRow.isEmpty() ? 1 : 0));
    }

    // Operator 1 always holds every right of system maintenance.
    void superUserKeepsSystemMaintenance()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        addOperator(t.db(), u"李四"_s);
        ScriptedPrompts prompts;
        TformOperator s;
        QVERIFY(showScreen(&s));

        // Another operator's page A is free to change.
        QVERIFY(chooseRow(&s, u"dgdtmp"_s, u"李四"_s));
        press(&s, u"btnEdit"_s);
        box(&s, u'A', 1)->click();
        QVERIFY(!box(&s, u'A', 1)->isChecked());
        QVERIFY(prompts.shown().isEmpty());
        press(&s, u"btnCancel"_s);

        QVERIFY(chooseRow(&s, u"dgdtmp"_s, u"admin"_s));
        press(&s, u"btnEdit"_s);
        box(&s, u'A', 3)->click();
        QCOMPARE(prompts.texts(), QStringList{u"此用户为超级用户，系统维护必全选。"_s});
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Information));
        for (QCheckBox *b : page(&s, 0))
            QVERIFY(b->isChecked());
        box(&s, u'B', 1)->setChecked(false);
        press(&s, u"btnSave"_s);
        QCOMPARE(stored(t.db(), u"BOPRightA"_s, 1), QString(40, u'1'));
        QCOMPARE(stored(t.db(), u"BOPRightB"_s, 1), u"0"_s + QString(39, u'1'));

        // The rule holds in the operation too, whatever the caller sends.
        OperatorOps::Operator op{1, u"admin"_s, u""_s, true, {}};
        const Outcome outcome = OperatorOps::save(t.db(), op);
        QVERIFY(outcome.done);
        QCOMPARE(stored(t.db(), u"BOPRightA"_s, 1), QString(40, u'1'));
        QCOMPARE(stored(t.db(), u"BOPRightC"_s, 1), QString(8, u'0') + QString(32, u'1'));
    }

    // Strings shorter than their page show the missing positions unticked and are saved with "0" there;
    // characters beyond the page (written by other means) are kept.
    void rightsStringsOfOtherLengths()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const QStringList stored7{u"1"_s, u"<null>"_s, u""_s, u"011"_s, u"1111101"_s, u"x1"_s, u"101"_s};
        const QStringList shown7{u"100000"_s, u"0000000"_s, u"00000000"_s, u"011000"_s,
                                 u"11111"_s,  u"010000"_s,  u"101000000"_s};
        const QStringList saved7{u"100000"_s,  u"0000000"_s, u"00000000"_s, u"011000"_s,
                                 u"1111101"_s, u"010000"_s,  u"101000000"_s};
        const int no = addOperator(t.db(), u"短"_s, u"p"_s, stored7);
        ScriptedPrompts prompts;
        TformOperator s;
        QVERIFY(showScreen(&s));
        QVERIFY(chooseRow(&s, u"dgdtmp"_s, u"短"_s));
        for (int p = 0; p < 7; ++p) {
            QString ticks;
            for (QCheckBox *b : page(&s, p))
                ticks += b->isChecked() ? u'1' : u'0';
            QCOMPARE(ticks, shown7[p]);
        }
        press(&s, u"btnEdit"_s);
        press(&s, u"btnSave"_s);
        QCOMPARE(prompts.texts(), QStringList{u"新的设置要重新启动系统才能生效。  "_s});
        const char *columns[] = {"BOPRightA", "BOPRightB", "BOPRightC", "BOPRightD",
                                 "BOPRightE", "BOPRightF", "BOPRightG"};
        for (int p = 0; p < 7; ++p)
            QCOMPARE(stored(t.db(), QString::fromLatin1(columns[p]), no), saved7[p]);
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("gone");
        QTest::newRow("super user") << u"root"_s << true << u"此用户为超级用户，不能删除。"_s << false;
        QTest::newRow("built-in admin account")
            << u"admin"_s << true << u"此为系统内置管理帐号,不能删除。"_s << false;
        QTest::newRow("answered no") << u"李四"_s << false << QString() << false;
        QTest::newRow("answered yes") << u"李四"_s << true << QString() << true;
    }
    void deleteRules()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, target);
        QFETCH(bool, answer);
        QFETCH(QString, refusal);
        QFETCH(bool, gone);
        TestDb t(backend);
        // Operator 1 renamed, and an ordinary row carrying the built-in name.
        t.db().exec(u"update BOperator set BOPName = 'root' where BOPNO = 1"_s);
        addOperator(t.db(), u"admin"_s);
        addOperator(t.db(), u"李四"_s);
        ScriptedPrompts prompts;
        prompts.answers = {answer};
        TformOperator s;
        QVERIFY(showScreen(&s));
        QVERIFY(chooseRow(&s, u"dgdtmp"_s, target));
        press(&s, u"btnDelete"_s);

        QCOMPARE(prompts.texts(), QStringList{refusal.isEmpty() ? u"确定要删除吗?"_s : refusal});
        QCOMPARE(prompts.shown().first().caption, refusal.isEmpty() ? u"确定"_s : u"提示"_s);
        QCOMPARE(int(prompts.shown().first().icon),
                 int(refusal.isEmpty() ? Prompt::Icon::Question : Prompt::Icon::Information));
        QCOMPARE(t.db().scalar(u"select count(*) from BOperator where BOPName = ?"_s, {target}).toInt(),
                 gone ? 0 : 1);
        QCOMPARE(t.db().scalar(u"select count(*) from BOperator"_s).toInt(), gone ? 2 : 3);
        QVERIFY2(counter(&s).endsWith(gone ? u"/2"_s : u"/3"_s), qPrintable(counter(&s)));
    }

    // Two workstations store the same name at once: the one that comes second is refused with the same
    // message as always, not with the database's unique-key error.
    void duplicateFromAnotherWorkstation_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("add") << false;
        QTest::newRow("rename") << true;
    }
    void duplicateFromAnotherWorkstation()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, rename);
        TestDb t(backend);
        const int li = addOperator(t.db(), u"李四"_s);
        // The other workstation has stored "王五" but not yet committed; it commits only once this one
        // is seen waiting (PostgreSQL), or after a moment (SQLite, whose writers queue anyway).
        OperatorOps::Operator op{rename ? li : 0, u"王五"_s, u""_s, true, {}};
        Outcome outcome;
        QString ourError;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            t,
            [](TformDbMain &db2) {
                db2.exec(u"insert into BOperator (BOPName, BOPPass, BOPUsed) values (?, '9', 1)"_s,
                         {u"王五"_s});
            },
            [&] {
                try {
                    outcome = OperatorOps::save(t.db(), op);
                } catch (const DbError &e) {
                    ourError = e.message();
                }
            },
            &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(ourError.isEmpty(), qPrintable(ourError));
        QVERIFY(sawUsWaiting);
        QVERIFY(!outcome.done);
        QCOMPARE(outcome.refusal, u"此用操作员户名存在。"_s);
        QCOMPARE(t.db().scalar(u"select count(*) from BOperator where BOPName = ?"_s, {u"王五"_s}).toInt(),
                 1);
        QCOMPARE(stored(t.db(), u"BOPName"_s, li), u"李四"_s);
    }

    // The logged-in operator's own password; every refusal leaves it as it was.
    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPass");
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong old") << u"x"_s << u"2"_s << u"2"_s << u"失败,原密码错误！  "_s;
        QTest::newRow("old with a blank") << u"p'1 "_s << u"2"_s << u"2"_s << u"失败,原密码错误！  "_s;
        QTest::newRow("old checked first") << u"x"_s << u"2"_s << u"3"_s << u"失败,原密码错误！  "_s;
        QTest::newRow("new twice unlike")
            << u"p'1"_s << u"新2"_s << u"新3"_s << u"失败,两次输入的密码不一致！  "_s;
        QTest::newRow("changed") << u"p'1"_s << u"新'2"_s << u"新'2"_s << u"成功！  "_s;
        QTest::newRow("emptied") << u"p'1"_s << u""_s << u""_s << u"成功！  "_s;
    }
    void changePassword()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, oldPass);
        QFETCH(QString, newPass);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        TestDb t(backend);
        const int me = addOperator(t.db(), u"王老师"_s, u"p'1"_s);
        CurOperator.No = me;
        CurOperator.Name = u"王老师"_s;
        // Since logging in he was renamed on another workstation, and someone else took his old name: the
        // password belongs to the logged-in row, whatever it is called now.
        t.db().exec(u"update BOperator set BOPName = ? where BOPNO = ?"_s, {u"王老师(前台)"_s, me});
        const int other = addOperator(t.db(), u"王老师"_s, u"p'1"_s);
        ScriptedPrompts prompts;
        TformEditPass dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), u"操作员修改密码"_s);
        type(child<QLineEdit>(dialog, u"Edit1"_s), oldPass);
        type(child<QLineEdit>(dialog, u"Edit2"_s), newPass);
        type(child<QLineEdit>(dialog, u"Edit3"_s), confirm);
        press(&dialog, u"Button1"_s);

        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(prompts.shown().first().caption, u"提示"_s);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));
        const bool changed = message == u"成功！  "_s;
        QCOMPARE(dialog.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.isVisible(), !changed);
        QCOMPARE(stored(t.db(), u"BOPPass"_s, me), changed ? newPass : u"p'1"_s);
        QCOMPARE(stored(t.db(), u"BOPPass"_s, other), u"p'1"_s);
        QCOMPARE(Login::check(t.db(), u"王老师(前台)"_s, newPass), changed);
    }

    // An operator's name (indexed: PostgreSQL once failed on a long one with its own index error), remark
    // and new password: at the limit stored, one character more refused with nothing written.
    void textLimits_data() { TextLimits::addRows({{u"操作员"_s, 50}, {u"备注"_s, 500}, {u"新密码"_s, 30}}); }
    void textLimits()
    {
        const TextLimits::Row r = TextLimits::row();
        TestDb t(r.backend);
        const int me = addOperator(t.db(), u"王老师"_s, u"p"_s);
        const QStringList before = operatorRows(t.db());
        const QString text = r.text();
        OperatorOps::Operator op;
        op.no = me;
        op.name = u"王老师"_s;
        const QString column[] = {u"BOPName"_s, u"BOPMemo"_s, u"BOPPass"_s};
        Outcome out;
        if (r.at == 2) {
            out = OperatorOps::changePassword(t.db(), me, u"p"_s, text, text);
        } else {
            (r.at == 0 ? op.name : op.memo) = text;
            out = OperatorOps::save(t.db(), op);
        }
        if (r.over) {
            QCOMPARE(out.refusal, r.refusal());
            QCOMPARE(operatorRows(t.db()), before);
        } else {
            QVERIFY2(out.done, qPrintable(out.refusal));
            QCOMPARE(stored(t.db(), column[r.at], me), text);
        }
    }

    void screensRegistered()
    {
        NOT_PER_BACKEND();
        registerAdminScreens();
        const QList<std::pair<QString, QString>> screens{{u"TformOperator"_s, u"操作员管理"_s},
                                                         {u"TformEditPass"_s, u"操作员修改密码"_s},
                                                         {u"TformSet"_s, u"系统参数设置"_s}};
        for (const auto &[name, title] : screens) {
            const ScreenRegistry::Entry *entry = ScreenRegistry::find(name);
            QVERIFY2(entry, qPrintable(name));
            QCOMPARE(int(entry->opening), int(ScreenRegistry::Opening::Modal));
            std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
            QVERIFY(qobject_cast<QDialog *>(w.get()));
            QCOMPARE(w->windowTitle(), title);
        }
    }
};

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
