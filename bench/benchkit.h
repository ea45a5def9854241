#pragma once

#include "data/tformdbmain.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

// Runs fn repeatedly and prints the median and worst time of one run, in milliseconds.
template <class Fn> void measure(QTextStream &out, const QString &what, int runs, Fn fn)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    out << qSetFieldWidth(56) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(times.at(times.size() / 2), 'f', 2) << " ms, worst "
        << QString::number(times.last(), 'f', 2) << " ms (" << runs << " runs)\n";
    out.flush();
}

inline long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
