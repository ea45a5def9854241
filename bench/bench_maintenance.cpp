// Database maintenance on years of data: a backup file written, the database restored from it (the
// safety backup of the database as it was included), and the whole database migrated to the other kind
// (a SQLite file when run on PostgreSQL; a new PostgreSQL schema, dropped afterwards, when run on SQLite
// with --to-postgres). Each is timed once: they take seconds, not milliseconds.
#include "admin/maintenanceops.h"
#include "admin/migrationops.h"
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "data/udl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

double secondsOf(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}

QString mib(qint64 bytes)
{
    return QString::number(bytes / 1048576.0, 'f', 1) + u" MiB"_s;
}

void must(const Outcome &o, const QString &detail = {})
{
    if (!o.done)
        qFatal("refused: %s %s", qPrintable(o.refusal), qPrintable(detail));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args = BenchDatabase::arguments(
        app.arguments(), u"Database maintenance on years of data: backup, restore and migration."_s,
        {u"--to-postgres"_s},
        u"  --to-postgres \"host=... port=... dbname=... user=...\"\n"
        u"                          on SQLite: migrate into a new PostgreSQL schema there as well\n"_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    const QString toPostgres = args.value(u"--to-postgres"_s);
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    QTemporaryDir dir;
    const bool postgres = db.dialect().kind() == Dialect::PostgreSQL;
    if (!postgres)
        out << "database file: " << mib(QFileInfo(db.settings().file).size()) << "\n";

    const QString file = dir.filePath(u"bench.zrdb"_s);
    MaintenanceOps::Result backup;
    const double backupSeconds =
        secondsOf([&] { backup = MaintenanceOps::backup(MaintenanceOps::sourceOf(db), file, false); });
    must(backup, backup.detail);
    out << "Backup: " << QString::number(backupSeconds, 'f', 1) << " s, file " << mib(QFileInfo(file).size())
        << "\n";
    out.flush();

    MaintenanceOps::Result restored;
    const double restoreSeconds =
        secondsOf([&] { restored = MaintenanceOps::restore(db, file, dir.path()); });
    must(restored, restored.detail);
    out << "Restore (with its safety backup first): " << QString::number(restoreSeconds, 'f', 1) << " s\n";
    out.flush();

    // The other kind of database, empty.
    std::unique_ptr<TformDbMain> other;
    QString schema;
    if (postgres) {
        ConnectionSettings s;
        s.file = dir.filePath(u"migrated.db"_s);
        other = std::make_unique<TformDbMain>(s);
        other->open();
    } else if (!toPostgres.isEmpty()) {
        other = std::make_unique<TformDbMain>(parseConninfo(toPostgres));
        other->open();
        schema = u"bench_to_%1"_s.arg(QRandomGenerator::global()->generate(), 0, 16);
        other->exec(u"create schema "_s + schema);
        other->setSearchPath(schema);
    }
    if (other) {
        MigrationOps::Migration migrated;
        const double seconds = secondsOf([&] { migrated = MigrationOps::migrate(db, *other); });
        must(migrated);
        qint64 rows = 0;
        for (const MigrationOps::TableCheck &c : migrated.tables)
            rows += c.targetRows;
        out << "Migration to " << (postgres ? u"SQLite"_s : u"PostgreSQL"_s) << ": "
            << QString::number(seconds, 'f', 1) << " s, " << migrated.tables.size() << " tables, " << rows
            << " rows, counts and money sums checked";
        if (postgres)
            out << ", file " << mib(QFileInfo(dir.filePath(u"migrated.db"_s)).size());
        out << "\n";
        if (!schema.isEmpty())
            other->exec(u"drop schema "_s + schema + u" cascade"_s);
    }
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
