// The demo school written through the program's operations, as orvane-admin demo writes it (one
// transaction): how long it takes, and that it grows by the day, not by what is already there (the
// time of each quarter is printed).
//   bench_simulation [--postgres "host=... port=... dbname=... user=..."] [--size demo|benchmark]
//                    [--years N] [--students N]
// demo (the default): the demo's size, 2 years and 600 students unless --years and --students say
// otherwise. benchmark: one year of the benchmarks' school (20,000 students, 300 staff, 165 bills a day).
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "demo/schoolsim.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    QString kind = u"demo"_s;
    int years = 2, students = 600;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--size"_s)
            kind = args[i + 1];
        else if (args[i] == u"--years"_s)
            years = args[i + 1].toInt();
        else if (args[i] == u"--students"_s)
            students = args[i + 1].toInt();
    }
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
