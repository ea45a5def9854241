#pragma once

#include "bench/benchargs.h"
#include "demo/schoolsim.h"

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

class TformDbMain;

// One line of what a simulated school holds, for a benchmark's output.
QString describe(const DataStats &stats);

// The database a benchmark runs on, chosen by its arguments (Options, explained by usage())
// SQLite in a temporary file by default; on PostgreSQL a schema of its own, dropped at the end. With
// --keep the SQLite file or PostgreSQL schema of that name is generated on the first run and kept; later
// runs reuse it without generating, as the measuring runs left it.
// The school is the demo school (demo/schoolsim.h) at the benchmarks' size, lived up to lastDay() and
// left open on it: its bills settled, nobody signed in to its sessions yet, the office staff come but not
// left. The clock then stands at 18:00 that day. On PostgreSQL the school is lived in an SQLite file and
// copied over as a school moving its database would (MigrationOps::migrate): a simulated day sends a few
// thousand statements, each a round trip to the server. --source names that file: a file not there yet
// is simulated and kept, one that is there is copied as it is. With Content::Schema the database holds
// only what a new one holds (nothing is kept then), for benchmarks that write the school themselves.
class BenchDatabase
{
public:
    enum class Content { Generated, Schema };
    // The command line of a benchmark program (its name first) that measures what: the options read
    // here, and its own (known, explained by ownUsage, one line each ending in a line break).
    static BenchArgs arguments(const QStringList &commandLine, const QString &what,
                               const QStringList &known = {}, const QString &ownUsage = {});

    BenchDatabase(const BenchArgs &args, QTextStream &out, Content content = Content::Generated);
    ~BenchDatabase();

    TformDbMain &db() { return *m_db; }
    const DataSize &size() const { return m_size; }
    QDate lastDay() const { return QDate(2026, 12, 11); }

    // Rows of the school drawn at random, from keys read once as the database is opened (the
    // measuring runs do not pay for it): a student with a usable card, an article, a teacher.
    struct Student
    {
        qint64 no = 0;
        QString card;
    };
    const Student &anyStudent(QRandomGenerator &rng) const;
    qint64 anyArticle(QRandomGenerator &rng) const;
    qint64 anyTeacher(QRandomGenerator &rng) const;

private:
    void simulate(TformDbMain &db, QTextStream &out) const;
    void readKeys();

    QTemporaryDir m_dir;
    DataSize m_size;
    QString m_schema;
    bool m_kept = false;
    std::unique_ptr<TformDbMain> m_db;
    QList<Student> m_students;
    QList<qint64> m_articles;
    QList<qint64> m_teachers;
};
