#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <functional>

class TformDbMain;

// The size of a school: the benchmarks' ten years of a large school by default.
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

    // A school of that many students over that many years, staff, courses, sales and goods in
    // proportion to the benchmarks' school, with a floor that keeps every kind of row present.
    static DataSize scaled(int years, int students);
};

// What a generated school holds, counted while it is written.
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
    int courseWithdrawals = 0; // refunds of lines given up part way and of lessons of cancelled sessions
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
    int recharges = 0;
    int enrolments = 0;     // students enrolled in a small class as they registered
    int taughtSessions = 0; // sessions confirmed, with the teacher's commission
    int salaryMonths = 0;   // monthly salaries generated
};

// A Chinese name of two or three characters, drawn from rng.
QString personName(QRandomGenerator &rng);

// A school lived day by day through the program's own operations, as its front desk, teachers and office
// would have worked it: the catalogues are set up on the first day, then students register (some
// enrolling in a small class at once) and recharge their cards, the desk sells goods, public classes and
// small-class lessons and settles the bills, students and teachers sign in to each session (now and
// then a student is absent or on leave and gets part of the fee back), sessions are confirmed with
// their commission, now and then a teacher misses a session (it is moved, given by a substitute, or
// cancelled and its lessons given back), lines are given up part way, money is taken off cards, goods
// come in and are used, expenses are paid, bills are now and then paid on account, office staff come
// and leave, salary entries are made and each month's salaries generated. The program's clock stands at
// each moment as it is simulated.
namespace SchoolSim {

// The operator every action is recorded under.
inline const QString OperatorName = QStringLiteral("admin");

// The first day of the years of size that end on lastDay.
QDate firstDay(const DataSize &size, const QDate &lastDay);

// How the last day is left: lived to its end, or open as the school stands during it, its bills made
// and settled but nobody signed in to its sessions yet and the office staff come but not left.
enum class Ending { Closed, Open };

// Fills db (schema created, nothing else in it) with the school of size from firstDay up to and
// including lastDay, each day in one transaction (joined to the caller's when there is one), the last
// as ending says. progress, when given, is told each day as it is done. Deterministic for a given size,
// period and ending; the days before the last are the same either way. The clock is the program's own
// again afterwards. Throws DbError, and std::runtime_error naming the refusal should an operation
// refuse what the simulation asked of it.
DataStats run(TformDbMain &db, const DataSize &size, const QDate &firstDay, const QDate &lastDay,
              const std::function<void(const QDate &)> &progress = {}, Ending ending = Ending::Closed);

} // namespace SchoolSim
