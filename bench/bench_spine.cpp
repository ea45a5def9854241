// Start-up and lookup paths on years of data: record numbers, lookups, login, the record picker.
//   bench_spine [--postgres "host=... port=... dbname=... user=..."] [--years N] [--students N]
#include "app/login.h"
#include "bench/benchkit.h"
#include "bench/datagen.h"
#include "ui/tformcommlist.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    DataSize size;
    ConnectionSettings settings;
    QTemporaryDir dir;
    settings.file = dir.filePath(u"bench.db"_s);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--postgres"_s)
            settings = parseConninfo(args[i + 1]);
        else if (args[i] == u"--years"_s)
            size.years = args[i + 1].toInt();
        else if (args[i] == u"--students"_s)
            size.students = args[i + 1].toInt();
    }

    TformDbMain db(settings);
    db.open();
    QString schema;
    if (settings.provider == ConnectionSettings::PostgreSQL) {
        schema = u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 0, 16);
        db.exec(u"create schema "_s + schema);
        db.exec(u"set search_path to "_s + schema);
    }
    db.createSchema();
    const QDate lastDay(2026, 12, 11);
    QElapsedTimer gen;
    gen.start();
    const DataStats stats = generateSchoolData(db, size, lastDay);
    out << "database: " << (schema.isEmpty() ? u"SQLite"_s : u"PostgreSQL"_s) << ", " << size.years
        << " years: " << stats.students << " students, " << stats.bills << " bills, " << stats.goodsLines
        << " goods lines, " << stats.sessions << " sessions, " << stats.bookings << " bookings, "
        << stats.fundMoves << " card movements; generated in " << gen.elapsed() / 1000 << " s\n";
    if (!schema.isEmpty())
        db.exec(u"analyze"_s);

    db.setClock([&] { return QDateTime(lastDay, QTime(18, 0)); });
    measure(out, u"NewRecordNO on a day of 80 bills + insert"_s, 200, [&] {
        Transaction tx(db);
        const QString no = db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values (?, 1)"_s, {no});
        tx.commit();
    });
    QRandomGenerator rng(7);
    measure(out, u"LookupValue student by card number"_s, 1000, [&] {
        db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLCardNO"_s,
                       QString::number(100000 + rng.bounded(size.students)));
    });
    measure(out, u"Login check"_s, 1000, [&] { Login::check(db, u"admin"_s, u"1"_s); });
    measure(out, u"Sessions of one day (half-open range)"_s, 200, [&] {
        const QDate d = lastDay.addDays(-rng.bounded(365 * size.years));
        db.rows(
            u"select BSCNO, BSCTime from BServiceCompose where BSCUnuseful = 0 and BSCTime >= ? and BSCTime < ?"_s,
            {d, d.addDays(1)});
    });
    measure(out, u"Bookings of one student"_s, 200, [&] {
        db.rows(u"select CCTNO from CCashServiceTime where CCTMLNO = ?"_s, {2 + rng.bounded(size.students)});
    });

    measure(out, u"Student picker: open with every student"_s, 5, [&] {
        TformCommList picker(nullptr, &db);
        picker.setRequest({.mode = TformCommList::Students});
        picker.load();
    });
    TformCommList picker(nullptr, &db);
    picker.setRequest({.mode = TformCommList::Students});
    picker.load();
    picker.show();
    auto *box = picker.findChild<QLineEdit *>(u"edtPY"_s);
    measure(out, u"Student picker: type two initials, clear"_s, 20, [&] {
        QTest::keyClicks(box, u"ZS"_s);
        box->clear();
    });
    out << "peak memory: " << peakRssMiB() << " MiB\n";

    if (!schema.isEmpty())
        db.exec(u"drop schema "_s + schema + u" cascade"_s);
    return 0;
}
