// Start-up and lookup paths on years of data: record numbers, lookups, login, the record picker.
#include "app/login.h"
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "cards/cardops.h"
#include "ui/tformcommlist.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args = BenchDatabase::arguments(
        app.arguments(),
        u"Start-up and lookup paths on years of data: record numbers, lookups, login, the record picker."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const DataSize size = bench.size();
    const QDate lastDay = bench.lastDay();
    const Floor floor = measureFloor(db, out);

    // Today's bills as the school left them (the measuring runs add theirs).
    const QString today = lastDay.toString(u"yyyyMMdd"_s);
    const qint64 bills = db.scalar(u"select count(*) from CCashMain where CCMNO >= ? and CCMNO < ?"_s,
                                   {today, lastDay.addDays(1).toString(u"yyyyMMdd"_s)})
                             .toLongLong();
    measure(out, db, floor, u"NewRecordNO on a day of %1 bills + insert"_s.arg(bills), 200, 1, [&] {
        Transaction tx(db);
        const QString no = db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values (?, 1)"_s, {no});
        tx.commit();
    });
    QRandomGenerator rng(7);
    measure(out, db, floor, u"LookupValue student by card number"_s, 1000, 0, [&] {
        db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLCardNO"_s, bench.anyStudent(rng).card);
    });
    measure(out, db, floor, u"Login check"_s, 1000, 0, [&] { Login::check(db, u"admin"_s, u"1"_s); });
    measure(out, db, floor, u"Sessions of one day (half-open range)"_s, 200, 0, [&] {
        const QDate d = lastDay.addDays(-rng.bounded(365 * size.years));
        db.rows(
            u"select BSCNO, BSCTime from BServiceCompose where BSCUnuseful = 0 and BSCTime >= ? and BSCTime < ?"_s,
            {d, d.addDays(1)});
    });
    measure(out, db, floor, u"Bookings of one student"_s, 200, 0, [&] {
        db.rows(u"select CCTNO from CCashServiceTime where CCTMLNO = ?"_s, {bench.anyStudent(rng).no});
    });

    measure(out, db, floor, u"Student picker: open with every student"_s, 5, 0, [&] {
        TformCommList picker(nullptr, &db);
        picker.setRequest({.mode = PickerMode::Students, .list = CardOps::pickList()});
        picker.load();
    });
    TformCommList picker(nullptr, &db);
    picker.setRequest({.mode = PickerMode::Students, .list = CardOps::pickList()});
    picker.load();
    picker.show();
    auto *box = picker.findChild<QLineEdit *>(u"edtPY"_s);
    // One keystroke each: the first initial on the whole list, the second on its matches, and the
    // backspace that brings every student back.
    measure(
        out, db, floor, u"Student picker keystroke: first initial"_s, 50, 0, [&] { box->clear(); },
        [&] { QTest::keyClick(box, Qt::Key_Z); });
    measure(
        out, db, floor, u"Student picker keystroke: second initial"_s, 50, 0,
        [&] {
            box->clear();
            QTest::keyClick(box, Qt::Key_Z);
        },
        [&] { QTest::keyClick(box, Qt::Key_S); });
    measure(
        out, db, floor, u"Student picker keystroke: backspace to empty"_s, 50, 0,
        [&] {
            box->clear();
            QTest::keyClick(box, Qt::Key_Z);
        },
        [&] { QTest::keyClick(box, Qt::Key_Backspace); });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
