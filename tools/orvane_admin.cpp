// Administration tool: creates the school's database on SQLite or PostgreSQL and writes conon.udl;
// backs it up, restores it and moves it to the other kind of database; fills a demo school.
#include "admin/maintenanceops.h"
#include "admin/migrationops.h"
#include "data/tformdbmain.h"
#include "data/udl.h"
#include "demo/schoolsim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage:\n"
           "  orvane-admin create --sqlite FILE [--udl PATH]\n"
           "  orvane-admin create --postgres \"host=... port=... dbname=... user=... password=...\" "
           "[--udl PATH]\n"
           "  orvane-admin upgrade (--sqlite FILE | --postgres \"...\")\n"
           "  orvane-admin udl (--sqlite FILE | --postgres \"...\") --udl PATH\n"
           "  orvane-admin backup --udl conon.udl [--to DIR] [--replace]\n"
           "  orvane-admin restore FILE --udl conon.udl\n"
           "  orvane-admin migrate --from-udl old.udl --to-udl new.udl\n"
           "  orvane-admin demo (--sqlite FILE | --postgres \"...\" [--schema NAME]) [--years N] [--students "
           "N]"
           " [--last-day closed|open] [--udl PATH]\n";
    return 2;
}

// The options of a command line ("--name value", "--replace" alone) and its other words.
struct CommandLine
{
    QHash<QString, QString> options;
    QStringList words;
    bool replace = false;
    bool valid = true;
};

CommandLine parse(const QStringList &args)
{
    CommandLine line;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--replace"_s)
            line.replace = true;
        else if (!a.startsWith(u"--"_s))
            line.words << a;
        else if (i + 1 < args.size())
            line.options.insert(a, args.at(++i));
        else
            line.valid = false;
    }
    return line;
}

void print(const QString &text)
{
    QTextStream(stdout) << text << "\n";
}

int refused(const Outcome &outcome, const QString &detail = {})
{
    QTextStream err(stderr);
    err << outcome.refusal << "\n";
    if (!detail.isEmpty() && !outcome.refusal.contains(detail))
        err << detail << "\n";
    return 1;
}

// A connection as the program opens it: brought up to the current schema.
std::unique_ptr<TformDbMain> openUdl(const QString &udl, bool upgrade = true)
{
    auto db = std::make_unique<TformDbMain>(readUdl(udl));
    db->open();
    if (upgrade)
        db->upgradeSchema();
    return db;
}

// The database --sqlite FILE or --postgres "..." names; none when neither or both are given.
std::optional<ConnectionSettings> targetOf(const CommandLine &line)
{
    const bool sqlite = line.options.contains(u"--sqlite"_s);
    if (sqlite == line.options.contains(u"--postgres"_s))
        return std::nullopt;
    if (!sqlite)
        return parseConninfo(line.options.value(u"--postgres"_s));
    ConnectionSettings settings;
    settings.provider = ConnectionSettings::SQLite;
    settings.file = sqliteFile(line.options.value(u"--sqlite"_s), QDir::currentPath());
    return settings;
}

int backup(const CommandLine &line)
{
    const auto db = openUdl(line.options.value(u"--udl"_s));
    const QString folder = MaintenanceOps::backupFolder(
        line.options.contains(u"--to"_s) ? line.options.value(u"--to"_s) : db->readIniRecord().BakDir);
    const QString file = MaintenanceOps::backupFileName(folder, db->now());
    if (QFileInfo::exists(file) && !line.replace) {
        QTextStream(stderr) << file << " exists (one backup an hour); --replace replaces it\n";
        return 1;
    }
    const MaintenanceOps::Result written = MaintenanceOps::backup(MaintenanceOps::sourceOf(*db), file, true);
    if (!written.done)
        return refused(written, written.detail);
    print(MaintenanceOps::backupDone(file));
    return 0;
}

int restore(const CommandLine &line)
{
    const auto db = openUdl(line.options.value(u"--udl"_s));
    const QString folder = MaintenanceOps::backupFolder(db->readIniRecord().BakDir);
    const MaintenanceOps::Result restored =
        MaintenanceOps::restore(*db, absoluteFileName(line.words.at(0), QDir::currentPath()), folder);
    if (!restored.done)
        return refused(restored, restored.detail);
    print(MaintenanceOps::RestoreDone);
    return 0;
}

int migrate(const CommandLine &line)
{
    const auto from = openUdl(line.options.value(u"--from-udl"_s));
    // The target may have no tables yet.
    const auto to = openUdl(line.options.value(u"--to-udl"_s), false);
    const MigrationOps::Migration moved = MigrationOps::migrate(*from, *to);
    for (const QString &l : MigrationOps::report(moved))
        print(l);
    if (!moved.done)
        return refused(moved);
    print(u"迁移完成：%1 个数据表，行数与金额合计一致。"_s.arg(moved.tables.size()));
    return 0;
}

// A demo school of --students students (600) over --years years (2) up to yesterday, written through
// the program's operations into a new database, or an empty one; yesterday lived to its end, or with
// --last-day open left as it stood during the day. All of it in one transaction: a failure leaves the
// target as it was.
int demo(const CommandLine &line)
{
    static const QStringList known{u"--sqlite"_s,   u"--postgres"_s, u"--schema"_s,  u"--years"_s,
                                   u"--students"_s, u"--udl"_s,      u"--last-day"_s};
    for (auto it = line.options.cbegin(); it != line.options.cend(); ++it)
        if (!known.contains(it.key()))
            return usage();
    const std::optional<ConnectionSettings> target = targetOf(line);
    const QString schema = line.options.value(u"--schema"_s);
    if (!line.words.isEmpty() || line.replace || !target ||
        (target->provider == ConnectionSettings::SQLite && !schema.isEmpty()))
        return usage();
    const bool sqlite = target->provider == ConnectionSettings::SQLite;
    bool yearsOk = true, studentsOk = true;
    const int years = line.options.value(u"--years"_s, u"2"_s).toInt(&yearsOk);
    const int students = line.options.value(u"--students"_s, u"600"_s).toInt(&studentsOk);
    if (!yearsOk || !studentsOk || years < 1 || years > 20 || students < 1 || students > 100000) {
        QTextStream(stderr) << "--years takes 1 to 20, --students 1 to 100000\n";
        return 2;
    }
    const QString lastDayState = line.options.value(u"--last-day"_s, u"closed"_s);
    if (lastDayState != u"closed"_s && lastDayState != u"open"_s)
        return usage();
    const SchoolSim::Ending ending =
        lastDayState == u"open"_s ? SchoolSim::Ending::Open : SchoolSim::Ending::Closed;
    QTextStream err(stderr);
    // conon.udl names no schema: the program works in the connection's own.
    if (!schema.isEmpty() && line.options.contains(u"--udl"_s)) {
        err << "conon.udl names no schema: write it only for a demo in the connection's own schema\n";
        return 2;
    }
    const ConnectionSettings &settings = *target;
    if (!schema.isEmpty())
        requireIdentifier(schema);
    TformDbMain db(settings);
    db.open();
    if (!schema.isEmpty())
        db.setSearchPath(schema);
    const QString where = sqlite ? settings.file : schema.isEmpty() ? settings.database : schema;
    if (db.schemaVersion() > 0) {
        if (const QStringList holding = MigrationOps::tablesHoldingData(db); !holding.isEmpty()) {
            err << "refusing: " << where << " already holds data (" << holding.join(u", "_s)
                << "); the demo school goes into a new database only\n";
            return 1;
        }
    }
    const QDate lastDay = QDate::currentDate().addDays(-1);
    QTextStream out(stdout);
    out << "filling " << where << " with a school of " << students << " students over " << years
        << (years == 1 ? " year" : " years") << " up to " << lastDay.toString(Qt::ISODate) << "\n";
    out.flush();
    Transaction tx(db);
    if (!schema.isEmpty())
        db.exec(u"create schema if not exists "_s + schema);
    if (db.schemaVersion() == 0)
        db.createSchema();
    else
        db.upgradeSchema();
    const DataSize size = DataSize::scaled(years, students);
    const DataStats stats = SchoolSim::run(
        db, size, SchoolSim::firstDay(size, lastDay), lastDay,
        [&](const QDate &day) {
            if (day.addDays(1).day() == 1 || day == lastDay) {
                out << "  " << day.toString(u"yyyy-MM"_s) << " done\n";
                out.flush();
            }
        },
        ending);
    tx.commit();
    out << "demo school written: " << stats.students << " students (" << stats.enrolments
        << " enrolled as they registered), " << stats.bills << " bills, " << stats.bookings << " bookings, "
        << stats.registeredBookings << " lessons registered, " << stats.taughtSessions << " sessions taught, "
        << stats.fundMoves << " card movements, " << stats.receipts << " receipts, " << stats.salaryMonths
        << " months of salaries\n";
    if (line.options.contains(u"--udl"_s)) {
        const QString udlPath = absoluteFileName(line.options.value(u"--udl"_s), QDir::currentPath());
        saveUdl(settings, udlPath);
        out << "wrote " << udlPath << "\n";
    }
    out << "log in as admin with the password 1\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const CommandLine line = parse(args);
    if (!line.valid)
        return usage();

    try {
        if (command == u"backup"_s) {
            if (!line.options.contains(u"--udl"_s) || !line.words.isEmpty())
                return usage();
            return backup(line);
        }
        if (command == u"restore"_s) {
            if (!line.options.contains(u"--udl"_s) || line.words.size() != 1)
                return usage();
            return restore(line);
        }
        if (command == u"demo"_s)
            return demo(line);
        if (command == u"migrate"_s) {
            if (!line.options.contains(u"--from-udl"_s) || !line.options.contains(u"--to-udl"_s))
                return usage();
            return migrate(line);
        }

        if (!line.words.isEmpty() || line.replace)
            return usage();
        for (auto it = line.options.cbegin(); it != line.options.cend(); ++it)
            if (it.key() != u"--sqlite"_s && it.key() != u"--postgres"_s && it.key() != u"--udl"_s)
                return usage();
        const std::optional<ConnectionSettings> target = targetOf(line);
        if (!target)
            return usage();
        const ConnectionSettings &settings = *target;
        const QString udlPath = line.options.contains(u"--udl"_s)
                                    ? absoluteFileName(line.options.value(u"--udl"_s), QDir::currentPath())
                                    : QString();
        if (command == u"create"_s) {
            if (settings.provider == ConnectionSettings::SQLite && QFileInfo::exists(settings.file)) {
                QTextStream(stderr) << "refusing to overwrite " << settings.file << "\n";
                return 1;
            }
            TformDbMain db(settings);
            db.open();
            db.createSchema();
            QTextStream(stdout) << "database created\n";
        } else if (command == u"upgrade"_s) {
            TformDbMain db(settings);
            db.open();
            db.upgradeSchema();
            QTextStream(stdout) << "database at version " << db.schemaVersion() << "\n";
        } else if (command != u"udl"_s || udlPath.isEmpty()) {
            return usage();
        }
        if (!udlPath.isEmpty()) {
            saveUdl(settings, udlPath);
            QTextStream(stdout) << "wrote " << udlPath << "\n";
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "database error: " << e.message() << "\n";
        return 1;
    } catch (const UdlError &e) {
        QTextStream(stderr) << e.reason() << "\n";
        return 1;
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
