#pragma once

#include "data/tformdbmain.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

// The cost of one round trip on this connection, measured in the same run as the actions: a trivial
// select, and a one-row update with its commit (BEGIN, UPDATE, COMMIT: three statements).
struct Floor
{
    double select = 0; // median ms
    double update = 0; // median ms
    // The floor of an action of that many statements in that many write transactions: each
    // transaction's BEGIN, one write and COMMIT cost one update with commit, every other statement
    // one trivial select.
    double of(qint64 statements, int transactions) const
    {
        return double(std::max<qint64>(statements - 3 * transactions, 0)) * select + transactions * update;
    }
};

inline double medianOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The year the statistics lines measure: the 365 days up to lastDay, as [first, before). Printed.
struct MeasuredYear
{
    QDate first;
    QDate before;
};
inline MeasuredYear measuredYear(const QDate &lastDay, QTextStream &out)
{
    const MeasuredYear y{lastDay.addYears(-1).addDays(1), lastDay.addDays(1)};
    out << "period: " << y.first.toString(Qt::ISODate) << " to " << lastDay.toString(Qt::ISODate) << "\n";
    return y;
}

inline Floor measureFloor(TformDbMain &db, QTextStream &out)
{
    Floor f;
    QList<double> times;
    for (int i = 0; i < 2000; ++i) {
        QElapsedTimer t;
        t.start();
        db.scalar(QStringLiteral("select 1"));
        times << t.nsecsElapsed() / 1e6;
    }
    f.select = medianOf(times);
    times.clear();
    for (int i = 0; i < 500; ++i) {
        QElapsedTimer t;
        t.start();
        Transaction tx(db);
        db.exec(QStringLiteral("update BMemberList set BMLTimes = coalesce(BMLTimes, 0) + 1 where BMLNO = ?"),
                {2 + i % 1000});
        tx.commit();
        times << t.nsecsElapsed() / 1e6;
    }
    f.update = medianOf(times);
    out << "floor: select 1 median " << QString::number(f.select, 'f', 3)
        << " ms; one-row update with commit median " << QString::number(f.update, 'f', 3) << " ms\n";
    out.flush();
    return f;
}

// The processor time this thread has used, in ms. On SQLite, where the statement runs in the calling
// thread, it shows what an action costs when other work on the machine stretches its wall time.
inline double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs fn repeatedly (prepare, untimed, before each run) and prints the median and worst time of one
// run in milliseconds, the median processor time of this thread, the statements one run sends (median;
// range when runs differ) and the median's ratio to the floor of those statements in `transactions`
// write transactions.
template <class Fn, class Prepare>
void measure(QTextStream &out, TformDbMain &db, const Floor &floor, const QString &what, int runs,
             int transactions, Prepare prepare, Fn fn)
{
    QList<double> times;
    QList<double> cpu;
    QList<qint64> statements;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const qint64 before = db.statementCount();
        const double cpuBefore = threadCpuMs();
        QElapsedTimer t;
        t.start();
        fn();
        times << t.nsecsElapsed() / 1e6;
        cpu << threadCpuMs() - cpuBefore;
        statements << db.statementCount() - before;
    }
    std::sort(times.begin(), times.end());
    std::sort(statements.begin(), statements.end());
    const double median = times.at(times.size() / 2);
    const qint64 stmts = statements.at(statements.size() / 2);
    QString count = QString::number(stmts);
    if (statements.first() != statements.last())
        count = QStringLiteral("%1 (%2-%3)").arg(stmts).arg(statements.first()).arg(statements.last());
    const double f = floor.of(stmts, transactions);
    out << qSetFieldWidth(50) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(median, 'f', 2) << " ms, worst " << QString::number(times.last(), 'f', 2)
        << " ms, cpu " << QString::number(medianOf(cpu), 'f', 2) << " ms, " << count << " statements, "
        << transactions << " tx, floor " << QString::number(f, 'f', 2) << " ms, ratio "
        << (f > 0 ? QString::number(median / f, 'f', 1) : QStringLiteral("-")) << " (" << runs << " runs)\n";
    out.flush();
}

template <class Fn>
void measure(QTextStream &out, TformDbMain &db, const Floor &floor, const QString &what, int runs,
             int transactions, Fn fn)
{
    measure(
        out, db, floor, what, runs, transactions, [] {}, fn);
}

inline long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
