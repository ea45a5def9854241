// The day's reminders on years of data, as they open after login: each of the five lists filled into
// its grid, and the five together as the window reads them. Thresholds are the new database's (2
// lessons, 100 yuan); the clock stands at 18:00 of the last generated day.
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "students/remindops.h"
#include "ui/gridlook.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args = BenchDatabase::arguments(
        app.arguments(), u"The day's reminders on years of data, as they open after login."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const Floor floor = measureFloor(db, out);
    const TIniRecord ini = db.readIniRecord();
    const RemindOps::Conditions c{ini.RemindTimes, ini.RemindCash, db.now()};
    out << "now: " << c.now.toString(u"yyyy-MM-dd HH:mm:ss"_s) << ", at most " << c.lessons
        << " lessons left, less than " << c.balance.toString() << " on the card\n";

    const QList<std::pair<RemindOps::List, QString>> lists{
        {RemindOps::List::FewLessons, u"Reminders: few lessons left"_s},
        {RemindOps::List::LowBalance, u"Reminders: low balance"_s},
        {RemindOps::List::Sessions, u"Reminders: today's sessions"_s},
        {RemindOps::List::Birthdays, u"Reminders: today's birthdays"_s},
        {RemindOps::List::NotSignedIn, u"Reminders: not signed in"_s}};
    GridModel grid;
    for (const auto &[list, what] : lists) {
        measure(out, db, floor, what, 20, 0, [&] {
            const SqlStatement s = RemindOps::statement(list, c, db.dialect());
            grid.load(db, s.sql, s.params);
        });
        out << "  rows: " << grid.rowCount() << "\n";
    }
    QList<GridModel *> grids;
    for (qsizetype i = 0; i < lists.size(); ++i)
        grids << new GridModel(&app);
    measure(out, db, floor, u"Reminders: all five lists"_s, 20, 0, [&] {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            const SqlStatement s = RemindOps::statement(lists.at(i).first, c, db.dialect());
            grids.at(i)->load(db, s.sql, s.params);
        }
    });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
