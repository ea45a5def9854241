#pragma once

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

class TformDbMain;

// Fills a fresh database with years of a school's working data, so that screens and queries can be
// measured at the size they will face.
// Courses run a term: two terms a year (from March and from September) of weekly lessons, each term
// with course rows of its own. Every bill has two goods lines; every courseEvery-th bill also a course
// line booked into the rest of its term's sessions. Attendance and payroll up to yesterday are
// registered (bookings, sessions and their commissions, office staff's days, salary entries); today's
// sessions and bookings are open, and the office staff have come but not left. Now and then a student
// withdraws from a course part way, and a few cards a day have money taken off. Every card's balance is
// what its journal (CMemberFund) comes to.
struct DataSize
{
    int years = 10;
    int students = 20000;
    int staff = 300;
    int coursesPerTerm = 120;
    int lessonsPerTerm = 16;
    int billsPerDay = 165;
    int courseEvery = 4;
    int goods = 400;
};

struct DataStats
{
    int students = 0;
    int courses = 0;
    int sessions = 0;
    int bills = 0;
    int goodsLines = 0;
    int bookings = 0;
    int fundMoves = 0; // journal rows of every kind
    int cardWithdrawals = 0;
    int courseWithdrawals = 0; // course lines given up part way
    int withdrawnLessons = 0;
    int registeredBookings = 0;
    int refunds = 0;
    int voidSessions = 0;
    int slots = 0;
    int dutyDays = 0;
    int salaryEntries = 0;
    int receipts = 0;
    int uses = 0;
    int expenses = 0;
};

// Generates into db (schema already created), ending on lastDay, in one transaction of multi-row
// inserts. Deterministic for a given size.
DataStats generateSchoolData(TformDbMain &db, const DataSize &size, QDate lastDay);

// The database a benchmark runs on, chosen by its arguments
//   [--postgres "host=... port=... dbname=... user=..."] [--years N] [--students N] [--bills-per-day N]
//   [--keep FILE-or-SCHEMA]
// SQLite in a temporary file by default; on PostgreSQL a schema of its own, dropped at the end. With
// --keep the SQLite file or PostgreSQL schema of that name is generated on the first run and kept; later
// runs reuse it without generating, as the measuring runs left it.
// Filled with generated data ending on lastDay(); the clock stands at 18:00 that day.
class BenchDatabase
{
public:
    BenchDatabase(const QStringList &args, QTextStream &out);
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
