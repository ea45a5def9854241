// Stock movements and the sales and stock records on years of data: a receipt of five lines, goods
// taken for the school's own use and a stocktake correction, each one transaction; then over the last
// year the turnover (bills statement, grid and chart rows), the two rankings, the profit analysis and
// each tab of the stock records (statement and grid filled).
#include "bench/benchdatabase.h"
#include "bench/benchkit.h"
#include "data/reserved.h"
#include "frontdesk/salesstatops.h"
#include "inventory/receivingops.h"
#include "inventory/stockops.h"
#include "inventory/stockrecordops.h"
#include "ui/gridlook.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArgs args = BenchDatabase::arguments(
        app.arguments(), u"Stock movements and the sales and stock records on years of data."_s);
    if (const std::optional<int> code = args.exitCode())
        return *code;
    BenchDatabase bench(args, out);
    TformDbMain &db = bench.db();
    const QDate today = bench.lastDay();
    const Floor floor = measureFloor(db, out);
    const auto [first, before] = measuredYear(today, out);

    const QList<QSqlRecord> goods =
        db.rows(u"select BGLNO, BGLCode, BGLName, BGLSpecs from BGoodsList order by BGLNO"_s);
    const qint64 employee =
        db.scalar(u"select min(BELNO) from BEmployeeList where BELNO <> ?"_s, {Reserved::NoStaff})
            .toLongLong();
    const QVariant supplier = db.scalar(u"select min(BPLNO) from BProviderList"_s);
    if (goods.size() < 5 || employee == 0)
        qFatal("no goods or staff");
    int k = 0;

    auto must = [](const Outcome &o) {
        if (!o.done)
            qFatal("refused: %s", qPrintable(o.refusal));
    };
    measure(out, db, floor, u"Receipt of 5 lines"_s, 200, 1, [&] {
        ReceivingOps::Receipt r;
        r.invoice = u"B%1"_s.arg(k);
        r.employee = employee;
        if (!supplier.isNull())
            r.supplier = supplier.toLongLong();
        r.date = today;
        r.operatorName = u"bench"_s;
        for (int i = 0; i < 5; ++i) {
            const QSqlRecord &g = goods.at((k * 5 + i) % goods.size());
            must(r.lines.add(g.value(0).toLongLong(), g.value(1).toString(), g.value(2).toString(),
                             g.value(3).toString(), u"12.5"_s, u"3"_s));
        }
        ++k;
        must(ReceivingOps::storeReceipt(db, r));
    });
    // The next article that has one to take, found untimed: sales may have left a figure below zero,
    // and no more than the stock may be taken.
    qint64 taken = 0;
    measure(
        out, db, floor, u"Goods taken for own use"_s, 200, 1,
        [&] {
            const QString next = u"select min(BGLNO) from BGoodsList where BGLNO > ? and BGLStockpile >= 1"_s;
            const QVariant found = db.scalar(next, {taken});
            taken = (found.isNull() ? db.scalar(next, {0}) : found).toLongLong();
        },
        [&] {
            ReceivingOps::Consumption c;
            c.goods = taken;
            c.amount = u"1"_s;
            c.employee = employee;
            c.date = today;
            c.operatorName = u"bench"_s;
            must(ReceivingOps::storeConsumption(db, c));
        });
    // The stock counted against is read untimed before each run, as the screen shows it.
    qint64 counted = 0;
    Money shown;
    measure(
        out, db, floor, u"Stocktake correction"_s, 200, 1,
        [&] {
            counted = goods.at(k++ % goods.size()).value(0).toLongLong();
            const SqlStatement again = StockOps::stocktakeRow(counted);
            const QSqlRecord row = db.rows(again.sql, again.params).value(0);
            shown = cellNumber(row.value(u"BGLStockpile"_s)).value_or(Money());
        },
        [&] { must(StockOps::setCounted(db, counted, shown, u"%1"_s.arg(100 + k % 7))); });

    // What the measuring stored goes again, so that every run's records tabs read the generated year
    // and not the receipts of the runs before (the stock figures keep their changes).
    {
        Transaction tx(db);
        db.exec(
            u"delete from GStockDetail where GSDSMNO in (select GSMNO from GStockMain where GSMOPName = ?)"_s,
            {u"bench"_s});
        db.exec(u"delete from GStockMain where GSMOPName = ?"_s, {u"bench"_s});
        db.exec(u"delete from GUse where GUSOPName = ?"_s, {u"bench"_s});
        tx.commit();
    }

    GridModel grid;
    int chartRows = 0;
    measure(out, db, floor, u"Turnover over a year (bills, grid and chart)"_s, 10, 0, [&] {
        grid.setRows(SalesStatOps::bills(db, first, before, QString()));
        chartRows = int(SalesStatOps::turnover(grid.rows(), first, before).size());
    });
    out << "  bills: " << grid.rowCount() << ", chart steps: " << chartRows << "\n";
    measure(out, db, floor, u"Goods ranking over a year"_s, 20, 0,
            [&] { grid.setRecords(SalesStatOps::goodsRanking(db, first, before)); });
    out << "  rows: " << grid.rowCount() << "\n";
    measure(out, db, floor, u"Course ranking over a year"_s, 20, 0,
            [&] { grid.setRecords(SalesStatOps::courseRanking(db, first, before)); });
    out << "  rows: " << grid.rowCount() << "\n";
    measure(out, db, floor, u"Profit analysis over a year"_s, 20, 0,
            [&] { SalesStatOps::profit(db, first, before); });
    const QList<std::pair<StockRecordOps::Kind, QString>> tabs{
        {StockRecordOps::Kind::Receipts, u"Stock records: receipts over a year"_s},
        {StockRecordOps::Kind::Consumption, u"Stock records: own use over a year"_s},
        {StockRecordOps::Kind::Sales, u"Stock records: sales over a year"_s}};
    for (const auto &[kind, what] : tabs) {
        measure(out, db, floor, what, 10, 0,
                [&] { grid.setRows(StockRecordOps::records(db, kind, first, before)); });
        out << "  rows: " << grid.rowCount() << "\n";
    }
    out << "peak memory: " << peakRssMiB() << " MiB\n";
    return 0;
}
