#include "app/instancelock.h"
#include "app/login.h"
#include "app/power.h"
#include "app/startup.h"
#include "app/tformlogin.h"
#include "app/tformmain.h"
#include "app/tmailexit.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {
class FakePower : public PowerControl
{
public:
    FakePower() { PowerControl::setCurrent(this); }
    ~FakePower() override { PowerControl::setCurrent(nullptr); }
    bool powerOff() override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private:
    static void addOperator(TformDbMain &db, const QString &name, const QString &pass, int used)
    {
        db.exec(
            u"insert into BOperator (BOPName, BOPPass, BOPUsed, BOPRightA, BOPRightB, BOPRightC, BOPRightD, "
            u"BOPRightE, BOPRightF, BOPRightG) values (?, ?, ?, '101', '', '1', '0', '', '', '')"_s,
            {name, pass, used});
    }
    // Types into the real login screen and presses its button, as the operator would.
    static bool tryLogin(TformLogin &login, const QString &name, const QString &pass)
    {
        auto *user = child<QComboBox>(login, u"edtUserName"_s);
        user->setEditText(QString());
        type(user->lineEdit(), name);
        retype(&login, u"edtPassWord"_s, pass);
        press(&login, u"btnEnter"_s);
        return login.result() == QDialog::Accepted;
    }

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init() { CurOperator = TOperator(); }
    void cleanup() { noWindowLeft(); }

    void loginScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        addOperator(t.db(), u"张老师"_s, u"pw'1"_s, 1);
        addOperator(t.db(), u"离职"_s, u"x"_s, 0);
        addOperator(t.db(), u"  Lee  "_s, u"2"_s, 1);
        ScriptedPrompts prompts;
        TformLogin login(&t.db());
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));

        auto *user = child<QComboBox>(login, u"edtUserName"_s);
        auto *pw = child<QLineEdit>(login, u"edtPassWord"_s);
        QCOMPARE(login.windowTitle(), u"用户登录"_s);
        QCOMPARE(user->currentText(), u"admin"_s);
        QCOMPARE(pw->text(), u"1"_s);
        QVERIFY(child<QLabel>(login, u"Label1"_s)->text().contains(u"admin"_s));
        QVERIFY(child<QLabel>(login, u"Label1"_s)->text().contains(u"1"_s));
        QStringList listed;
        for (int i = 0; i < user->count(); ++i)
            listed << user->itemText(i);
        QCOMPARE(listed, (QStringList{u"admin"_s, u"张老师"_s, u"Lee"_s}));

        struct Attempt
        {
            QString name, pass;
        };
        const QList<Attempt> refused{
            {u"admin"_s, u"2"_s},        {u"离职"_s, u"x"_s},  {u"' or '1'='1"_s, u"' or '1'='1"_s},
            {u"admin' --"_s, QString()}, {u"ADMIN"_s, u"1"_s}, {u"张老师"_s, u"pw"_s},
        };
        for (const Attempt &a : refused) {
            prompts.clear();
            QVERIFY2(!tryLogin(login, a.name, a.pass), qPrintable(a.name));
            QCOMPARE(prompts.shown().size(), 1);
            QCOMPARE(prompts.shown().first().caption, u"提示"_s);
            QCOMPARE(prompts.shown().first().text, u"用户名或密码错误！   "_s);
            QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));
            QVERIFY(user->currentText().isEmpty());
            QVERIFY(pw->text().isEmpty());
            QVERIFY(login.isVisible());
        }
        QVERIFY(CurOperator.Name.isEmpty());

        QVERIFY(tryLogin(login, u"张老师"_s, u"pw'1"_s));
        QCOMPARE(CurOperator.Name, u"张老师"_s);
        LoadOperatorRights(t.db(), CurOperator);
        QVERIFY(CurOperator.No > 1);
        QCOMPARE(CurOperator.Rights[0], u"101"_s);
        QCOMPARE(CurOperator.Rights[2], u"1"_s);
    }

    // A password stored as NULL (no password ever set) is the empty password, not one nobody can type.
    void nullPasswordIsEmpty()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        addOperator(t.db(), u"新人"_s, u"x"_s, 1);
        t.db().exec(u"update BOperator set BOPPass = NULL where BOPName = ?"_s, {u"新人"_s});
        QVERIFY(Login::check(t.db(), u"新人"_s, QString()));
        QVERIFY(Login::check(t.db(), u"新人"_s, u""_s));
        QVERIFY(!Login::check(t.db(), u"新人"_s, u"x"_s));
    }

    void enterMovesThenLogsIn()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        ScriptedPrompts prompts;
        TformLogin login(&t.db());
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto *user = child<QComboBox>(login, u"edtUserName"_s);
        auto *pw = child<QLineEdit>(login, u"edtPassWord"_s);
        // Keys go where the focus is, as the keyboard sends them: the drop-down, not its line edit.
        user->lineEdit()->setFocus();
        QTest::keyClick(login.focusWidget(), Qt::Key_Return);
        QVERIFY(pw->hasFocus());
        QTest::keyClick(login.focusWidget(), Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(CurOperator.Name, u"admin"_s);
        QVERIFY(prompts.shown().isEmpty());
    }

    void noEnabledOperator()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        t.db().exec(u"update BOperator set BOPUsed = 0"_s);
        TformLogin login(&t.db());
        login.show();
        auto *user = child<QComboBox>(login, u"edtUserName"_s);
        QCOMPARE(user->count(), 0);
        QCOMPARE(user->currentText(), u"admin"_s);
    }

    void unreachableDatabaseShowsItsError()
    {
        NOT_PER_BACKEND();
        ConnectionSettings s;
        s.file = u"/nonexistent-folder/Orvane.db"_s;
        TformDbMain db(s);
        ScriptedPrompts prompts;
        TformLogin login(&db);
        login.show();
        QCOMPARE(prompts.shown().size(), 1);
        press(&login, u"btnEnter"_s);
        QCOMPARE(prompts.shown().size(), 2);
        QCOMPARE(prompts.shown().last().text, u"数据库未连接"_s);
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    void exitChoices_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("backupRight");
        QTest::addColumn<int>("backups");
        QTest::addColumn<int>("powerOffs");
        QTest::addColumn<int>("refusals");
        QTest::newRow("exit") << u"RadioButton1"_s << true << 0 << 0 << 0;
        QTest::newRow("backup, exit") << u"RadioButton2"_s << true << 1 << 0 << 0;
        QTest::newRow("backup refused, still exits") << u"RadioButton2"_s << false << 0 << 0 << 1;
        QTest::newRow("exit, power off") << u"RadioButton3"_s << true << 0 << 1 << 0;
        QTest::newRow("backup, power off") << u"RadioButton4"_s << true << 1 << 1 << 0;
    }
    void exitChoices()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(QString, option);
        QFETCH(bool, backupRight);
        QFETCH(int, backups);
        QFETCH(int, powerOffs);
        QFETCH(int, refusals);
        TestDb t(u"sqlite"_s);
        CurOperator.Rights[0] = backupRight ? u"111111"_s : u"110111"_s;
        ScriptedPrompts prompts;
        FakePower power;
        TMailExit dialog;
        QCOMPARE(dialog.windowTitle(), u"退出系统选项"_s);
        QVERIFY(child<QRadioButton>(dialog, u"RadioButton1"_s)->isChecked());
        child<QRadioButton>(dialog, option)->setChecked(true);
        int backupsDone = 0;
        TFormMain main;
        TMailExit::leave(
            dialog.choice(),
            [&] {
                // The main window's backup item checks its right before backing up.
                main.backupDatabase();
                if (prompts.shown().isEmpty())
                    ++backupsDone;
            },
            &t.db());
        QVERIFY(applicationEnded());
        QCOMPARE(backupsDone, backups);
        QCOMPARE(power.calls, powerOffs);
        QCOMPARE(prompts.shown().size(), refusals);
        if (refusals)
            QCOMPARE(prompts.shown().first().text, u"对不起，您没有此权限。  "_s);
        QVERIFY(!t.db().isOpen());
    }

    // However the backup fails, the program still closes the connection, ends and powers off.
    void exitAfterFailedBackup_data()
    {
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("database error") << true;
        QTest::newRow("other failure") << false;
    }
    void exitAfterFailedBackup()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(bool, databaseError);
        TestDb t(u"sqlite"_s);
        ScriptedPrompts prompts;
        FakePower power;
        TMailExit::leave(
            TMailExit::BackupThenPowerOff,
            [&] {
                if (databaseError)
                    throw DbError(u"备份失败"_s);
                throw std::runtime_error("no backup folder");
            },
            &t.db());
        QVERIFY(!t.db().isOpen());
        QVERIFY(applicationEnded());
        QCOMPARE(power.calls, 1);
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Error));
        QCOMPARE(prompts.shown().first().text, databaseError ? u"备份失败"_s : u"no backup folder"_s);
    }

    void closingMainWindowAsksAndCancelKeepsRunning()
    {
        NOT_PER_BACKEND();
        TFormMain main;
        main.show();
        bool asked = false;
        whenModal<TMailExit>([&asked](TMailExit *dialog) {
            asked = true;
            press(dialog, u"BitBtn2"_s);
        });
        QVERIFY(!main.close());
        QVERIFY(asked);
        QVERIFY(main.isVisible());
    }

    // conon.udl in the working folder: every way it can be wrong is named, with the reason.
    void dataModuleFromUdl_data()
    {
        QTest::addColumn<QByteArray>("udl");
        QTest::addColumn<QString>("messageHas");
        QTest::newRow("missing") << QByteArray() << u"文件不存在"_s;
        QTest::newRow("malformed") << QByteArray("[oledb]\nProvider=SQLite;Data Source\n") << u"="_s;
        QTest::newRow("sql server") << QByteArray("[oledb]\nProvider=SQLOLEDB.1;Data Source=.\n")
                                    << u"SQL Server"_s;
        QTest::newRow("unknown provider") << QByteArray("[oledb]\nProvider=Foo;Data Source=x\n") << u"Foo"_s;
        QTest::newRow("refused connection")
            << QByteArray(
                   "[oledb]\nProvider=PostgreSQL;Data Source=127.0.0.1:1;Initial Catalog=x;User ID=u\n")
            << u"127.0.0.1"_s;
        QTest::newRow("good") << QByteArray("[oledb]\nProvider=SQLite;Data Source=Orvane.db\n") << QString();
    }
    void dataModuleFromUdl()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(QByteArray, udl);
        QFETCH(QString, messageHas);
        QTemporaryDir dir;
        {
            TestDb seed(u"sqlite"_s);
            seed.db().close(); // the last connection folds the write-ahead log into the file
            QVERIFY(QFile::copy(seed.settings().file, dir.filePath(u"Orvane.db"_s)));
        }
        if (!udl.isEmpty()) {
            QFile f(dir.filePath(u"conon.udl"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(udl);
        }
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        IniRecord = TIniRecord();
        ScriptedPrompts prompts;
        std::unique_ptr<TformDbMain> db(createDataModule(nullptr));
        QDir::setCurrent(old);
        QVERIFY(db);
        if (messageHas.isEmpty()) {
            QVERIFY(prompts.shown().isEmpty());
            QVERIFY(db->isOpen());
            QCOMPARE(IniRecord.UnitName, u"岚溪艺术学校"_s);
            return;
        }
        QCOMPARE(prompts.shown().size(), 1);
        QVERIFY2(prompts.shown().first().text.contains(u"conon.udl"_s),
                 qPrintable(prompts.shown().first().text));
        QVERIFY2(prompts.shown().first().text.contains(messageHas), qPrintable(prompts.shown().first().text));
        QVERIFY(!db->isOpen());
        QVERIFY(IniRecord.UnitName.isEmpty());
    }

    void secondCopyRefused()
    {
        NOT_PER_BACKEND();
        QTemporaryDir dir;
        InstanceLock first(dir.path());
        QVERIFY(first.acquired());
        InstanceLock second(dir.path());
        QVERIFY(!second.acquired());
        QVERIFY(first.path().endsWith(u"/Qorlin"_s));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
