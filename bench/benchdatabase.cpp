#include "benchdatabase.h"

#include "admin/migrationops.h"
#include "cards/cardops.h"
#include "data/reserved.h"
#include "data/tformdbmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <stdexcept>

using namespace Qt::StringLiterals;

QString describe(const DataStats &stats)
{
    return u"%1 students (%2 enrolled at registration), %3 recharges, %4 bills, %5 goods lines, %6 term "
           u"courses, %7 sessions, %8 bookings, %9 lessons registered (%10 refunded), "_s.arg(stats.students)
               .arg(stats.enrolments)
               .arg(stats.recharges)
               .arg(stats.bills)
               .arg(stats.goodsLines)
               .arg(stats.courses)
               .arg(stats.sessions)
               .arg(stats.bookings)
               .arg(stats.registeredBookings)
               .arg(stats.refunds) +
           u"%1 void sessions, %2 sessions taught, %3 lines given up (%4 lessons), %5 card movements (%6 "
           u"withdrawals), %7 weekly slots, %8 office days, %9 salary entries, %10 months of salaries, "_s
               .arg(stats.voidSessions)
               .arg(stats.taughtSessions)
               .arg(stats.courseWithdrawals)
               .arg(stats.withdrawnLessons)
               .arg(stats.fundMoves)
               .arg(stats.cardWithdrawals)
               .arg(stats.slots)
               .arg(stats.dutyDays)
               .arg(stats.salaryEntries)
               .arg(stats.salaryMonths) +
           u"%1 receipts, %2 own uses, %3 expenses"_s.arg(stats.receipts).arg(stats.uses).arg(stats.expenses);
}

BenchArgs BenchDatabase::arguments(const QStringList &commandLine, const QString &what,
                                   const QStringList &known, const QString &ownUsage)
{
    const DataSize size;
    const QString usage =
        u"usage: %1 [options]\n%2\n"_s.arg(QFileInfo(commandLine.value(0)).fileName(), what) + ownUsage +
        u"  --postgres \"host=... port=... dbname=... user=...\"\n"
        u"                          PostgreSQL, in a schema of its own dropped at the end (default:\n"
        u"                          SQLite in a temporary file)\n"
        u"  --years N               years of the school (%1)\n"
        u"  --students N            students (%2)\n"
        u"  --bills-per-day N       bills a day (%3)\n"
        u"  --keep FILE-or-SCHEMA   generate once into this SQLite file or PostgreSQL schema, reuse it "
        u"later\n"
        u"  --source FILE           PostgreSQL: the SQLite file the school is lived in and copied from\n"
        u"  --help                  this text\n"_s.arg(size.years)
            .arg(size.students)
            .arg(size.billsPerDay);
    return BenchArgs(commandLine.mid(1), usage,
                     known + QStringList{u"--postgres"_s, u"--years"_s, u"--students"_s, u"--bills-per-day"_s,
                                         u"--keep"_s, u"--source"_s},
                     {u"--years"_s, u"--students"_s, u"--bills-per-day"_s});
}

BenchDatabase::BenchDatabase(const BenchArgs &args, QTextStream &out, Content content)
{
    ConnectionSettings settings;
    settings.file = m_dir.filePath(u"bench.db"_s);
    if (args.has(u"--postgres"_s))
        settings = parseConninfo(args.value(u"--postgres"_s));
    m_size.years = args.number(u"--years"_s, m_size.years);
    m_size.students = args.number(u"--students"_s, m_size.students);
    m_size.billsPerDay = args.number(u"--bills-per-day"_s, m_size.billsPerDay);
    QString keep = args.value(u"--keep"_s);
    const QString source = args.value(u"--source"_s);
    if (content == Content::Schema)
        keep.clear();
    if (!keep.isEmpty() && settings.provider != ConnectionSettings::PostgreSQL)
        settings.file = sqliteFile(keep, QDir::currentPath());
    m_db = std::make_unique<TformDbMain>(settings);
    m_db->open();
    const bool postgres = settings.provider == ConnectionSettings::PostgreSQL;
    if (postgres) {
        m_schema = keep.isEmpty() ? u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 0, 16) : keep;
        m_db->exec(u"create schema if not exists "_s + m_schema);
        m_db->setSearchPath(m_schema);
    }
    const QDateTime evening(lastDay(), QTime(18, 0));
    if (!keep.isEmpty()) {
        m_kept = true;
        // A kept database is generated once and then reused as it is (brought to the current schema);
        // the sizes of the first run hold. Only the measuring runs have changed it since.
        if (m_db->schemaVersion() > 0) {
            m_db->upgradeSchema();
            out << "database: " << (postgres ? u"PostgreSQL schema "_s : u"SQLite file "_s) << keep
                << ", kept from an earlier run\n";
            out.flush();
            m_db->setClock([evening] { return evening; });
            readKeys();
            return;
        }
    }
    m_db->createSchema();
    if (content == Content::Schema) {
        out << "database: " << (postgres ? u"PostgreSQL"_s : u"SQLite"_s) << ", a new one\n";
        out.flush();
        return;
    }
    if (!postgres) {
        simulate(*m_db, out);
    } else {
        ConnectionSettings lived;
        lived.file =
            source.isEmpty() ? m_dir.filePath(u"school.db"_s) : sqliteFile(source, QDir::currentPath());
        {
            TformDbMain from(lived);
            from.open();
            if (from.schemaVersion() == 0) {
                from.createSchema();
                simulate(from, out);
            } else {
                out << "school: " << lived.file << ", lived in an earlier run\n";
            }
            QElapsedTimer copy;
            copy.start();
            const MigrationOps::Migration moved = MigrationOps::migrate(from, *m_db);
            if (!moved.done)
                throw std::runtime_error(moved.refusal.toStdString());
            out << "copied to PostgreSQL in " << QString::number(copy.elapsed() / 1000.0, 'f', 1) << " s\n";
        }
        // A copy of millions of rows is vacuumed at once: otherwise autovacuum sets their visibility in
        // the middle of the first measurements.
        m_db->exec(u"vacuum analyze"_s);
    }
    out.flush();
    m_db->setClock([evening] { return evening; });
    readKeys();
}

void BenchDatabase::readKeys()
{
    for (const QSqlRecord &r : m_db->rows(u"select BMLNO, BMLCardNO from BMemberList where "_s +
                                          CardOps::UsableCard + u" order by BMLNO"_s))
        m_students.append({r.value(0).toLongLong(), r.value(1).toString()});
    for (const QSqlRecord &r : m_db->rows(u"select BGLNO from BGoodsList order by BGLNO"_s))
        m_articles << r.value(0).toLongLong();
    for (const QSqlRecord &r :
         m_db->rows(u"select BELNO from BEmployeeList where BELOffice = 0 and BELNO <> ? order by BELNO"_s,
                    {Reserved::NoStaff}))
        m_teachers << r.value(0).toLongLong();
    if (m_students.isEmpty() || m_articles.isEmpty() || m_teachers.isEmpty())
        throw std::runtime_error("the school has no students, goods or teachers");
}

const BenchDatabase::Student &BenchDatabase::anyStudent(QRandomGenerator &rng) const
{
    return m_students.at(rng.bounded(int(m_students.size())));
}

qint64 BenchDatabase::anyArticle(QRandomGenerator &rng) const
{
    return m_articles.at(rng.bounded(int(m_articles.size())));
}

qint64 BenchDatabase::anyTeacher(QRandomGenerator &rng) const
{
    return m_teachers.at(rng.bounded(int(m_teachers.size())));
}

void BenchDatabase::simulate(TformDbMain &db, QTextStream &out) const
{
    const QDate first = SchoolSim::firstDay(m_size, lastDay());
    out << "school: " << m_size.years << " years from " << first.toString(Qt::ISODate) << ", "
        << m_size.students << " students, " << m_size.staff << " staff, " << m_size.coursesPerTerm
        << " courses a term, " << m_size.billsPerDay << " bills a day, " << m_size.goods << " goods\n";
    out.flush();
    QElapsedTimer lived;
    lived.start();
    const DataStats stats = SchoolSim::run(
        db, m_size, first, lastDay(),
        [&](const QDate &day) {
            if (day.addDays(1).dayOfYear() == 1) {
                out << "  up to " << day.toString(Qt::ISODate) << ": "
                    << QString::number(lived.elapsed() / 1000.0, 'f', 0) << " s\n";
                out.flush();
            }
        },
        SchoolSim::Ending::Open);
    out << "lived in " << QString::number(lived.elapsed() / 1000.0, 'f', 1) << " s: " << describe(stats)
        << "\n";
}

BenchDatabase::~BenchDatabase()
{
    if (!m_schema.isEmpty() && !m_kept)
        m_db->exec(u"drop schema "_s + m_schema + u" cascade"_s);
}
