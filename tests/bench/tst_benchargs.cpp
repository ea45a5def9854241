/*
 * Tests the command-line reader shared by the benchmark programs, first in process and then by
 * running each built benchmark. reader gives BenchArgs argument lists and checks its exit code.
 * When the program may go on, it also checks the string and the number read for --years. programs
 * starts every benchmark twice, once with --help and once with a mistyped option. It checks the
 * exit code, where the usage text appears and that no school was generated.
 */
#include "bench/benchargs.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestBenchArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reader of the benchmarks' command lines: --help ends the program at once with 0, a line it
    // cannot take with 2; otherwise the values given.
    void reader_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit"); // -1: the program goes on
        QTest::addColumn<QString>("years");
        QTest::newRow("nothing") << QStringList() << -1 << QString();
        QTest::newRow("values") << QStringList{u"--years"_s, u"2"_s, u"--keep"_s, u"k.db"_s} << -1 << u"2"_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << QString();
        // Help ends the program even after a well-formed option and its value, so the reader does
        // not stop looking for it at the first option.
        QTest::newRow("-h after options") << QStringList{u"--years"_s, u"2"_s, u"-h"_s} << 0 << QString();
        QTest::newRow("unknown option") << QStringList{u"--yeras"_s, u"2"_s} << 2 << QString();
        QTest::newRow("value missing") << QStringList{u"--years"_s} << 2 << QString();
        QTest::newRow("stray word") << QStringList{u"ten"_s} << 2 << QString();
        QTest::newRow("not a number") << QStringList{u"--years"_s, u"ten"_s} << 2 << QString();
        // --years must be a positive number: 0 fails like "ten", while leaving --years out lets
        // the program go on.
        QTest::newRow("zero") << QStringList{u"--years"_s, u"0"_s} << 2 << QString();
    }
    void reader()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, years);
        // The third argument lists the accepted options and the fourth those read as numbers,
        // which is why only --years can fail as "not a number" or "zero".
        const BenchArgs read(args, u"usage: bench_x\n"_s, {u"--years"_s, u"--keep"_s}, {u"--years"_s});
        // exitCode is empty when the program goes on, and value_or(-1) turns that into the
        // column's -1.
        QCOMPARE(read.exitCode().value_or(-1), exit);
        if (exit < 0) {
            QCOMPARE(read.value(u"--years"_s), years);
            // Without --years the default 10 comes back; with "2" the result is 2, the same value
            // that value returned as text.
            QCOMPARE(read.number(u"--years"_s, 10), years.isEmpty() ? 10 : years.toInt());
        }
    }

    // Every benchmark program prints its usage for --help and ends, without generating a school; a
    // mistyped option ends it with 2.
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *p :
             {"bench_spine", "bench_frontdesk", "bench_attendance", "bench_statistics", "bench_stock",
              "bench_maintenance", "bench_students", "bench_remind", "bench_simulation"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void programs()
    {
        QFETCH(QString, program);
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../bench/"_s + program);
        QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path));
        for (const QString &line : {u"--help"_s, u"--yeras"_s}) {
            QProcess p;
            // The trailing "1" gives --yeras a value, so the failure comes from the unknown name
            // and not from a missing value; --help must end before reading it.
            p.start(path, {line, u"1"_s});
            QVERIFY(p.waitForStarted());
            // A program that ignored the line would go on working; after 30 s it is killed and
            // waited for, so no process outlives the test.
            if (!p.waitForFinished(30000)) {
                p.kill();
                p.waitForFinished();
                QFAIL(qPrintable(program + u" "_s + line + u" went on instead of ending"_s));
            }
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QCOMPARE(p.exitCode(), line == u"--help"_s ? 0 : 2);
            const QString usage = u"usage: "_s + program + u" "_s;
            if (line == u"--help"_s)
                QVERIFY2(out.startsWith(usage), qPrintable(out + err));
            else
                QVERIFY2(err.contains(u"unknown option --yeras\n"_s + usage), qPrintable(out + err));
            // Neither case may get as far as printing "school:", which the test takes as the sign
            // that a school was generated.
            QVERIFY2(!out.contains(u"school:"_s), qPrintable(out));
        }
    }
};

QTEST_MAIN(TestBenchArgs)
#include "tst_benchargs.moc"
