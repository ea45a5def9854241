#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The database as a whole: backup files, restore, initialisation and clean-up. Nothing here asks the
// operator; the caller has asked before (the same hour's file, the restore, the wipe). Plain C++ over
// the data module, so that orvane-admin and the benchmarks run the same operations as the screens.
namespace MaintenanceOps {

inline const QString Extension = QStringLiteral(".zrdb");

inline const QString AskReplace =
    QStringLiteral("一小时内可保存一个备份文件,备份文件已经存在,是否要重新备份？");
inline const QString BackupDone = QStringLiteral("恭喜您备份数据库成功。");
inline const QString BackupFailed = QStringLiteral("备份出错！请重新备份数据。");
inline const QString NothingToRestore = QStringLiteral("没有文件可恢复。");
inline const QString RestoreDone = QStringLiteral("恢复成功。");
inline const QString RestoreFailed = QStringLiteral("还原数据出错！请重新还原，并停止一切的数据操作！");
inline const QString RestoreCaption = QStringLiteral("提示");
// A restore refused before it changed anything: the reason follows on the next line.
inline const QString RestoreRefused = QStringLiteral("不能用这个文件还原，数据库没有改动：");
inline const QString AskInitialise = QStringLiteral("是否真的要初始化数据，原数据记录将全部被删除。");
inline const QString InitialiseDone = QStringLiteral("初始化数据完毕，请输入基本资料。");
inline const QString AskClean = QStringLiteral("是否真的要清理数据?  ");
inline const QString CleanCaption = QStringLiteral("提示");
inline const QString CleanDone = QStringLiteral("数据库清理完毕。");

// The backup's success, naming the file written.
QString backupDone(const QString &file);
// The restore replaces everything: the question names the file.
QString askRestore(const QString &fileName);
// Why restore, initialisation and clean-up refuse to run while another connection is open. what: the
// operation ("还原数据库").
QString othersConnected(const QString &what);

// Runs a long job that needs neither the program's connection nor widgets (writing or reading a backup
// file); the screens run it on a thread of their own behind a progress dialog. Empty: runs it here.
using Runner = std::function<void(const std::function<void()> &job)>;

// What a backup reads: taken from the program's connection, then usable on any thread.
struct Source
{
    ConnectionSettings settings;
    Dialect::Kind kind = Dialect::SQLite;
    QString schema;      // PostgreSQL: the program's schema
    int serverMajor = 0; // PostgreSQL: the server's major version
};
Source sourceOf(TformDbMain &db); // throws DbError

// The backup folder of the settings as a path: a relative one is taken from the working folder.
QString backupFolder(const QString &bakDir);
// folder/"yyyy-MM-dd HH时备份.zrdb": one backup file per hour.
QString backupFileName(const QString &folder, const QDateTime &now);
// The backup files of folder (their names, matching "*.zrdb"), the last written first.
QStringList backupFiles(const QString &folder);

// Done with the file written or read; refused with the operator's text, detail saying why.
struct Result : Outcome
{
    QString file;
    QString detail;
};

// Writes a backup of source to file. SQLite: a snapshot by VACUUM INTO; PostgreSQL: pg_dump -Fc of the
// program's schema. Written under a temporary name beside file (its folder is made when missing),
// checked, then renamed over file, so that a failed backup leaves an earlier file as it was. With
// replace false an existing file is not replaced, even one that appears while the backup is written.
Result backup(const Source &source, const QString &file, bool replace);

// Replaces the whole database with the backup file, all or nothing: refused while another connection is
// open (the running program's data module is db), and for a file that is not a backup of this kind of
// database, of this schema and of this or an earlier version. A safety backup of the database as it was
// goes to folder first ("... 还原前备份.zrdb", "... 还原前备份(2).zrdb" when a backup of that second is
// there already); without it nothing is restored. A file that cannot be
// restored is refused with RestoreRefused and the reason, RestoreFailed is kept for a restore that
// failed once begun. db is connected again afterwards, whatever the outcome, and brought to the current
// schema.
Result restore(TformDbMain &db, const QString &file, const QString &folder, const Runner &run = {});

// Deletes everything but the reserved rows (operator 1, whose password becomes the default, student 1
// and staff member 1), the settings and the record-number counters; one transaction, after a safety
// backup to folder, refused while another connection is open. Throws DbError, nothing deleted.
Result initialise(TformDbMain &db, const QString &folder, const Runner &run = {});

// What clean-up deletes, counted for its question: bills, the paid lessons not yet taken, courses and
// their sessions, and the students and the staff that are not kept (0 when kept).
struct CleanCounts
{
    qint64 bills = 0;
    qint64 lessonsNotTaken = 0;
    qint64 courses = 0;
    qint64 sessions = 0;
    qint64 students = 0;
    qint64 staff = 0;
};
CleanCounts cleanCounts(TformDbMain &db, bool keepStudents, bool keepStaff); // throws DbError
// AskClean, followed by what will go.
QString askClean(const CleanCounts &counts);

// Deletes the business records (bills, journals, courses, sessions, bookings, attendance, salaries,
// stock movements, expenses), and the students or the staff (with their specialities) unless kept;
// balances and stock figures stay as they are. As initialise: one transaction after a safety backup.
Result clean(TformDbMain &db, bool keepStudents, bool keepStaff, const QString &folder,
             const Runner &run = {});

} // namespace MaintenanceOps
