#pragma once

#include "demo/schoolsim.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

class TformDbMain;

// The benchmarks' bulk generator: fills a fresh database with years of a school's working data, so that
// screens and queries can be measured at the size they will face. It writes the rows directly, in bulk;
// the demo school (demo/schoolsim.h) writes the same kinds of rows through the operations.
// Courses run a term: two terms a year (from March and from September) of weekly lessons, each term
// with course rows of its own. Every bill has two goods lines; every courseEvery-th bill also a course
// line booked into the rest of its term's sessions. Attendance and payroll up to yesterday are
// registered (bookings, sessions and their commissions, office staff's days, salary entries); today's
// sessions and bookings are open, and the office staff have come but not left. Now and then a student
// withdraws from a course part way, and a few cards a day have money taken off. Every card's balance is
// what its journal (CMemberFund) comes to.
//
// Generates into db (schema already created), ending on lastDay, in one transaction of multi-row
// inserts. Deterministic for a given size.
DataStats generateSchoolData(TformDbMain &db, const DataSize &size, QDate lastDay);

// The database a benchmark runs on, chosen by its arguments
//   [--postgres "host=... port=... dbname=... user=..."] [--years N] [--students N] [--bills-per-day N]
//   [--keep FILE-or-SCHEMA]
// SQLite in a temporary file by default; on PostgreSQL a schema of its own, dropped at the end. With
// --keep the SQLite file or PostgreSQL schema of that name is generated on the first run and kept; later
// runs reuse it without generating, as the measuring runs left it.
// Filled with generated data ending on lastDay(); the clock stands at 18:00 that day. With
// Content::Schema it holds only what a new database holds (nothing is kept then), for benchmarks that
// write the school themselves.
class BenchDatabase
{
public:
    enum class Content { Generated, Schema };
    BenchDatabase(const QStringList &args, QTextStream &out, Content content = Content::Generated);
    ~BenchDatabase();

    TformDbMain &db() { return *m_db; }
    const DataSize &size() const { return m_size; }
    QDate lastDay() const { return QDate(2026, 12, 11); }
    const DataStats &stats() const { return m_stats; }

private:
    QTemporaryDir m_dir;
    DataSize m_size;
    DataStats m_stats;
    QString m_schema;
    bool m_kept = false;
    std::unique_ptr<TformDbMain> m_db;
};
