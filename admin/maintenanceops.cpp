#include "maintenanceops.h"

#include "admin/operatorops.h"
#include "data/reserved.h"
#include "data/schemaupgrade.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace MaintenanceOps {

namespace {

const QByteArray SqliteHeader("SQLite format 3\0", 16);
const QByteArray DumpHeader("PGDMP");

Result done(const QString &file)
{
    Result r;
    r.done = true;
    r.key = file;
    r.file = file;
    return r;
}

Result failed(const QString &text, const QString &detail, const QString &caption = {})
{
    Result r;
    static_cast<Outcome &>(r) = Outcome::refused(text, caption);
    r.detail = detail;
    return r;
}

// A connection of its own to a database file, outside the data module: the file being written or read
// is no workstation's database, and the program's database is read while maintenance holds it alone.
class FileDb
{
public:
    FileDb(const QString &file, bool readOnly)
        : m_name(u"orvane-file-%1"_s.arg(counter().fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? u"QSQLITE_OPEN_READONLY"_s : u"QSQLITE_BUSY_TIMEOUT=15000"_s);
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~FileDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    FileDb(const FileDb &) = delete;
    FileDb &operator=(const FileDb &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const QString &error() const { return m_error; }

private:
    static QAtomicInt &counter()
    {
        static QAtomicInt n;
        return n;
    }
    QString m_name;
    QString m_error;
};

QByteArray headerOf(const QString &file, qsizetype size)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(size);
}

// Why an SQLite file is no usable backup of the program's database; empty when it is one.
QString sqliteProblem(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA quick_check"_s) || !q.next())
        return q.lastError().text();
    if (q.value(0).toString() != u"ok"_s)
        return u"文件已损坏：%1"_s.arg(q.value(0).toString());
    auto count = [&](const QString &sql) { return q.exec(sql) && q.next() ? q.value(0).toInt() : -1; };
    if (count(
            u"select count(*) from sqlite_master where type = 'table' and lower(name) in ('ini', 'boperator')"_s) !=
        2)
        return u"文件中没有本系统的数据表"_s;
    if (count(u"select count(*) from sqlite_master where type = 'table' and lower(name) = 'sysversion'"_s) ==
            1 &&
        count(u"select max(SVVersion) from SysVersion"_s) > SchemaUpgrade::Current)
        return u"文件由较新版本的程序备份"_s;
    return {};
}

QString sqliteFileProblem(const QString &file)
{
    if (headerOf(file, SqliteHeader.size()) != SqliteHeader)
        return u"%1 不是 SQLite 数据库的备份文件"_s.arg(QFileInfo(file).fileName());
    FileDb f(file, true);
    return f.error().isEmpty() ? sqliteProblem(f.db()) : f.error();
}

QString writeSqlite(const Source &source, const QString &to)
{
    if (!QFileInfo(source.settings.file).isFile())
        return u"数据库文件 %1 不存在"_s.arg(source.settings.file);
    {
        FileDb live(source.settings.file, false);
        if (!live.error().isEmpty())
            return live.error();
        // One consistent snapshot, written while other workstations go on working.
        QSqlQuery q(live.db());
        if (!q.prepare(u"VACUUM INTO ?"_s))
            return q.lastError().text();
        q.addBindValue(to);
        if (!q.exec())
            return q.lastError().text();
    }
    return sqliteFileProblem(to);
}

// A run of a PostgreSQL client tool: the password goes in the child's environment only.
struct ToolRun
{
    bool ok = false;
    QByteArray out;
    QString error;
};

ToolRun runTool(const QString &program, const QStringList &args, const ConnectionSettings &settings,
                const QString &serverOptions = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settings.password.isEmpty())
        env.insert(u"PGPASSWORD"_s, settings.password);
    env.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
    if (!serverOptions.isEmpty())
        env.insert(u"PGOPTIONS"_s, serverOptions);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(-1))
        return {false, {}, u"%1：%2"_s.arg(program, p.errorString())};
    p.closeWriteChannel();
    p.waitForFinished(-1);
    ToolRun run;
    run.out = p.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!run.ok)
        run.error = u"%1 %2：%3"_s.arg(
            QFileInfo(program).fileName(),
            p.exitStatus() == QProcess::NormalExit ? u"退出码 %1"_s.arg(p.exitCode()) : u"异常结束"_s, err);
    return run;
}

// pg_dump and pg_restore of the server's major version or a later one: Debian keeps each version's
// tools in /usr/lib/postgresql/N/bin; the newest that fits is taken, else the one on the PATH.
QString pgTool(const QString &name, int serverMajor, QString *problem)
{
    const QDir root(u"/usr/lib/postgresql"_s);
    QList<int> versions;
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int v = entry.toInt(&ok);
        if (ok)
            versions << v;
    }
    std::sort(versions.rbegin(), versions.rend());
    for (const int v : versions) {
        const QFileInfo tool(root.filePath(u"%1/bin/%2"_s.arg(v).arg(name)));
        if (v >= serverMajor && tool.isExecutable())
            return tool.filePath();
    }
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) {
        // "pg_dump (PostgreSQL) 15.18"
        static const QRegularExpression version(u"\\) (\\d+)"_s);
        const ToolRun run = runTool(onPath, {u"--version"_s}, {});
        const auto m = version.match(QString::fromLocal8Bit(run.out));
        if (run.ok && m.hasMatch() && m.captured(1).toInt() >= serverMajor)
            return onPath;
    }
    *problem =
        u"找不到 PostgreSQL %1 或更新版本的 %2，请安装 postgresql-client-%1。"_s.arg(serverMajor).arg(name);
    return {};
}

QStringList connectionArgs(const ConnectionSettings &s)
{
    QStringList args{u"--no-password"_s, u"-p"_s, QString::number(s.port), u"-d"_s, s.database};
    if (!s.host.isEmpty())
        args << u"-h"_s << s.host;
    if (!s.user.isEmpty())
        args << u"-U"_s << s.user;
    return args;
}

// The table of contents of a dump: its lines, and the tables it holds by schema.
struct DumpListing
{
    QString problem;
    QStringList lines;
    QSet<QString> schemas;
    QSet<QString> tables; // lower case
};

DumpListing listDump(const Source &source, const QString &file)
{
    DumpListing listing;
    const QString restore = pgTool(u"pg_restore"_s, source.serverMajor, &listing.problem);
    if (restore.isEmpty())
        return listing;
    const ToolRun run = runTool(restore, {u"-l"_s, file}, source.settings);
    if (!run.ok) {
        listing.problem = run.error;
        return listing;
    }
    // "215; 1259 16390 TABLE public ini postgres"
    static const QRegularExpression table(u"^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) \\S+$"_s);
    listing.lines = QString::fromUtf8(run.out).split(u'\n');
    for (const QString &line : std::as_const(listing.lines)) {
        const auto m = table.match(line);
        if (!m.hasMatch())
            continue;
        listing.schemas.insert(m.captured(1));
        listing.tables.insert(m.captured(2).toLower());
    }
    if (!listing.tables.contains(u"ini"_s) || !listing.tables.contains(u"boperator"_s))
        listing.problem = u"文件中没有本系统的数据表"_s;
    return listing;
}

QString writePostgres(const Source &source, const QString &to)
{
    QString problem;
    const QString dump = pgTool(u"pg_dump"_s, source.serverMajor, &problem);
    if (dump.isEmpty())
        return problem;
    // The schema as a quoted pattern: its exact name, nothing it might match besides.
    const ToolRun run = runTool(dump,
                                QStringList{u"-Fc"_s, u"-n"_s, u'"' + source.schema + u'"', u"-f"_s, to} +
                                    connectionArgs(source.settings),
                                source.settings);
    if (!run.ok)
        return run.error;
    const DumpListing listing = listDump(source, to);
    if (!listing.problem.isEmpty())
        return listing.problem;
    if (listing.schemas != QSet<QString>{source.schema})
        return u"备份文件中的数据表不在模式 %1 中"_s.arg(source.schema);
    return {};
}

// The version of the program that wrote a dump (its SysVersion row).
int dumpVersion(const Source &source, const QString &tool, const QString &file, QString *problem)
{
    const ToolRun run = runTool(
        tool, {u"--data-only"_s, u"-n"_s, source.schema, u"-t"_s, u"sysversion"_s, u"-f"_s, u"-"_s, file},
        source.settings);
    if (!run.ok) {
        *problem = run.error;
        return 0;
    }
    // COPY ... FROM stdin; then one line per row, ended by "\."
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).startsWith(u"COPY "_s))
            return lines.at(i + 1).trimmed().toInt();
    return 1;
}

QString postgresFileProblem(TformDbMain &db, const Source &source, const QString &file, DumpListing *listing)
{
    if (headerOf(file, DumpHeader.size()) != DumpHeader)
        return u"%1 不是 PostgreSQL 数据库的备份文件"_s.arg(QFileInfo(file).fileName());
    *listing = listDump(source, file);
    if (!listing->problem.isEmpty())
        return listing->problem;
    if (listing->schemas != QSet<QString>{source.schema})
        return u"备份文件属于另一个数据库（模式 %1），不是模式 %2 的备份"_s.arg(
            QStringList(listing->schemas.values()).join(u", "_s), source.schema);
    // The restore replaces the tables the file holds; one the file does not know would stay behind.
    for (const QSqlRecord &r : db.rows(db.dialect().tables()))
        if (!listing->tables.contains(r.value(0).toString().toLower()))
            return u"备份文件中没有数据表 %1，它来自较早版本的程序"_s.arg(r.value(0).toString());
    QString problem;
    const QString tool = pgTool(u"pg_restore"_s, source.serverMajor, &problem);
    const int version = tool.isEmpty() ? 0 : dumpVersion(source, tool, file, &problem);
    if (!problem.isEmpty())
        return problem;
    if (version > SchemaUpgrade::Current)
        return u"文件由较新版本的程序备份"_s;
    return {};
}

QString restorePostgres(const Source &source, const QString &file, const DumpListing &listing)
{
    QString problem;
    const QString tool = pgTool(u"pg_restore"_s, source.serverMajor, &problem);
    if (tool.isEmpty())
        return problem;
    // Everything but the schema itself, which stays (with its owner and rights) while its tables are
    // dropped and made again.
    static const QRegularExpression schemaEntry(u"^\\d+; \\d+ \\d+ (SCHEMA|COMMENT - SCHEMA) "_s);
    QTemporaryFile list;
    if (!list.open())
        return list.errorString();
    for (const QString &line : listing.lines)
        if (!schemaEntry.match(line).hasMatch())
            list.write(line.toUtf8() + '\n');
    list.close();
    const ToolRun run =
        runTool(tool,
                QStringList{u"--clean"_s, u"--if-exists"_s, u"--single-transaction"_s, u"--exit-on-error"_s,
                            u"--no-owner"_s, u"--no-privileges"_s, u"-L"_s, list.fileName()} +
                    connectionArgs(source.settings) + QStringList{file},
                source.settings, u"-c lock_timeout=10s"_s);
    return run.ok ? QString() : run.error;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QString restoreSqlite(TformDbMain &db, const QString &file)
{
    FileDb backupFile(file, true);
    if (!backupFile.error().isEmpty())
        return backupFile.error();
    sqlite3 *from = handleOf(backupFile.db());
    sqlite3 *to = handleOf(db.cntMain());
    if (!from || !to)
        return u"无法取得 SQLite 连接"_s;
    // Every page in one step under the write lock: other connections see the old database or the new
    // one, never a part of each.
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        return QString::fromUtf8(sqlite3_errmsg(to));
    const int step = sqlite3_backup_step(copy, -1);
    const int finish = sqlite3_backup_finish(copy);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        return u"%1：%2"_s.arg(QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish)),
                               QString::fromUtf8(sqlite3_errmsg(to)));
    return {};
}

// Renames from to to in one step. Without replace an existing to is kept (errno EEXIST), also one made
// after the caller looked; a file system that cannot refuse in the same step is asked first.
bool moveInto(const QString &from, const QString &to, bool replace)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace)
        return std::rename(source.constData(), target.constData()) == 0;
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(source.constData(), target.constData()) == 0;
}

void runJob(const Runner &run, const std::function<void()> &job)
{
    if (run)
        run(job);
    else
        job();
}

// The database as it was, before a restore, initialisation or clean-up changes it, under a name of its
// own that the restore screen lists: "2024-03-05 14时07分33秒还原前备份.zrdb". A second one within the
// same second (a restore tried again at once) never replaces the first: it becomes "...备份(2).zrdb".
Result safetyBackup(TformDbMain &db, const QString &folder, const QString &tag, const Runner &run)
{
    const Source source = sourceOf(db);
    const QString stem = db.now().toString(u"yyyy-MM-dd HH时mm分ss秒"_s) + tag + u"前备份"_s;
    Result saved = failed(BackupFailed, u"%1 中没有空闲的文件名"_s.arg(folder));
    for (int n = 1; n <= 99; ++n) {
        const QString file =
            QDir(folder).filePath(stem + (n == 1 ? QString() : u"(%1)"_s.arg(n)) + Extension);
        if (QFileInfo::exists(file))
            continue;
        runJob(run, [&] { saved = backup(source, file, false); });
        // A file of that name that appeared meanwhile sends it to the next name; any other failure stops.
        if (saved.done || !QFileInfo::exists(file))
            break;
    }
    if (saved.done)
        return saved;
    return failed(u"%1前自动备份数据库没有成功，数据没有改动。\n%2"_s.arg(tag, saved.detail), saved.detail);
}

void reconnect(TformDbMain &db)
{
    db.close();
    db.open();
    // A backup of an earlier version is brought up to date as the program does on opening.
    if (db.schemaVersion() != SchemaUpgrade::Current)
        db.upgradeSchema();
}

// Alone on the database, after a safety backup: statements in one transaction.
Result wipe(TformDbMain &db, const QString &tag, const QString &folder, const Runner &run,
            const QList<SqlStatement> &statements)
{
    SoleUse alone(db);
    if (!alone.taken())
        return failed(othersConnected(tag + u"数据库"_s), {});
    const Result saved = safetyBackup(db, folder, tag, run);
    if (!saved.done)
        return saved;
    Transaction tx(db);
    for (const SqlStatement &s : statements)
        db.exec(s.sql, s.params);
    tx.commit();
    return done(saved.file);
}

// The business records, emptied by both initialisation and clean-up; bill lines before their bills.
QList<SqlStatement> businessRecords()
{
    QList<SqlStatement> out;
    for (const char *table :
         {"LOG", "CCashGoods", "CCashService", "CCashServiceTime", "CCashMain", "CMemberFund",
          "CRunningExpenses", "CSalaryList", "CSalarySave", "DDutyRegister", "GStockDetail", "GStockMain",
          "GUse", "BServiceList", "BServiceCompose", "BEmployeeTime", "CTmpTime"})
        out.append({u"delete from "_s + QLatin1StringView(table), {}});
    return out;
}

} // namespace

QString backupDone(const QString &file)
{
    return BackupDone + u"\n备份文件："_s + QDir::toNativeSeparators(file);
}

QString askRestore(const QString &fileName)
{
    return u"确定要用备份文件“%1”还原数据库吗？现在的数据将全部被备份文件中的数据替换（还原前会先自动备份）。"_s
        .arg(fileName);
}

QString othersConnected(const QString &what)
{
    return u"还有其他工作站（或本机上的另一个本系统程序）正连接着数据库，不能%1。\n请先在其他工作站上退出本系统，再%1。"_s
        .arg(what);
}

Source sourceOf(TformDbMain &db)
{
    Source s;
    s.settings = db.settings();
    s.kind = db.dialect().kind();
    if (s.kind == Dialect::PostgreSQL) {
        s.schema = db.scalar(u"select current_schema()"_s).toString();
        s.serverMajor = db.scalar(u"show server_version_num"_s).toInt() / 10000;
    }
    return s;
}

QString backupFolder(const QString &bakDir)
{
    return absoluteFileName(bakDir.trimmed().isEmpty() ? u"."_s : bakDir.trimmed(), QDir::currentPath());
}

QString backupFileName(const QString &folder, const QDateTime &now)
{
    return QDir(folder).filePath(now.toString(u"yyyy-MM-dd HH时备份"_s) + Extension);
}

QStringList backupFiles(const QString &folder)
{
    // The last written first, the one a restore most likely wants; of two written in the same
    // millisecond the later name first.
    QFileInfoList files = QDir(folder).entryInfoList({u"*"_s + Extension}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        return ta != tb ? ta > tb : a.fileName() > b.fileName();
    });
    QStringList names;
    for (const QFileInfo &f : std::as_const(files))
        names << f.fileName();
    return names;
}

Result backup(const Source &source, const QString &file, bool replace)
{
    const QFileInfo target(file);
    if (target.exists() && !replace)
        return failed(BackupFailed, u"%1 已经存在"_s.arg(file));
    // The default folder is relative and may not exist yet.
    if (!QDir().mkpath(target.absolutePath()))
        return failed(BackupFailed, u"无法建立备份文件夹 %1"_s.arg(target.absolutePath()));
    // Not "*.zrdb": the restore screen never lists a backup being written.
    QTemporaryFile temporary(target.absolutePath() + u"/.备份中-XXXXXX"_s);
    if (!temporary.open())
        return failed(BackupFailed,
                      u"无法在 %1 中写入：%2"_s.arg(target.absolutePath(), temporary.errorString()));
    temporary.close();
    const QString problem = source.kind == Dialect::SQLite ? writeSqlite(source, temporary.fileName())
                                                           : writePostgres(source, temporary.fileName());
    if (!problem.isEmpty())
        return failed(BackupFailed, problem);
    // Replaces an earlier file of the hour in one step: it is there until the new one is complete.
    if (!moveInto(temporary.fileName(), file, replace))
        return failed(BackupFailed, u"%1：%2"_s.arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    temporary.setAutoRemove(false);
    return done(file);
}

Result restore(TformDbMain &db, const QString &file, const QString &folder, const Runner &run)
{
    const Source source = sourceOf(db);
    // Nothing has changed yet: the operator is told why, not asked to restore again.
    auto unusable = [&](const QString &detail) {
        return failed(RestoreRefused + u'\n' + detail, detail, RestoreCaption);
    };
    if (!QFileInfo(file).isFile())
        return unusable(u"文件 %1 不存在"_s.arg(file));
    DumpListing listing;
    const QString problem = source.kind == Dialect::SQLite ? sqliteFileProblem(file)
                                                           : postgresFileProblem(db, source, file, &listing);
    if (!problem.isEmpty())
        return unusable(problem);

    SoleUse alone(db);
    if (!alone.taken())
        return failed(othersConnected(u"还原数据库"_s), {});
    const Result saved = safetyBackup(db, folder, u"还原"_s, run);
    if (!saved.done)
        return saved;
    QString failure;
    if (source.kind == Dialect::SQLite)
        failure = restoreSqlite(db, file);
    else
        runJob(run, [&] { failure = restorePostgres(source, file, listing); });
    alone.release();
    reconnect(db);
    if (!failure.isEmpty())
        return failed(RestoreFailed, failure, RestoreCaption);
    return done(file);
}

Result initialise(TformDbMain &db, const QString &folder, const Runner &run)
{
    QList<SqlStatement> statements = businessRecords();
    // Every speciality goes: the course types they name go as well.
    statements << SqlStatement{u"delete from BEmployeeServiceType"_s, {}}
               << SqlStatement{u"delete from BEmployeeList where BELNO <> ?"_s, {Reserved::NoStaff}}
               << SqlStatement{u"delete from BMemberList where BMLNO <> ?"_s, {Reserved::WalkInStudent}};
    for (const char *table : {"BCardType", "BEmployeeWorkTypt", "BGoodsList", "BGoodsType"})
        statements << SqlStatement{u"delete from "_s + QLatin1StringView(table), {}};
    statements << SqlStatement{u"delete from BOperator where BOPNO <> ?"_s, {Reserved::AdminOperator}}
               << SqlStatement{u"update BOperator set BOPPass = ? where BOPNO = ?"_s,
                               {OperatorOps::DefaultPassword, Reserved::AdminOperator}};
    for (const char *table : {"BProviderList", "BSalaryType", "BServiceType", "BWorkType"})
        statements << SqlStatement{u"delete from "_s + QLatin1StringView(table), {}};
    return wipe(db, u"初始化"_s, folder, run, statements);
}

CleanCounts cleanCounts(TformDbMain &db, bool keepStudents, bool keepStaff)
{
    // A paid lesson not yet taken: a booking of a settled course line that nobody has registered.
    const QSqlRecord r =
        db.rows(u"select (select count(*) from CCashMain),"
                u" (select count(*) from CCashServiceTime inner join CCashService on CCTCSNO = CCSNO"
                u"  where CCSEnd = 1 and CCTDutyAssess is null),"
                u" (select count(*) from BServiceList), (select count(*) from BServiceCompose),"
                u" (select count(*) from BMemberList where BMLNO <> ?),"
                u" (select count(*) from BEmployeeList where BELNO <> ?)"_s,
                {Reserved::WalkInStudent, Reserved::NoStaff})
            .first();
    CleanCounts c;
    c.bills = r.value(0).toLongLong();
    c.lessonsNotTaken = r.value(1).toLongLong();
    c.courses = r.value(2).toLongLong();
    c.sessions = r.value(3).toLongLong();
    c.students = keepStudents ? 0 : r.value(4).toLongLong();
    c.staff = keepStaff ? 0 : r.value(5).toLongLong();
    return c;
}

QString askClean(const CleanCounts &c)
{
    QString text = AskClean + u"\n\n将删除：\n账单 %1 张\n已付款还没有上的课 %2 节\n课程 %3 个、课节 %4 节"_s
                                  .arg(c.bills)
                                  .arg(c.lessonsNotTaken)
                                  .arg(c.courses)
                                  .arg(c.sessions);
    if (c.students > 0)
        text += u"\n学员 %1 名"_s.arg(c.students);
    if (c.staff > 0)
        text += u"\n员工 %1 名"_s.arg(c.staff);
    return text +
           u"\n以及充值、考勤、工资、费用、进货和领用记录。学员卡余额和商品库存不变；清理前会先自动备份数据库。"_s;
}

Result clean(TformDbMain &db, bool keepStudents, bool keepStaff, const QString &folder, const Runner &run)
{
    QList<SqlStatement> statements = businessRecords();
    if (!keepStaff)
        statements << SqlStatement{u"delete from BEmployeeServiceType where BESELNO <> ?"_s,
                                   {Reserved::NoStaff}}
                   << SqlStatement{u"delete from BEmployeeList where BELNO <> ?"_s, {Reserved::NoStaff}};
    if (!keepStudents)
        statements << SqlStatement{u"delete from BMemberList where BMLNO <> ?"_s, {Reserved::WalkInStudent}};
    return wipe(db, u"清理"_s, folder, run, statements);
}

} // namespace MaintenanceOps
