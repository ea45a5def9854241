// The statistics and record screens on years of data: each one's statement run and its grid filled over
// the last year, the detail grid of the first row, and the consultation desk's slot schedule.
#include "attendance/dutystatops.h"
#include "attendance/referops.h"
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "staff/commissionops.h"
#include "ui/gridlook.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args =
        BenchDatabase::arguments(app.arguments(), u"The statistics and record screens on years of data."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const QDate today = bench.lastDay();
    const Floor floor = measureFloor(db, out);
    const auto [first, before] = measuredYear(today, out);

    GridModel grid;
    auto fill = [&](const SqlStatement &s) { grid.load(db, s.sql, s.params); };
    auto firstKey = [&](const QString &field) {
        if (grid.rowCount() == 0)
            qFatal("no rows");
        return grid.value(0, field).toLongLong();
    };

    // Attendance statistics: the main grid over a year, then the details of its first row.
    const DutyStatOps::Conditions year{QString(), first, before};
    measure(out, db, floor, u"Staff fines over a year"_s, 20, 0,
            [&] { fill(DutyStatOps::staffFines(year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    const qint64 fined = firstKey(u"BELNO"_s);
    measure(out, db, floor, u"Staff fines: details of the first row"_s, 50, 0, [&] {
        fill(DutyStatOps::officeDuty(fined, year));
        fill(DutyStatOps::teachingDuty(fined, year));
    });
    measure(out, db, floor, u"Student attendance over a year"_s, 20, 0,
            [&] { fill(DutyStatOps::studentAttendance(year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    const qint64 student = firstKey(u"BMLNO"_s);
    measure(out, db, floor, u"Student attendance: details of the first row"_s, 50, 0,
            [&] { fill(DutyStatOps::studentLessons(student, year)); });
    measure(out, db, floor, u"Cancelled lessons over a year"_s, 20, 0,
            [&] { fill(DutyStatOps::cancelledLessons(year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    const qint64 absent = firstKey(u"BELNO"_s);
    measure(out, db, floor, u"Cancelled lessons: details of the first row"_s, 50, 0,
            [&] { fill(DutyStatOps::cancelledSessions(absent, year)); });

    // Commission records, each tab over a year.
    measure(out, db, floor, u"Teaching commissions over a year"_s, 20, 0,
            [&] { fill(CommissionOps::teaching(first, before, QString())); });
    out << "  rows: " << grid.rowCount() << "\n";
    measure(out, db, floor, u"Sales commissions over a year"_s, 10, 0,
            [&] { fill(CommissionOps::sales(first, before, QString())); });
    out << "  rows: " << grid.rowCount() << "\n";

    // Consultation desk: a click on a slot rebuilds its schedule (5 weeks as it opens, and 100).
    const QList<QSqlRecord> slots = ReferOps::slots(db, {});
    if (slots.isEmpty())
        qFatal("no slots");
    out << "slots: " << slots.size() << "\n";
    int i = 0;
    auto slotAt = [&](int k) {
        const QSqlRecord &r = slots.at(k % slots.size());
        return ReferOps::Slot{r.value(u"BETSTNO"_s).toLongLong(), r.value(u"BETELNO"_s).toLongLong(),
                              r.value(u"BETWeek"_s).toInt(), r.value(u"BETTime"_s).toString()};
    };
    int filled = 0;
    measure(out, db, floor, u"Consultation: slot click, 5 weeks"_s, 200, 0, [&] {
        for (const ReferOps::ScheduleRow &row : ReferOps::schedule(db, slotAt(i++), 5))
            filled += !row.course.isEmpty();
    });
    out << "  weeks with a lesson: " << filled << " of " << 5 * 200 << "\n";
    measure(out, db, floor, u"Consultation: slot click, 100 weeks"_s, 50, 0,
            [&] { ReferOps::schedule(db, slotAt(i++), 100); });
    measure(out, db, floor, u"Consultation: the slot list"_s, 50, 0, [&] { ReferOps::slots(db, {}); });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
