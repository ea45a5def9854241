#include "admin/settingsops.h"
#include "admin/tformdir.h"
#include "admin/tformset.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/textlimits.h"
#include "tests/fixtures/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

// A settings row unlike the seeded one in every column, loaded as the running program would at start.
void storeKnownSettings(TformDbMain &db, const QString &onDuty = u"8:05:00"_s,
                        const QString &offDuty = u"17:45:00"_s)
{
    db.exec(
        u"update ini set UnitName = ?, UnitMan = ?, UnitTel = ?, UnitFax = ?, UnitAddr = ?, BillString = ?, "
        u"CardPayPass = ?, FreePayPass = ?, FreePayPassWord = ?, ArrearPayPass = ?, ArrearPayPassWord = ?, "
        u"DibsMax = ?, ServiceTC = ?, ServicePresentTC = ?, OnDutyTime = ?, OffDutyTime = ?, PrintPage = ?, "
        u"Remind = ?, BakDir = ?, RemindTimes = ?, RemindCash = ?"_s,
        {u"岚溪艺术学校"_s,
         u"周老师"_s,
         u"0571-1234"_s,
         u"0571-5678"_s,
         u"文三路 8 号"_s,
         u"欢迎再来"_s,
         1,
         0,
         u"fp'1"_s,
         1,
         u"ap'1"_s,
         *Money::parse(u"12.5"),
         0,
         1,
         onDuty,
         offDuty,
         1,
         1,
         u"/srv/backup"_s,
         5,
         *Money::parse(u"35.5")});
    db.LoadIniRecord();
}

// The texts of the settings screen, as the refusals name them.
const std::pair<QString TIniRecord::*, TextLimits::Case> SettingsTexts[] = {
    {&TIniRecord::UnitName, {u"单位名称"_s, 50}},
    {&TIniRecord::UnitMan, {u"联系人"_s, 50}},
    {&TIniRecord::UnitTel, {u"联系电话"_s, 30}},
    {&TIniRecord::UnitFax, {u"传真"_s, 30}},
    {&TIniRecord::UnitAddr, {u"单位地址"_s, 200}},
    {&TIniRecord::BillString, {u"打印广告"_s, 200}},
    {&TIniRecord::FreePayPassWord, {u"签单密码"_s, 30}},
    {&TIniRecord::ArrearPayPassWord, {u"记帐密码"_s, 30}},
    {&TIniRecord::BakDir, {u"备份目录"_s, 255}},
};

// Every field of a settings record, to compare whole records.
QStringList fields(const TIniRecord &r)
{
    return {r.UnitName,
            r.UnitMan,
            r.UnitTel,
            r.UnitFax,
            r.UnitAddr,
            r.BillString,
            QString::number(r.CardPayPass),
            QString::number(r.FreePayPass),
            r.FreePayPassWord,
            QString::number(r.ArrearPayPass),
            r.ArrearPayPassWord,
            r.DibsMax.toString(),
            QString::number(r.ServiceTC),
            QString::number(r.ServicePresentTC),
            r.OnDutyTime,
            r.OffDutyTime,
            QString::number(r.PrintPage),
            QString::number(r.Remind),
            r.BakDir,
            QString::number(r.RemindTimes),
            r.RemindCash.toString()};
}

void clickSave(TformSet &f)
{
    child<QPushButton>(f, u"BitBtn1"_s)->click();
}

// The folders the chooser lists inside path, sorted; asks the model to read the folder when needed.
QStringList listedFolders(TformDir &d, const QString &path)
{
    auto *tree = d.findChild<QTreeView *>(u"dir"_s);
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QModelIndex parent = model->index(path);
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    QStringList names;
    for (int i = 0; i < model->rowCount(parent); ++i)
        names << model->index(i, 0, parent).data().toString();
    names.sort();
    return names;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void init() { IniRecord = TIniRecord(); }

    // The screen shows the stored settings; a save stores what was changed, keeps the stored
    // passwords and the hidden pages' values, and leaves the running program's settings alone.
    void roundTrip()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        storeKnownSettings(t.db());
        const TIniRecord loaded = IniRecord;
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(prompts.shown().isEmpty());

        QCOMPARE(f.windowTitle(), u"系统参数设置"_s);
        auto *tabs = child<QTabWidget>(f, u"PageControl1"_s);
        QStringList visible;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                visible << tabs->tabText(i);
        QCOMPARE(visible, (QStringList{u"基本设置"_s, u"数据维护设置"_s, u"收银设置"_s, u"考勤设置"_s,
                                       u"其它设置"_s}));
        const QStringList texts{u"岚溪艺术学校"_s, u"周老师"_s,   u"0571-1234"_s,  u"0571-5678"_s,
                                u"文三路 8 号"_s,  u"欢迎再来"_s, u"/srv/backup"_s};
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(child<QLineEdit>(f, u"Edit%1"_s.arg(i + 1))->text(), texts[i]);
        for (const char *on : {"rbCardPayPass", "rbFreePayPass2", "rbArrearPayPass", "rbServiceTC2",
                               "rbServicePresentTC", "rbRemind"})
            QVERIFY2(child<QRadioButton>(f, QString::fromLatin1(on))->isChecked(), on);
        QVERIFY(child<QLineEdit>(f, u"edtFreePayPassWord"_s)->text().isEmpty());
        QVERIFY(child<QLineEdit>(f, u"edtArrearPayPassWord"_s)->text().isEmpty());
        QCOMPARE(child<QLineEdit>(f, u"edtDibsMax"_s)->text(), u"12.5"_s);
        QCOMPARE(child<QTimeEdit>(f, u"dtpOnDutyTime"_s)->time(), QTime(8, 5));
        QCOMPARE(child<QTimeEdit>(f, u"dtpOffDutyTime"_s)->time(), QTime(17, 45));
        QCOMPARE(child<QComboBox>(f, u"cbbPrintPage"_s)->currentText(), u"76"_s);
        QCOMPARE(child<QSpinBox>(f, u"spnRemindTimes"_s)->value(), 5);
        QCOMPARE(child<QLineEdit>(f, u"edtRemindCash"_s)->text(), u"35.5"_s);

        retype(child<QLineEdit>(f, u"Edit1"_s), u"O'Brien 艺校"_s);
        child<QLineEdit>(f, u"Edit2"_s)->clear();
        retype(child<QLineEdit>(f, u"Edit7"_s), u"/tmp/备份"_s);
        child<QRadioButton>(f, u"rbCardPayPass2"_s)->click();
        child<QRadioButton>(f, u"rbFreePayPass"_s)->click();
        child<QLineEdit>(f, u"edtDibsMax"_s)->clear();
        child<QTimeEdit>(f, u"dtpOnDutyTime"_s)->setTime(QTime(8, 30));
        child<QComboBox>(f, u"cbbPrintPage"_s)->setCurrentIndex(0);
        clickSave(f);
        QCOMPARE(prompts.texts(), QStringList{u"保存成功,重启本软件后设置生效"_s});

        TIniRecord expected = loaded;
        expected.UnitName = u"O'Brien 艺校"_s;
        expected.UnitMan = QString();
        expected.BakDir = u"/tmp/备份"_s;
        expected.CardPayPass = 0;
        expected.FreePayPass = 1;
        expected.DibsMax = Money();
        expected.OnDutyTime = u"8:30:00"_s;
        expected.PrintPage = 0;
        QCOMPARE(fields(t.db().readIniRecord()), fields(expected));
        QCOMPARE(t.db().scalar(u"select count(*) from ini"_s).toInt(), 1);

        // The running program keeps what it loaded; the screen opened again shows what is stored, so
        // that a second save does not put the loaded values back.
        QCOMPARE(fields(IniRecord), fields(loaded));
        TformSet again;
        QCOMPARE(child<QLineEdit>(again, u"Edit1"_s)->text(), u"O'Brien 艺校"_s);
        QCOMPARE(child<QLineEdit>(again, u"edtDibsMax"_s)->text(), u"0"_s);
        retype(child<QLineEdit>(again, u"Edit3"_s), u"0571-9999"_s);
        clickSave(again);
        expected.UnitTel = u"0571-9999"_s;
        QCOMPARE(fields(t.db().readIniRecord()), fields(expected));
    }

    // A password is written only when one is typed; an empty box keeps the stored one.
    void paymentPasswords_data()
    {
        QTest::addColumn<QString>("freeTyped");
        QTest::addColumn<QString>("arrearTyped");
        QTest::addColumn<QString>("freeStored");
        QTest::addColumn<QString>("arrearStored");
        QTest::newRow("both empty") << u""_s << u""_s << u"fp'1"_s << u"ap'1"_s;
        QTest::newRow("signed bill only") << u"新'签"_s << u""_s << u"新'签"_s << u"ap'1"_s;
        QTest::newRow("both") << u"f2"_s << u"a2"_s << u"f2"_s << u"a2"_s;
    }
    void paymentPasswords()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, freeTyped);
        QFETCH(QString, arrearTyped);
        QFETCH(QString, freeStored);
        QFETCH(QString, arrearStored);
        TestDb t(backend);
        storeKnownSettings(t.db());
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        auto *free = child<QLineEdit>(f, u"edtFreePayPassWord"_s);
        QCOMPARE(free->echoMode(), QLineEdit::Password);
        typeText(free, freeTyped);
        typeText(child<QLineEdit>(f, u"edtArrearPayPassWord"_s), arrearTyped);
        clickSave(f);
        QCOMPARE(prompts.texts(), QStringList{u"保存成功,重启本软件后设置生效"_s});
        const TIniRecord now = t.db().readIniRecord();
        QCOMPARE(now.FreePayPassWord, freeStored);
        QCOMPARE(now.ArrearPayPassWord, arrearStored);
        QCOMPARE(IniRecord.FreePayPassWord, u"fp'1"_s);
    }

    // The amount boxes, the waiver limit and the reminders' balance, take the decimal entry filter; an
    // empty box stores 0; an amount stays within the money limit.
    void amountBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");    // set as a whole, past the key filter
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("refusal");
        for (const auto &[box, notAmount] :
             {std::pair{u"edtDibsMax"_s, u"抹零金额不正确，请重新输入！"_s},
              std::pair{u"edtRemindCash"_s, u"提醒的卡内余额不正确，请重新输入！"_s}}) {
            auto row = [&](const char *tag) -> QTestData & {
                return QTest::newRow(qPrintable(box + u": "_s + QLatin1StringView(tag)));
            };
            row("empty") << box << u""_s << false << u"0"_s << QString();
            row("decimal") << box << u"5.5"_s << false << u"5.5"_s << QString();
            row("letters and second point dropped") << box << u"a0.5x.1"_s << false << u"0.51"_s << QString();
            row("point alone becomes 0.") << box << u"."_s << false << u"0"_s << QString();
            row("lone point pasted") << box << u"."_s << true << QString() << notAmount;
            row("the money limit") << box << u"99999999.99"_s << false << u"99999999.99"_s << QString();
            row("a fen beyond it") << box << u"100000000"_s << false << QString() << Money::outOfLimit();
        }
    }
    void amountBoxes()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, stored);
        TestDb t(backend);
        storeKnownSettings(t.db());
        const auto storedAmount = [&] {
            const TIniRecord now = t.db().readIniRecord();
            return (box == u"edtDibsMax"_s ? now.DibsMax : now.RemindCash).toString();
        };
        const QString before = storedAmount();
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        auto *edit = child<QLineEdit>(f, box);
        edit->clear();
        if (pasted)
            edit->insert(typed);
        else
            typeText(edit, typed);
        clickSave(f);
        if (stored.isEmpty()) {
            QTEST(prompts.texts().join(u'|'), "refusal");
            QCOMPARE(storedAmount(), before);
            return;
        }
        QCOMPARE(prompts.texts(), QStringList{u"保存成功,重启本软件后设置生效"_s});
        QCOMPARE(storedAmount(), stored);
    }

    // The reminders' lesson count sits beside the reminder option and its balance, on their page, and
    // is stored as set; the running program keeps the count it loaded.
    void reminderLessons()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        storeKnownSettings(t.db());
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        auto *tabs = child<QTabWidget>(f, u"PageControl1"_s);
        const int page = tabs->indexOf(child<QWidget>(f, u"TabSheet6"_s));
        QCOMPARE(tabs->tabText(page), u"其它设置"_s);
        for (const char *box : {"rbRemind", "spnRemindTimes", "edtRemindCash"})
            QVERIFY2(tabs->widget(page)->isAncestorOf(child<QWidget>(f, QString::fromLatin1(box))), box);
        auto *lessons = child<QSpinBox>(f, u"spnRemindTimes"_s);
        QCOMPARE(lessons->maximum(), SettingsOps::MaxRemindTimes);
        lessons->setValue(0);
        clickSave(f);
        QCOMPARE(prompts.texts(), QStringList{u"保存成功,重启本软件后设置生效"_s});
        QCOMPARE(t.db().readIniRecord().RemindTimes, 0);
        QCOMPARE(IniRecord.RemindTimes, 5);
    }

    // A lesson count the screen's box cannot hold is refused by the save itself.
    void reminderLessonsOutOfRange()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        storeKnownSettings(t.db());
        for (const int lessons : {-1, SettingsOps::MaxRemindTimes + 1}) {
            TIniRecord values = t.db().readIniRecord();
            values.RemindTimes = lessons;
            QCOMPARE(SettingsOps::save(t.db(), values).refusal, SettingsOps::BadRemindTimes);
            QCOMPARE(t.db().readIniRecord().RemindTimes, 5);
        }
        TIniRecord values = t.db().readIniRecord();
        values.RemindTimes = SettingsOps::MaxRemindTimes;
        QCOMPARE(SettingsOps::save(t.db(), values).refusal, QString());
        QCOMPARE(t.db().readIniRecord().RemindTimes, SettingsOps::MaxRemindTimes);
    }

    // Each text of the settings: at its limit stored, one character more refused with nothing written.
    void textLimits_data()
    {
        QList<TextLimits::Case> cases;
        for (const auto &[member, c] : SettingsTexts)
            cases << c;
        TextLimits::addRows(cases);
    }
    void textLimits()
    {
        const TextLimits::Row r = TextLimits::row();
        TestDb t(r.backend);
        storeKnownSettings(t.db());
        const QStringList before = fields(t.db().readIniRecord());
        TIniRecord values = t.db().readIniRecord();
        values.*SettingsTexts[r.at].first = r.text();
        const QString refusal = SettingsOps::save(t.db(), values).refusal;
        if (r.over) {
            QCOMPARE(refusal, r.refusal());
            QCOMPARE(fields(t.db().readIniRecord()), before);
        } else {
            QCOMPARE(refusal, QString());
            QCOMPARE(t.db().readIniRecord().*SettingsTexts[r.at].first, r.text());
        }
    }

    // A stored office-hours text that is no time of day: the screen opens all the same, says so, shows
    // the default and stores it with the next save.
    void officeHours_data()
    {
        QTest::addColumn<QString>("onStored");
        QTest::addColumn<QString>("offStored");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QTime>("onShown");
        QTest::addColumn<QTime>("offShown");
        QTest::addColumn<QString>("onSaved");
        QTest::addColumn<QString>("offSaved");
        QTest::newRow("on duty out of range")
            << u"25:61:00"_s << u"17:45:00"_s
            << QStringList{u"保存的行政员工上班时间“25:61:00”不是有效的时间，已改为 8:00:00，请核对后保存。"_s}
            << QTime(8, 0) << QTime(17, 45) << u"8:00:00"_s << u"17:45:00"_s;
        QTest::newRow("both unreadable")
            << u""_s << u"下午五点"_s
            << QStringList{u"保存的行政员工上班时间“”不是有效的时间，已改为 8:00:00，请核对后保存。"_s,
                           u"保存的行政员工下班时间“下午五点”不是有效的时间，已改为 17:30:00，请核对后保存。"_s}
            << QTime(8, 0) << QTime(17, 30) << u"8:00:00"_s << u"17:30:00"_s;
        QTest::newRow("short forms read") << u"08:15"_s << u"18:00:00"_s << QStringList() << QTime(8, 15)
                                          << QTime(18, 0) << u"8:15:00"_s << u"18:00:00"_s;
    }
    void officeHours()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, onStored);
        QFETCH(QString, offStored);
        QFETCH(QStringList, notices);
        QFETCH(QTime, onShown);
        QFETCH(QTime, offShown);
        QFETCH(QString, onSaved);
        QFETCH(QString, offSaved);
        TestDb t(backend);
        storeKnownSettings(t.db(), onStored, offStored);
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(prompts.texts(), notices);
        for (const Prompt::Shown &s : prompts.shown())
            QCOMPARE(int(s.icon), int(Prompt::Icon::Warning));
        QCOMPARE(child<QTimeEdit>(f, u"dtpOnDutyTime"_s)->time(), onShown);
        QCOMPARE(child<QTimeEdit>(f, u"dtpOffDutyTime"_s)->time(), offShown);
        prompts.clear();
        clickSave(f);
        QCOMPARE(prompts.texts(), QStringList{u"保存成功,重启本软件后设置生效"_s});
        const TIniRecord now = t.db().readIniRecord();
        QCOMPARE(now.OnDutyTime, onSaved);
        QCOMPARE(now.OffDutyTime, offSaved);
    }

    void missingSettingsRowShowsTheError()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        storeKnownSettings(t.db());
        t.db().exec(u"delete from ini"_s);
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        clickSave(f);
        QCOMPARE(prompts.texts(), QStringList{u"系统设置表 ini 中没有记录"_s});
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Error));
        QCOMPARE(t.db().scalar(u"select count(*) from ini"_s).toInt(), 0);
    }

    // "浏览..." takes the chosen folder on OK and leaves the box alone on cancel.
    void browseForBackupFolder_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void browseForBackupFolder()
    {
        NOT_PER_BACKEND();
        QFETCH(bool, confirm);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir(u"bak"_s));
        const QString chosen = tmp.filePath(u"bak"_s);
        IniRecord.BakDir = tmp.path();
        IniRecord.OnDutyTime = u"8:00:00"_s;
        IniRecord.OffDutyTime = u"17:30:00"_s;
        ScriptedPrompts prompts;
        TformSet f;
        f.show();
        QString startedAt;
        bool seen = false;
        whenModal<TformDir>([&](TformDir *d) {
            seen = true;
            startedAt = d->folder();
            d->setFolder(chosen);
            d->findChild<QPushButton *>(confirm ? u"Button1"_s : u"Button2"_s)->click();
        });
        child<QPushButton>(f, u"BitBtn3"_s)->click();
        QVERIFY(seen);
        QCOMPARE(startedAt, tmp.path());
        QCOMPARE(child<QLineEdit>(f, u"Edit7"_s)->text(), confirm ? chosen : tmp.path());
        QVERIFY(prompts.shown().isEmpty());
    }

    void folderChooserListsFoldersOnly()
    {
        NOT_PER_BACKEND();
        QTemporaryDir tmp;
        QDir root(tmp.path());
        QVERIFY(root.mkdir(u"a"_s) && root.mkdir(u"b 二"_s) && root.mkdir(u".hidden"_s));
        QFile file(root.filePath(u"f.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        TformDir d;
        d.show();
        QCOMPARE(d.windowTitle(), u"浏览"_s);
        QCOMPARE(child<QLabel>(d, u"Label1"_s)->text(), u"请选择要备份的文件夹："_s);
        QCOMPARE(child<QPushButton>(d, u"Button1"_s)->text(), u"确定(&O)"_s);
        QVERIFY(child<QPushButton>(d, u"Button1"_s)->isDefault());
        QCOMPARE(child<QPushButton>(d, u"Button2"_s)->text(), u"取消(&C)"_s);
        QCOMPARE(child<QPushButton>(d, u"Button3"_s)->text(), u"新建文件夹"_s);
        QVERIFY(child<QComboBox>(d, u"DriveComboBox1"_s)->count() >= 1);

        QVERIFY(d.setFolder(tmp.path()));
        QCOMPARE(d.folder(), tmp.path());
        QTRY_COMPARE(listedFolders(d, tmp.path()), (QStringList{u"a"_s, u"b 二"_s}));
        QVERIFY(!d.setFolder(root.filePath(u"f.txt"_s)));
        QCOMPARE(d.folder(), tmp.path());
    }

    // "新建文件夹" makes a folder inside the selected one and selects it; what it cannot make is said.
    void folderChooserCreatesFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("refusal"); // %1: the selected folder
        QTest::addColumn<bool>("created");
        QTest::newRow("new") << u"新 子'夹"_s << true << QString() << true;
        QTest::newRow("exists") << u"a"_s << true << u"“%1/a”已经存在。"_s << false;
        QTest::newRow("slash") << u"x/y"_s << true << u"“x/y”不能作为文件夹名称。"_s << false;
        QTest::newRow("blank") << u"  "_s << true << u"文件夹名称不能为空。"_s << false;
        QTest::newRow("cancelled") << u"zzz"_s << false << QString() << false;
    }
    void folderChooserCreatesFolder()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, name);
        QFETCH(bool, accept);
        QFETCH(QString, refusal);
        QFETCH(bool, created);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir(u"a"_s));
        ScriptedPrompts prompts;
        TformDir d;
        d.show();
        QVERIFY(d.setFolder(tmp.path()));
        QTRY_COMPARE(listedFolders(d, tmp.path()), QStringList{u"a"_s});

        QString title, label, offered;
        whenModal<QInputDialog>([&](QInputDialog *input) {
            title = input->windowTitle();
            label = input->labelText();
            offered = input->textValue();
            input->setTextValue(name);
            accept ? input->accept() : input->reject();
        });
        child<QPushButton>(d, u"Button3"_s)->click();
        QCOMPARE(title, u"新建文件夹"_s);
        QCOMPARE(label, u"文件夹名称："_s);
        QCOMPARE(offered, u"新建文件夹"_s);

        QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal.arg(tmp.path())});
        if (created) {
            const QString path = tmp.filePath(name);
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(d.folder(), path);
            QTRY_COMPARE(listedFolders(d, tmp.path()), (QStringList{u"a"_s, name}));
        } else {
            QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{u"a"_s});
            QCOMPARE(d.folder(), tmp.path());
        }
    }

    // The readers the screen relies on, at their edges.
    void timeOfDayTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("long") << u"8:30:00"_s << QTime(8, 30);
        QTest::newRow("two-digit hour") << u"08:30:05"_s << QTime(8, 30, 5);
        QTest::newRow("no seconds") << u"17:30"_s << QTime(17, 30);
        QTest::newRow("blanks around") << u" 9:00:00 "_s << QTime(9, 0);
        QTest::newRow("hour 24") << u"24:00:00"_s << QTime();
        QTest::newRow("date-time") << u"2024-03-05 08:00:00"_s << QTime();
        QTest::newRow("words") << u"八点"_s << QTime();
    }
    void timeOfDayTexts()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, text);
        QFETCH(QTime, time);
        const std::optional<QTime> read = readTimeOfDay(text);
        QCOMPARE(read.has_value(), time.isValid());
        if (read) {
            QCOMPARE(*read, time);
            QCOMPARE(readTimeOfDay(SettingsOps::timeOfDayText(*read)), read);
        }
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
