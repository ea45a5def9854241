// The demo school written through the program's operations, as orvane-admin demo writes it (one
// transaction): how long it takes, and that it grows by the day, not by what is already there (the
// time of each quarter is printed).
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "demo/schoolsim.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args(
        app.arguments().mid(1),
        u"usage: bench_simulation [options]\n"
        u"The demo school written through the program's operations, as orvane-admin demo writes it.\n"
        u"  --postgres \"host=... port=... dbname=... user=...\"\n"
        u"                          PostgreSQL, in a schema of its own dropped at the end (default:\n"
        u"                          SQLite in a temporary file)\n"
        u"  --size demo|benchmark   demo (the default): the demo's size, 2 years and 600 students unless\n"
        u"                          --years and --students say otherwise; benchmark: one year of the\n"
        u"                          benchmarks' school (20,000 students, 300 staff, 165 bills a day)\n"
        u"  --years N  --students N the demo's size\n"
        u"  --help                  this text\n"_s,
        {u"--postgres"_s, u"--size"_s, u"--years"_s, u"--students"_s}, {u"--years"_s, u"--students"_s});
    if (const std::optional<int> code = args.exitCode())
        return *code;
    const QString kind = args.value(u"--size"_s, u"demo"_s);
    if (kind != u"demo"_s && kind != u"benchmark"_s) {
        QTextStream(stderr) << "--size takes demo or benchmark\n";
        return 2;
    }
    const int years = args.number(u"--years"_s, 2);
    const int students = args.number(u"--students"_s, 600);
    DataSize size;
    if (kind == u"benchmark"_s)
        size.years = 1;
    else
        size = DataSize::scaled(years, students);
    BenchDatabase bench(args, out, BenchDatabase::Content::Schema);
    TformDbMain &db = bench.db();
    const QDate last = bench.lastDay();
    const QDate first = SchoolSim::firstDay(size, last);
    out << "school: " << size.years << (size.years == 1 ? " year, " : " years, ") << size.students
        << " students, " << size.staff << " staff, " << size.coursesPerTerm << " courses a term, "
        << size.billsPerDay << " bills a day, " << size.goods << " goods; " << first.toString(Qt::ISODate)
        << " to " << last.toString(Qt::ISODate) << "\n";
    out.flush();

    QElapsedTimer total;
    total.start();
    qint64 quarterStart = 0;
    const qint64 statementsBefore = db.statementCount();
    Transaction tx(db);
    const DataStats stats = SchoolSim::run(db, size, first, last, [&](const QDate &day) {
        const QDate next = day.addDays(1);
        if ((next.day() == 1 && next.month() % 3 == 1) || day == last) {
            const qint64 now = total.elapsed();
            out << "  up to " << day.toString(Qt::ISODate) << ": " << QString::number(now / 1000.0, 'f', 1)
                << " s (this quarter " << QString::number((now - quarterStart) / 1000.0, 'f', 1) << " s)\n";
            out.flush();
            quarterStart = now;
        }
    });
    tx.commit();
    const double seconds = total.elapsed() / 1000.0;
    const qint64 statements = db.statementCount() - statementsBefore;
    out << "simulated in " << QString::number(seconds, 'f', 1) << " s: " << statements << " statements ("
        << QString::number(statements / seconds, 'f', 0) << " a second); " << describe(stats) << "\n";
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
