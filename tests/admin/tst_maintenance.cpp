#include "admin/adminscreens.h"
#include "admin/maintenanceops.h"
#include "admin/migrationops.h"
#include "admin/tformdatebak.h"
#include "admin/tformdateclear.h"
#include "tests/fixtures/admintool.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/textlimits.h"
#include "ui/screenregistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

// Every table's rows, by the table's lower-case name.
using Snapshot = QMap<QString, QStringList>;

Snapshot snapshot(TformDbMain &db)
{
    Snapshot out;
    for (const QSqlRecord &r : db.rows(db.dialect().tables()))
        out.insert(r.value(0).toString().toLower(), TextLimits::tableRows(db, r.value(0).toString()));
    return out;
}

const QDateTime Moment(QDate(2024, 3, 5), QTime(14, 7, 33));
const QString HourFile = u"2024-03-05 14时备份.zrdb"_s;

Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A small school with a row in every table: photos holding zero bytes, amounts with four decimals, a
// name with a quote, dates and moments, empty columns, and a card journal whose last key was deleted
// (so that its next key is not the largest kept one plus one).
void fillSchool(TformDbMain &db)
{
    const QByteArray photo("\xff\xd8\xff\xe0\x00\x10JFIF\x00'; drop table x; --\x00\xff", 32);
    const QDate day(2024, 3, 5);
    const QDateTime at(day, QTime(10, 0, 1));
    Transaction tx(db);
    db.exec(u"update ini set UnitName = ?, DibsMax = ?"_s, {u"岚溪 O'Brien 学校"_s, money("12.3456")});
    db.exec(u"update BOperator set BOPPass = ? where BOPNO = 1"_s, {u"secret"_s});
    db.exec(u"insert into LOG (LOGMemo) values (?)"_s, {u"登录"_s});
    db.exec(
        u"insert into BOperator (BOPName, BOPPass, BOPUsed, BOPRightA, BOPMemo) values (?, ?, 1, '111', ?)"_s,
        {u"张会计"_s, u"pw'2"_s, QVariant()});
    db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate, BCTMemo) values (?, ?, ?, ?)"_s,
            {u"金卡"_s, money("88.5"), money("75.25"), u"备注"_s});
    db.exec(u"insert into BWorkType (BWTName, BWTRateTyp, BWTRate) values (?, 2, ?)"_s,
            {u"一级"_s, money("12.5")});
    db.exec(
        u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELSex, BELBirthday, BELInDate, "
        u"BELOutDate,"
        u" BELStay, BELOffice, BELWTNO, BELLaborage, BELPhoto) values ('E02', ?, 'LLS', ?, ?, ?, ?, 1, 0, 1, ?, ?)"_s,
        {u"李老师"_s, u"女"_s, QDate(1990, 5, 6), QDate(2020, 1, 1), QDate(9999, 12, 30), money("3500.75"),
         photo});
    db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {u"素描"_s});
    db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (2, 1), (1, 1)"_s);
    db.exec(
        u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) values (2, 1, 3, '9:00', '201')"_s);
    db.exec(
        u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice, "
        u"BSLAmount,"
        u" BSLSum, BSLCount, BSLLong, BSLRate, BSLRateType) values ('S01', ?, 'SMXB', 1, 1, 2, ?, 10, ?, 0, 90, ?, 2)"_s,
        {u"素描小班"_s, money("60.5"), money("605"), money("10")});
    db.exec(
        u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCDutyTime, BSCAssess,"
        u" BSCAmerce, BSCRate) values (1, ?, ?, '201', 2, ?, ?, ?, ?)"_s,
        {day, QDateTime(day, QTime(14, 0)), QDateTime(day, QTime(13, 55, 7)), u"正常"_s, money("5.5"),
         money("30.25")});
    db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"文具"_s});
    db.exec(u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, BGLPriceIn,"
            u" BGLStockpile, BGLRate, BGLRateType) values ('G01', ?, 'QB', 1, '2B', ?, ?, ?, ?, '%')"_s,
            {u"铅笔"_s, money("2.5"), money("1.2345"), money("99.5"), money("5")});
    db.exec(u"insert into BProviderList (BPLName, BPLSpelling, BPLLinkman) values (?, 'GYSJ', ?)"_s,
            {u"供应商甲"_s, u"王"_s});
    db.exec(u"insert into BSalaryType (BSTName) values (?)"_s, {u"奖金"_s});
    db.exec(u"insert into BEmployeeWorkTypt (BEWName) values (?)"_s, {u"专职"_s});
    db.exec(u"insert into BMemberList (BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLSex, BMLBirthday, "
            u"BMLCTNO,"
            u" BMLBeginDate, BMLEndDate, BMLCash, BMLTimes, BMPhoto) values ('1001', '123', ?, 'ZS', ?, ?, "
            u"1, ?, ?, ?,"
            u" 3, ?)"_s,
            {u"张三 O'Brien"_s, u"男"_s, QDate(2012, 1, 2), QDate(2024, 3, 1), QDate(2025, 3, 1),
             money("1234.5678"), photo});
    db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMCardPay, CCMCashTime, CCMEnd, "
            u"CCMOPName)"
            u" values ('20240305001', 2, ?, ?, ?, ?, 1, 'admin')"_s,
            {money("5"), money("60.5"), money("65.5"), at});
    db.exec(
        u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount, CCGSubtotal,"
        u" CCGELNO, CCGRate, CCGDate, CCGEnd) values ('20240305001', 2, 1, 2, ?, 100, ?, 2, ?, ?, 1)"_s,
        {money("2.5"), money("5"), money("0.25"), at});
    db.exec(
        u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSDiscount, CCSSubtotal,"
        u" CCSDate, CCSEnd) values ('20240305001', 2, 1, ?, 1, 100, ?, ?, 1)"_s,
        {money("60.5"), money("60.5"), at});
    db.exec(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice, CCTDutyTime, "
            u"CCTDutyAssess,"
            u" CCTRefundment) values ('20240305001', 1, 2, 1, ?, ?, ?, 0)"_s,
            {money("60.5"), QDateTime(day, QTime(14, 1, 2)), u"正常"_s});
    for (const char *amount : {"100.01", "50", "0.0001"})
        db.exec(u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFOPName) values "
                u"(2, ?, ?,"
                u" 0, ?, 'admin')"_s,
                {money(amount), u"现金"_s, day});
    db.exec(u"delete from CMemberFund where CMFNO = 3"_s);
    db.exec(u"insert into CRunningExpenses (CREType, CRECash, CREELNO, CREDate) values (?, ?, 2, ?)"_s,
            {u"水电"_s, money("321.09"), day});
    db.exec(u"insert into CSalaryList (CSLType, CSLCash, CSLELNO, CSLDate) values (?, ?, 2, ?)"_s,
            {u"奖金"_s, money("200"), day});
    db.exec(u"insert into CSalarySave (CSSELNO, CSSYear, CSSMonth, CSSBasic, CSSRateGoods, CSSRateService, "
            u"CSSAmerce,"
            u" CSSOther) values (2, 2024, 2, ?, ?, ?, ?, ?)"_s,
            {money("3500.75"), money("0.25"), money("30.25"), money("5.5"), money("200")});
    db.exec(
        u"insert into CTmpTime (CTTNO, CTTWeek, CTTDate, CTTTime, CTTRoom) values (1, 3, ?, '9:00', '201')"_s,
        {day});
    db.exec(u"insert into DDutyRegister (DDRELNO, DDRDate, DDROnTime, DDROffTime, DDROnDutyTime, DDROnAssess,"
            u" DDRAmerce) values (2, ?, '8:00:00', '17:30:00', ?, ?, ?)"_s,
            {day, QDateTime(day, QTime(8, 5, 9)), u"迟到"_s, money("10")});
    db.exec(
        u"insert into GStockMain (GSMPLNO, GSMELNO, GSMDate, GSMInvoice, GSMSum) values (1, 2, ?, 'F001', ?)"_s,
        {day, money("12.6")});
    db.exec(
        u"insert into GStockDetail (GSDSMNO, GSDGLNO, GSDAmount, GSDPrice, GSDSubtotal) values (1, 1, ?, ?, ?)"_s,
        {money("10.5"), money("1.2"), money("12.6")});
    db.exec(u"insert into GUse (GUSGLNO, GUSELNO, GUSAmount, GUSDate) values (1, 2, ?, ?)"_s,
            {money("0.5"), day});
    db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s); // the day's counter
    tx.commit();
}

// A filled school at Moment, with a backup folder that is the settings' one as well.
struct School
{
    explicit School(const QString &backend) : t(backend)
    {
        fixClock(t.db(), Moment);
        fillSchool(t.db());
        IniRecord.BakDir = dir.path();
    }
    TformDbMain &db() { return t.db(); }
    // Writes the hour's backup file of the school as it is now; empty when that failed.
    QString backUp()
    {
        const QString file = dir.filePath(HourFile);
        return MaintenanceOps::backup(MaintenanceOps::sourceOf(t.db()), file, false).done ? file : QString();
    }

    TestDb t;
    QTemporaryDir dir;
};

// The key the next card movement gets.
qint64 nextFundKey(TformDbMain &db)
{
    return db
        .scalar(
            u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort) values (2, 1, ?, 0) returning CMFNO"_s,
            {u"现金"_s})
        .toLongLong();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Everything in a folder, hidden files included (a backup being written is one).
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray headerOf(const QString &backend)
{
    return backend == u"sqlite"_s ? QByteArray("SQLite format 3") : QByteArray("PGDMP");
}

// Files written by this process may grow no larger than bytes while it lives, whoever writes them (the
// pg_dump it starts too); root is bound by it as well, unlike by a read-only folder.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit m_old{};
};

// The business records both initialisation and clean-up empty.
const QStringList BusinessTables{
    u"log"_s,           u"ccashgoods"_s,       u"ccashmain"_s,   u"ccashservice"_s, u"ccashservicetime"_s,
    u"cmemberfund"_s,   u"crunningexpenses"_s, u"csalarylist"_s, u"csalarysave"_s,  u"ddutyregister"_s,
    u"gstockdetail"_s,  u"gstockmain"_s,       u"guse"_s,        u"bservicelist"_s, u"bservicecompose"_s,
    u"bemployeetime"_s, u"ctmptime"_s};

// The rows of a table whose first column (its key, or the staff member of a speciality) is 1.
QStringList reservedOnly(const QStringList &rows)
{
    QStringList kept;
    for (const QString &r : rows)
        if (r.startsWith(u"1|"_s))
            kept << r;
    return kept;
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase() { registerAdminScreens(); }
    void init() { IniRecord = TIniRecord(); }
    void cleanup() { noWindowLeft(); }

    // 备份数据库 into a backup folder that does not exist yet: the hour's file is made; a second backup
    // in the hour asks first, and No keeps the earlier file's bytes while Yes replaces them. Nothing
    // else is left in the folder.
    void backupOfTheHour_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("answer");
        QTest::newRow("first of the hour") << false << true;
        QTest::newRow("again, No keeps it") << true << false;
        QTest::newRow("again, Yes replaces it") << true << true;
    }
    void backupOfTheHour()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, earlier);
        QFETCH(bool, answer);
        TestDb t(backend);
        fixClock(t.db(), Moment);
        QTemporaryDir dir;
        IniRecord.BakDir = dir.filePath(u"备份/每日"_s);
        const QString file = dir.filePath(u"备份/每日/"_s + HourFile);
        const QByteArray old("an earlier backup of the hour");
        if (earlier)
            writeBytes(file, old);
        ScriptedPrompts prompts;
        prompts.answers = {answer};
        // What the operator sees while the file is written: the event loop runs and shows the progress.
        QObject watch;
        QString shownWhileWriting;
        QTimer::singleShot(0, &watch, [&] {
            if (QWidget *w = QApplication::activeModalWidget())
                shownWhileWriting = w->objectName();
        });
        ScreenRegistry::find(u"Backup"_s)->create(nullptr, 0);
        QCOMPARE(shownWhileWriting, earlier && !answer ? QString() : u"dlgProgress"_s);

        QStringList expected;
        if (earlier)
            expected << MaintenanceOps::AskReplace;
        if (!earlier || answer)
            expected << MaintenanceOps::BackupDone + u"\n备份文件："_s + file;
        QCOMPARE(prompts.texts(), expected);
        QCOMPARE(prompts.shown().first().caption, SystemCaption);
        if (earlier)
            QVERIFY(prompts.shown().first().question);
        if (earlier && !answer)
            QCOMPARE(bytesOf(file), old);
        else
            QVERIFY(bytesOf(file).startsWith(headerOf(backend)));
        QCOMPARE(entries(QFileInfo(file).absolutePath()), QStringList{HourFile});
    }

    // A backup that cannot be written warns and leaves the hour's earlier file as it was, with no
    // half-written file beside it.
    void failedBackupKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder is a file") << u"file"_s;
        QTest::newRow("writing stopped") << u"limit"_s;
        // Permissions do not stop root.
        if (geteuid() != 0)
            QTest::newRow("read-only folder") << u"read-only"_s;
    }
    void failedBackupKeepsTheEarlierFile()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, how);
        TestDb t(backend);
        fixClock(t.db(), Moment);
        QTemporaryDir dir;
        const QByteArray old("an earlier backup of the hour");
        ScriptedPrompts prompts;
        const auto run = [] { ScreenRegistry::find(u"Backup"_s)->create(nullptr, 0); };
        if (how == u"file"_s) {
            const QString plain = dir.filePath(u"plain"_s);
            writeBytes(plain, old);
            IniRecord.BakDir = plain;
            run();
            QCOMPARE(prompts.texts(), QStringList{MaintenanceOps::BackupFailed});
            QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));
            QCOMPARE(bytesOf(plain), old);
            QCOMPARE(entries(dir.path()), QStringList{u"plain"_s});
            return;
        }
        IniRecord.BakDir = dir.path();
        writeBytes(dir.filePath(HourFile), old);
        prompts.answers = {true};
        if (how == u"limit"_s) {
            FileSizeLimit limit(4096);
            run();
        } else {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            run();
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QCOMPARE(prompts.texts(), (QStringList{MaintenanceOps::AskReplace, MaintenanceOps::BackupFailed}));
        QCOMPARE(bytesOf(dir.filePath(HourFile)), old);
        QCOMPARE(entries(dir.path()), QStringList{HourFile});
    }

    // Backup, change rows, restore: every table equals the backup and the next key follows the
    // backup's last one. The safety backup taken before the restore holds the changed rows, and
    // restoring it brings them back.
    void restoreRoundTrip()
    {
        QFETCH_GLOBAL(QString, backend);
        School school(backend);
        TformDbMain &db = school.db();
        const QTemporaryDir &dir = school.dir;
        const QString backup = school.backUp();
        QCOMPARE(backup, MaintenanceOps::backupFileName(dir.path(), Moment));
        const Snapshot before = snapshot(db);

        QCOMPARE(nextFundKey(db), 4);
        db.exec(u"update BMemberList set BMLName = ?, BMLCash = ? where BMLNO = 2"_s,
                {u"改名"_s, money("1")});
        db.exec(u"delete from CCashGoods"_s);
        db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"新类型"_s});
        db.exec(u"update BEmployeeList set BELPhoto = ? where BELNO = 2"_s, {QByteArray("\x00\x01", 2)});
        const Snapshot changed = snapshot(db);
        QVERIFY(changed != before);

        auto restore = [&](const QString &file, int minute) {
            fixClock(db, Moment.addSecs(60 * minute));
            const MaintenanceOps::Result r = MaintenanceOps::restore(db, file, dir.path());
            QVERIFY2(r.done, qPrintable(r.refusal + u" "_s + r.detail));
            QVERIFY(db.isOpen());
        };
        restore(backup, 1);
        QCOMPARE(snapshot(db), before);
        const QString safety = dir.filePath(u"2024-03-05 14时08分33秒还原前备份.zrdb"_s);
        QCOMPARE(MaintenanceOps::backupFiles(dir.path()),
                 (QStringList{QFileInfo(safety).fileName(), HourFile}));
        restore(safety, 2);
        QCOMPARE(snapshot(db), changed);
        restore(backup, 3);
        QCOMPARE(snapshot(db), before);
        QCOMPARE(nextFundKey(db), 4);
    }

    // The restore itself fails part way, on a table held by something that is no workstation of the
    // program (SQLite: another program writing; PostgreSQL: a view of another's that needs a table the
    // restore replaces): the failure is reported, nothing of the restore stays, and the program works on.
    void restoreFailingPartWay()
    {
        QFETCH_GLOBAL(QString, backend);
        School school(backend);
        TformDbMain &db = school.db();
        const QString backup = school.backUp();
        QVERIFY(!backup.isEmpty());
        db.exec(u"delete from CMemberFund"_s);
        const Snapshot before = snapshot(db);
        const QString holder = u"holder"_s;
        {
            QSqlDatabase writer;
            if (backend == u"sqlite"_s) {
                writer = QSqlDatabase::addDatabase(u"QSQLITE"_s, holder);
                writer.setDatabaseName(school.t.settings().file);
                QVERIFY(writer.open());
                QVERIFY(QSqlQuery(writer).exec(u"BEGIN IMMEDIATE"_s));
            } else {
                db.exec(u"create view HeldGoods as select BGLName from BGoodsList"_s);
            }
            fixClock(db, Moment.addSecs(60));
            const MaintenanceOps::Result r = MaintenanceOps::restore(db, backup, school.dir.path());
            QVERIFY(!r.done);
            QCOMPARE(r.refusal, MaintenanceOps::RestoreFailed);
            QCOMPARE(r.caption, u"提示"_s);
            // The tool's own failure, past every check of the file.
            QVERIFY2(r.detail.contains(backend == u"sqlite"_s ? u"locked"_s : u"pg_restore"_s),
                     qPrintable(r.detail));
            if (writer.isOpen())
                QSqlQuery(writer).exec(u"ROLLBACK"_s);
            writer.close();
        }
        QSqlDatabase::removeDatabase(holder);
        QCOMPARE(snapshot(db), before);
        QCOMPARE(nextFundKey(db), 4);
    }

    // The restore screen lists the folder's backups and asks, naming the file: No leaves the data; Yes
    // restores it and lists the safety backup beside the file, which stays chosen.
    void restoreScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        School school(backend);
        TformDbMain &db = school.db();
        QVERIFY(!school.backUp().isEmpty());
        const Snapshot before = snapshot(db);
        db.exec(u"delete from BGoodsList"_s);
        const Snapshot changed = snapshot(db);

        ScriptedPrompts prompts;
        TformDateBak screen;
        screen.show();
        QCOMPARE(screen.windowTitle(), u"还原数据库"_s);
        auto *files = child<QListWidget>(screen, u"flbFile"_s);
        QCOMPARE(files->count(), 1);
        QCOMPARE(files->currentItem()->text(), HourFile);

        prompts.answers = {false};
        press(&screen, u"Button2"_s);
        QCOMPARE(prompts.texts(), QStringList{MaintenanceOps::askRestore(HourFile)});
        QVERIFY(prompts.shown().first().question);
        QVERIFY(prompts.shown().first().text.contains(HourFile));
        QCOMPARE(snapshot(db), changed);

        prompts.clear();
        press(&screen, u"Button2"_s);
        QCOMPARE(prompts.texts(),
                 (QStringList{MaintenanceOps::askRestore(HourFile), MaintenanceOps::RestoreDone}));
        QCOMPARE(int(prompts.shown().last().icon), int(Prompt::Icon::Information));
        QCOMPARE(snapshot(db), before);
        QCOMPARE(files->count(), 2);
        QCOMPARE(files->currentItem()->text(), HourFile);
        press(&screen, u"Button3"_s);
        QVERIFY(!screen.isVisible());
    }

    // The restore screen lists the last written backup first and chooses it, whatever the names: an
    // hour's backup written after a safety backup of the same hour, and a day's backup copied in late.
    void restoreListsTheNewestFirst()
    {
        NOT_PER_BACKEND();
        QTemporaryDir dir;
        IniRecord.BakDir = dir.path();
        const QDateTime now = QDateTime::currentDateTime();
        const QList<std::pair<QString, int>> files{{u"2024-03-05 14时08分33秒还原前备份.zrdb"_s, -50},
                                                   {u"2024-03-05 14时备份.zrdb"_s, -10},
                                                   {u"2024-03-04 09时备份.zrdb"_s, -30},
                                                   {u"2024-03-06 08时备份.zrdb"_s, -40}};
        for (const auto &[name, minutes] : files) {
            writeBytes(dir.filePath(name), "x");
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(now.addSecs(60 * minutes), QFileDevice::FileModificationTime));
        }
        const QStringList newestFirst{u"2024-03-05 14时备份.zrdb"_s, u"2024-03-04 09时备份.zrdb"_s,
                                      u"2024-03-06 08时备份.zrdb"_s,
                                      u"2024-03-05 14时08分33秒还原前备份.zrdb"_s};
        QCOMPARE(MaintenanceOps::backupFiles(dir.path()), newestFirst);
        TformDateBak screen;
        screen.show();
        auto *list = child<QListWidget>(screen, u"flbFile"_s);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, newestFirst);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->currentItem()->isSelected());
        screen.close();
    }

    // orvane-admin create writes a data link that names the file it created, also for a name beginning
    // with ":", and refuses SQLite's in-memory database, which would be gone when it exits.
    void createNamesItsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // relative to the working folder; empty: refused
        QTest::newRow("plain") << u"x.db"_s << u"x.db"_s;
        QTest::newRow("colon first") << u":x.db"_s << u":x.db"_s;
        QTest::newRow("colon first, in a folder") << u"sub/:y.db"_s << u"sub/:y.db"_s;
        QTest::newRow("dot slash colon") << u"./:z.db"_s << u":z.db"_s;
        QTest::newRow("in memory") << u":memory:"_s << QString();
    }
    void createNamesItsFile()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(QString, name);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"sub/deeper"_s));
        const QString work = dir.filePath(u"sub/deeper"_s);
        const QString udl = u"../x.udl"_s;
        const QString in = name.startsWith(u"sub/"_s) ? u"../../"_s + name : name;
        std::unique_ptr<QProcess> p = runAdmin(work, {u"create"_s, u"--sqlite"_s, in, u"--udl"_s, udl});
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        if (file.isEmpty()) {
            QCOMPARE(p->exitCode(), 1);
            QVERIFY2(!out.contains(u"database created"_s), qPrintable(out));
            QVERIFY2(err.contains(u":memory:"_s), qPrintable(err));
            QVERIFY(!QFileInfo::exists(dir.filePath(u"sub/x.udl"_s)));
            return;
        }
        QCOMPARE(p->exitCode(), 0);
        QVERIFY2(out.contains(u"database created"_s), qPrintable(out + err));
        // Not QDir::filePath(), which would take ":x.db" for one of Qt's resources.
        const QString created = (name.startsWith(u"sub/"_s) ? dir.path() : work) + u'/' + file;
        QVERIFY2(QFileInfo(created).isFile(), qPrintable(created));
        // The program reads the link from its own folder and opens the file created.
        const ConnectionSettings read = readUdl(dir.filePath(u"sub/x.udl"_s));
        QCOMPARE(read.file, created);
        TformDbMain db(read);
        db.open();
        QVERIFY(db.schemaVersion() > 0);
    }

    // An empty folder, a corrupt file, a truncated backup and a backup of the other kind of database get
    // the screen's messages; the data stays as it was and no safety backup is made.
    void unusableFileRefused_data()
    {
        QTest::addColumn<QString>("what");
        for (const QString &what : {u"empty folder"_s, u"corrupt"_s, u"truncated"_s, u"other kind"_s})
            QTest::newRow(qPrintable(what)) << what;
    }
    void unusableFileRefused()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        School school(backend);
        TformDbMain &db = school.db();
        const QTemporaryDir &dir = school.dir;
        const QString file = dir.filePath(HourFile);
        if (what == u"corrupt"_s) {
            writeBytes(file, headerOf(backend) + QByteArray(8000, 'x'));
        } else if (what == u"truncated"_s) {
            QCOMPARE(school.backUp(), file);
            QFile f(file);
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (what == u"other kind"_s) {
            if (backend == u"sqlite"_s) {
                writeBytes(file,
                           QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12) + QByteArray(4000, '\0'));
            } else {
                TestDb other(u"sqlite"_s);
                QVERIFY(MaintenanceOps::backup(MaintenanceOps::sourceOf(other.db()), file, false).done);
            }
        }
        const QStringList files = entries(dir.path());
        const Snapshot before = snapshot(db);

        ScriptedPrompts prompts;
        TformDateBak screen;
        screen.show();
        press(&screen, u"Button2"_s);
        if (what == u"empty folder"_s) {
            QCOMPARE(prompts.texts(), QStringList{MaintenanceOps::NothingToRestore});
            QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Error));
        } else {
            // Nothing was changed: the operator learns why, and is not told to restore again.
            QCOMPARE(prompts.texts().size(), 2);
            QCOMPARE(prompts.texts().first(), MaintenanceOps::askRestore(HourFile));
            const QString refusal = prompts.texts().last();
            QVERIFY2(refusal.startsWith(MaintenanceOps::RestoreRefused + u'\n'), qPrintable(refusal));
            QVERIFY2(refusal.size() > MaintenanceOps::RestoreRefused.size() + 1, qPrintable(refusal));
            QVERIFY2(!refusal.contains(u"请重新还原"_s), qPrintable(refusal));
            QCOMPARE(prompts.shown().last().caption, u"提示"_s);
        }
        QCOMPARE(snapshot(db), before);
        QCOMPARE(entries(dir.path()), files);
        screen.close();
    }

    // Restore, initialisation and clean-up refuse while another connection is open on the database (a
    // second workstation), saying so; once it has gone they run.
    void refusedWhileAnotherConnectionIsOpen_data()
    {
        QTest::addColumn<QString>("what");
        for (const QString &what : {u"还原数据库"_s, u"初始化数据库"_s, u"清理数据库"_s})
            QTest::newRow(qPrintable(what)) << what;
    }
    void refusedWhileAnotherConnectionIsOpen()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        School school(backend);
        TformDbMain &db = school.db();
        const QTemporaryDir &dir = school.dir;
        const QString backup = school.backUp();
        QVERIFY(!backup.isEmpty());
        const auto run = [&] {
            if (what == u"还原数据库"_s)
                return MaintenanceOps::restore(db, backup, dir.path());
            if (what == u"初始化数据库"_s)
                return MaintenanceOps::initialise(db, dir.path());
            return MaintenanceOps::clean(db, false, false, dir.path());
        };
        auto other = school.t.connectAgain();
        const Snapshot before = snapshot(db);
        const MaintenanceOps::Result refused = run();
        QVERIFY(!refused.done);
        QCOMPARE(refused.refusal, MaintenanceOps::othersConnected(what));
        QCOMPARE(snapshot(db), before);
        QCOMPARE(entries(dir.path()), QStringList{HourFile});
        // The workstation still works, and so does a third that connects now.
        QCOMPARE(other->scalar(u"select count(*) from BGoodsList"_s).toInt(), 1);
        QVERIFY(school.t.connectAgain()->isOpen());

        other.reset();
        QVERIFY(run().done);
    }

    // While maintenance holds the database no other connection opens, and one opens again after it.
    void noConnectionOpensDuringMaintenance()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        {
            SoleUse alone(t.db());
            QVERIFY(alone.taken());
            try {
                t.connectAgain();
                QFAIL("a connection opened while maintenance held the database");
            } catch (const DbError &e) {
                QCOMPARE(e.message(), TformDbMain::MaintenanceRunning);
            }
        }
        QVERIFY(t.connectAgain()->isOpen());
    }

    // Initialisation and clean-up as the operator runs them, over the check boxes: what goes and what
    // stays in every table; answered No, nothing changes. A safety backup is made first.
    void initialiseAndClean_data()
    {
        QTest::addColumn<bool>("initialise");
        QTest::addColumn<bool>("keepStudents");
        QTest::addColumn<bool>("keepStaff");
        QTest::addColumn<bool>("answer");
        QTest::newRow("initialise") << true << false << false << true;
        QTest::newRow("initialise, No") << true << false << false << false;
        QTest::newRow("clean, keep both") << false << true << true << true;
        QTest::newRow("clean, keep students") << false << true << false << true;
        QTest::newRow("clean, keep staff") << false << false << true << true;
        QTest::newRow("clean, keep neither") << false << false << false << true;
        QTest::newRow("clean, No") << false << false << false << false;
    }
    void initialiseAndClean()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, initialise);
        QFETCH(bool, keepStudents);
        QFETCH(bool, keepStaff);
        QFETCH(bool, answer);
        School school(backend);
        TformDbMain &db = school.db();
        const QTemporaryDir &dir = school.dir;
        const Snapshot before = snapshot(db);
        ScriptedPrompts prompts;
        prompts.answers = {answer};
        if (initialise) {
            ScreenRegistry::find(u"InitDatabase"_s)->create(nullptr, 0);
            QCOMPARE(prompts.texts(),
                     (answer ? QStringList{MaintenanceOps::AskInitialise, MaintenanceOps::InitialiseDone}
                             : QStringList{MaintenanceOps::AskInitialise}));
            QCOMPARE(prompts.shown().first().caption, SystemCaption);
        } else {
            TformDateClear screen;
            screen.show();
            QCOMPARE(screen.windowTitle(), u"清理数据库"_s);
            auto *students = child<QCheckBox>(screen, u"CheckBox1"_s);
            auto *staff = child<QCheckBox>(screen, u"CheckBox2"_s);
            QVERIFY(students->isChecked() && staff->isChecked());
            QCOMPARE(students->text(), u"学生信息"_s);
            QCOMPARE(staff->text(), u"员工信息"_s);
            students->setChecked(keepStudents);
            staff->setChecked(keepStaff);
            press(&screen, u"btnSave"_s);
            QCOMPARE(prompts.texts().size(), answer ? 2 : 1);
            QVERIFY(prompts.texts().first().startsWith(MaintenanceOps::AskClean + u"\n"_s));
            if (answer)
                QCOMPARE(prompts.texts().last(), MaintenanceOps::CleanDone);
            QCOMPARE(prompts.shown().first().caption, u"提示"_s);
            QVERIFY(screen.isVisible());
            screen.close();
        }
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));
        QVERIFY(prompts.shown().first().question);
        if (!answer) {
            QCOMPARE(snapshot(db), before);
            QCOMPARE(entries(dir.path()), QStringList());
            return;
        }

        Snapshot expected = before;
        for (const QString &table : BusinessTables)
            expected[table].clear();
        if (initialise) {
            for (const QString &table : {u"bcardtype"_s, u"bemployeeworktypt"_s, u"bgoodslist"_s,
                                         u"bgoodstype"_s, u"bproviderlist"_s, u"bsalarytype"_s,
                                         u"bservicetype"_s, u"bworktype"_s, u"bemployeeservicetype"_s})
                expected[table].clear();
            // Operator 1 alone, with the default password again.
            expected[u"boperator"_s] =
                reservedOnly(before.value(u"boperator"_s)).replaceInStrings(u"|secret|"_s, u"|1|"_s);
        }
        if (!keepStudents)
            expected[u"bmemberlist"_s] = reservedOnly(before.value(u"bmemberlist"_s));
        if (!keepStaff) {
            expected[u"bemployeelist"_s] = reservedOnly(before.value(u"bemployeelist"_s));
            if (!initialise)
                expected[u"bemployeeservicetype"_s] = reservedOnly(before.value(u"bemployeeservicetype"_s));
        }
        QCOMPARE(snapshot(db), expected);
        const QString tag = initialise ? u"初始化"_s : u"清理"_s;
        QCOMPARE(entries(dir.path()), QStringList{u"2024-03-05 14时07分33秒"_s + tag + u"前备份.zrdb"_s});
    }

    // 清理数据库's question counts what goes: every bill (open ones too), the lessons paid for and not
    // yet registered (not those of an open bill, nor one already attended), the courses and their
    // sessions, and the students or staff that are not kept. Clean-up then deletes them.
    void cleanQuestionCounts_data()
    {
        QTest::addColumn<bool>("keepStudents");
        QTest::addColumn<bool>("keepStaff");
        QTest::addColumn<QString>("kept"); // the lines of the students and staff that go
        QTest::newRow("keep both") << true << true << QString();
        QTest::newRow("keep students") << true << false << u"\n员工 1 名"_s;
        QTest::newRow("keep neither") << false << false << u"\n学员 2 名\n员工 1 名"_s;
    }
    void cleanQuestionCounts()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, keepStudents);
        QFETCH(bool, keepStaff);
        QFETCH(QString, kept);
        School school(backend);
        TformDbMain &db = school.db();
        // Beside the school's attended lesson: two paid lessons still to come, and one on an open bill.
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('1002', ?)"_s, {u"李四"_s});
        db.exec(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCELNO) values (1, ?, ?, 2)"_s,
                {QDate(2024, 3, 12), QDateTime(QDate(2024, 3, 12), QTime(14, 0))});
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMEnd) values ('20240305002', 3, 0)"_s);
        db.exec(u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSAmount, CCSEnd) values"
                u" ('20240305002', 3, 1, 1, 0)"_s);
        for (const char *booking :
             {"('20240305001', 1, 2, 2)", "('20240305001', 1, 2, 1)", "('20240305002', 2, 3, 2)"})
            db.exec(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO) values "_s +
                    QString::fromLatin1(booking));

        ScriptedPrompts prompts;
        prompts.answers = {true};
        TformDateClear screen;
        screen.show();
        child<QCheckBox>(screen, u"CheckBox1"_s)->setChecked(keepStudents);
        child<QCheckBox>(screen, u"CheckBox2"_s)->setChecked(keepStaff);
        press(&screen, u"btnSave"_s);
        QCOMPARE(prompts.texts(),
                 (QStringList{u"是否真的要清理数据?  \n\n将删除：\n账单 2 张\n已付款还没有上的课 2 节\n"
                              u"课程 1 个、课节 2 节"_s +
                                  kept +
                                  u"\n以及充值、考勤、工资、费用、进货和领用记录。"
                                  u"学员卡余额和商品库存不变；清理前会先自动备份数据库。"_s,
                              MaintenanceOps::CleanDone}));
        screen.close();
        for (const char *table : {"CCashMain", "CCashServiceTime", "BServiceList", "BServiceCompose"})
            QCOMPARE(db.scalar(u"select count(*) from "_s + QString::fromLatin1(table)).toInt(), 0);
        QCOMPARE(db.scalar(u"select count(*) from BMemberList where BMLNO <> 1"_s).toInt(),
                 keepStudents ? 2 : 0);
        QCOMPARE(db.scalar(u"select count(*) from BEmployeeList where BELNO <> 1"_s).toInt(),
                 keepStaff ? 1 : 0);
        QCOMPARE(entries(school.dir.path()), QStringList{u"2024-03-05 14时07分33秒清理前备份.zrdb"_s});
    }

    // A safety backup whose name (to the second) is taken already, by a restore a moment ago or by a
    // copy of a backup, gets a name of its own; the action runs and the earlier file stays as it was.
    void safetyBackupTakesAFreeName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("taken"); // files of that second there already
        for (const QString &what : {u"还原"_s, u"初始化"_s, u"清理"_s})
            for (const int taken : {1, 2})
                QTest::newRow(qPrintable(u"%1, %2 taken"_s.arg(what).arg(taken))) << what << taken;
    }
    void safetyBackupTakesAFreeName()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        QFETCH(int, taken);
        School school(backend);
        TformDbMain &db = school.db();
        const QString backup = school.backUp();
        QVERIFY(!backup.isEmpty());
        const QString stem = u"2024-03-05 14时07分33秒"_s + what + u"前备份"_s;
        const QByteArray earlier("a safety backup of this second already");
        QStringList there;
        for (int n = 1; n <= taken; ++n) {
            there << stem + (n == 1 ? QString() : u"(%1)"_s.arg(n)) + u".zrdb"_s;
            writeBytes(school.dir.filePath(there.last()), earlier);
        }
        const QString fresh = stem + u"(%1).zrdb"_s.arg(taken + 1);
        QStringList expected = there + QStringList{HourFile, fresh};

        const MaintenanceOps::Result r =
            what == u"还原"_s     ? MaintenanceOps::restore(db, backup, school.dir.path())
            : what == u"初始化"_s ? MaintenanceOps::initialise(db, school.dir.path())
                                  : MaintenanceOps::clean(db, true, true, school.dir.path());
        QVERIFY2(r.done, qPrintable(r.refusal + u" "_s + r.detail));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(entries(school.dir.path()), expected);
        for (const QString &name : std::as_const(there))
            QCOMPARE(bytesOf(school.dir.filePath(name)), earlier);
        QVERIFY(bytesOf(school.dir.filePath(fresh)).startsWith(headerOf(backend)));
    }

    // A statement refused part way through initialisation or clean-up leaves every table as it was.
    void failurePartWayLeavesEverything_data()
    {
        QTest::addColumn<bool>("initialise");
        QTest::newRow("initialise") << true;
        QTest::newRow("clean") << false;
    }
    void failurePartWayLeavesEverything()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, initialise);
        School school(backend);
        TformDbMain &db = school.db();
        // Students go after most of the business records.
        refuse(school.t, u"delete"_s, u"BMemberList"_s);
        const Snapshot before = snapshot(db);
        try {
            if (initialise)
                MaintenanceOps::initialise(db, school.dir.path());
            else
                MaintenanceOps::clean(db, false, false, school.dir.path());
            QFAIL("a refused delete did not stop it");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"refused by test"_s), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(db), before);
        // Nobody is kept out after the failure.
        QVERIFY(school.t.connectAgain()->isOpen());
    }

    // A small school with every table filled moves to the other kind of database and back with equal
    // rows, keys continuing where they were; the target may have no tables or be a new database.
    void migrationThereAndBack_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("newDatabase");
        for (const bool created : {false, true}) {
            const QString target = created ? u", a new database"_s : u", no tables"_s;
            QTest::newRow(qPrintable(u"sqlite to postgres and back"_s + target))
                << u"sqlite"_s << u"postgres"_s << created;
            QTest::newRow(qPrintable(u"postgres to sqlite and back"_s + target))
                << u"postgres"_s << u"sqlite"_s << created;
        }
    }
    void migrationThereAndBack()
    {
        ONLY_ON_BACKEND("postgres");
        QFETCH(QString, from);
        QFETCH(QString, via);
        QFETCH(bool, newDatabase);
        TestDb source(from);
        fixClock(source.db(), Moment);
        fillSchool(source.db());
        const Snapshot before = snapshot(source.db());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        TestDb middle(via, newDatabase);
        TestDb back(from, false);

        const MigrationOps::Migration there = MigrationOps::migrate(source.db(), middle.db());
        QVERIFY2(there.done, qPrintable(there.refusal));
        QCOMPARE(there.tables.size(), before.size());
        for (const MigrationOps::TableCheck &c : there.tables) {
            QVERIFY2(c.matches(), qPrintable(c.table));
            QCOMPARE(c.sourceRows, qint64(before.value(c.table.toLower()).size()));
            if (c.table.compare(u"BMemberList"_s, Qt::CaseInsensitive) == 0)
                QCOMPARE(c.sums.first().target, money("1234.5678"));
        }
        QCOMPARE(Money::fromVariant(middle.db().scalar(u"select sum(CMFCash) from CMemberFund"_s)),
                 money("150.01"));
        QCOMPARE(middle.db().scalar(u"select BMPhoto from BMemberList where BMLNO = 2"_s).toByteArray(),
                 source.db().scalar(u"select BMPhoto from BMemberList where BMLNO = 2"_s).toByteArray());
        const MigrationOps::Migration again = MigrationOps::migrate(middle.db(), back.db());
        QVERIFY2(again.done, qPrintable(again.refusal));
        QCOMPARE(snapshot(back.db()), before);
        QCOMPARE(nextFundKey(middle.db()), 4);
        QCOMPARE(nextFundKey(back.db()), 4);
        QCOMPARE(
            back.db()
                .scalar(
                    u"insert into BMemberList (BMLCardNO, BMLName) values ('1002', 'x') returning BMLNO"_s)
                .toInt(),
            3);
    }

    // A target holding data, or with another connection open, is refused and left as it was.
    void migrationRefused_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::newRow("a student") << u"BMemberList"_s;
        QTest::newRow("a goods type") << u"BGoodsType"_s;
        QTest::newRow("another connection") << QString();
    }
    void migrationRefused()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, holding);
        TestDb source(u"sqlite"_s);
        fillSchool(source.db());
        TestDb to(backend);
        std::unique_ptr<TformDbMain> other;
        if (holding == u"BMemberList"_s)
            to.db().exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('2001', ?)"_s, {u"李四"_s});
        else if (holding == u"BGoodsType"_s)
            to.db().exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"纸"_s});
        else
            other = to.connectAgain();
        const Snapshot before = snapshot(to.db());
        const MigrationOps::Migration refused = MigrationOps::migrate(source.db(), to.db());
        QVERIFY(!refused.done);
        if (holding.isEmpty())
            QCOMPARE(refused.refusal, MaintenanceOps::othersConnected(u"迁移数据库"_s));
        else
            QVERIFY2(refused.refusal.contains(holding, Qt::CaseInsensitive), qPrintable(refused.refusal));
        QCOMPARE(snapshot(to.db()), before);
    }

    // orvane-admin backs up, restores (refusing while the program is connected) and migrates, as the
    // screens do.
    void commandLine()
    {
        QFETCH_GLOBAL(QString, backend);
        QVERIFY2(QFileInfo(adminTool()).isExecutable(), qPrintable(adminTool()));
        TestDb t(backend);
        fillSchool(t.db());
        const Snapshot before = snapshot(t.db());
        QTemporaryDir dir;
        saveUdl(t.settings(), dir.filePath(u"conon.udl"_s));

        std::unique_ptr<QProcess> p =
            runAdmin(dir.path(), {u"backup"_s, u"--udl"_s, u"conon.udl"_s, u"--to"_s, u"夜间"_s}, t.schema());
        QCOMPARE(p->exitCode(), 0);
        const QStringList written = MaintenanceOps::backupFiles(dir.filePath(u"夜间"_s));
        QCOMPARE(written.size(), 1);
        const QString file = dir.filePath(u"夜间/"_s + written.first());
        QVERIFY(QString::fromUtf8(p->readAllStandardOutput()).contains(MaintenanceOps::BackupDone));

        t.db().exec(u"delete from BMemberList where BMLNO = 2"_s);
        const QStringList restore{u"restore"_s, file, u"--udl"_s, u"conon.udl"_s};
        p = runAdmin(dir.path(), restore, t.schema());
        QCOMPARE(p->exitCode(), 1);
        QVERIFY(QString::fromUtf8(p->readAllStandardError())
                    .contains(MaintenanceOps::othersConnected(u"还原数据库"_s)));
        t.db().close();
        p = runAdmin(dir.path(), restore, t.schema());
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(QString::fromUtf8(p->readAllStandardOutput()).contains(MaintenanceOps::RestoreDone));
        t.db().open();
        QCOMPARE(snapshot(t.db()), before);
        // The safety backup went to the settings' folder, relative to the working folder.
        QCOMPARE(MaintenanceOps::backupFiles(dir.filePath(u"backup"_s)).size(), 1);

        // Into an SQLite file that does not exist yet, from either kind.
        ConnectionSettings target;
        target.file = dir.filePath(u"moved.db"_s);
        saveUdl(target, dir.filePath(u"moved.udl"_s));
        t.db().close();
        p = runAdmin(dir.path(),
                     {u"migrate"_s, u"--from-udl"_s, u"conon.udl"_s, u"--to-udl"_s, u"moved.udl"_s},
                     t.schema());
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        QCOMPARE(p->exitCode(), 0);
        QVERIFY2(out.contains(u"迁移完成"_s), qPrintable(out));
        QCOMPARE(out.count(u"  ok\n"_s), before.size());
        t.db().open();
        TformDbMain moved(target);
        moved.open();
        if (backend == u"sqlite"_s)
            QCOMPARE(snapshot(moved), before);
        else
            QCOMPARE(moved.scalar(u"select count(*) from CMemberFund"_s).toInt(), 2);
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
