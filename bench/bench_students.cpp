// The student register and the students' accounts on years of data: the student list unfiltered,
// the card movements, the spending ranking's three pages and the refunded lessons over the last year,
// the lesson analysis as it opens (no dates, students with lessons still open), and a withdrawal of
// 20 lessons with its refund (the lessons opened again, untimed, before each run).
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "cards/cardops.h"
#include "students/accountops.h"
#include "students/memberops.h"
#include "students/withdrawalops.h"
#include "ui/gridlook.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args = BenchDatabase::arguments(
        app.arguments(), u"The student register and the students' accounts on years of data."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const QDate today = bench.lastDay();
    const Floor floor = measureFloor(db, out);
    const auto [first, before] = measuredYear(today, out);

    GridModel grid;
    auto fill = [&](const SqlStatement &s) { grid.load(db, s.sql, s.params); };
    measure(out, db, floor, u"Student list, no filter"_s, 20, 0,
            [&] { fill(MemberOps::list(QString(), QString(), MemberOps::State::All)); });
    out << "  rows: " << grid.rowCount() << "\n";
    const QString card = grid.value(0, u"BMLCardNO"_s).toString();
    measure(out, db, floor, u"Card journal of one card, a year"_s, 50, 0,
            [&] { fill(AccountOps::cardJournal(card, first, before)); });
    const NamedPeriod year{QString(), first, before};
    measure(out, db, floor, u"Recharges and refunds over a year"_s, 10, 0,
            [&] { fill(AccountOps::fundRecords(AccountOps::Direction::In, year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    measure(out, db, floor, u"Withdrawals over a year"_s, 10, 0,
            [&] { fill(AccountOps::fundRecords(AccountOps::Direction::Out, year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    const QList<std::pair<AccountOps::Ranking, QString>> pages{
        {AccountOps::Ranking::Bills, u"Spending ranking: bills over a year"_s},
        {AccountOps::Ranking::Goods, u"Spending ranking: goods over a year"_s},
        {AccountOps::Ranking::Courses, u"Spending ranking: courses over a year"_s}};
    for (const auto &[page, what] : pages) {
        measure(out, db, floor, what, 10, 0, [&] { fill(AccountOps::ranking(page, first, before, 0)); });
        out << "  rows: " << grid.rowCount() << "\n";
    }
    measure(out, db, floor, u"Refunded lessons over a year"_s, 20, 0,
            [&] { fill(AccountOps::refundSummary(year)); });
    out << "  rows: " << grid.rowCount() << "\n";
    measure(out, db, floor, u"Lesson analysis as it opens (no dates)"_s, 10, 0,
            [&] { fill(AccountOps::lessonAnalysis({}, db.dialect())); });
    out << "  rows: " << grid.rowCount() << "\n";

    // A student with a usable card and at least 20 bookings on settled course lines.
    const QVariant student =
        db.scalar(u"select a.CCTMLNO from CCashServiceTime a"
                  u" inner join CCashService s on s.CCSNO = a.CCTCSNO and s.CCSEnd = 1"
                  u" inner join BMemberList m on m.BMLNO = a.CCTMLNO where m."_s +
                  CardOps::UsableCard + u" group by a.CCTMLNO having count(*) >= 20 order by a.CCTMLNO"_s);
    if (student.isNull())
        qFatal("no student with 20 lessons");
    QList<qint64> lessons;
    for (const QSqlRecord &r : db.rows(u"select a.CCTNO from CCashServiceTime a"
                                       u" inner join CCashService s on s.CCSNO = a.CCTCSNO and s.CCSEnd = 1"
                                       u" where a.CCTMLNO = ? order by a.CCTNO"_s,
                                       {student}))
        if (lessons.size() < 20)
            lessons << r.value(0).toLongLong();
    QVariantList keys;
    for (const qint64 k : lessons)
        keys << k;
    measure(
        out, db, floor, u"Withdrawal of 20 lessons, refund 100 to the card"_s, 100, 1,
        [&] {
            db.exec(u"update CCashServiceTime set CCTDutyTime = null, CCTDutyAssess = null, CCTOPName = null,"
                    u" CCTRefundment = 0 where CCTNO"_s +
                        inList(lessons.size()),
                    keys);
        },
        [&] {
            const WithdrawalOps::Withdrawn w =
                WithdrawalOps::withdraw(db, {student.toLongLong(), lessons, WithdrawalOps::Mode::Total,
                                             u"100"_s, u"搬家"_s, u"前台"_s});
            if (!w.done)
                qFatal("withdrawal refused: %s", qPrintable(w.refusal));
        });
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
