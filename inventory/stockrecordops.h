#pragma once

#include "data/rowset.h"
#include "data/tformdbmain.h"

#include <QDate>
#include <QString>

// The goods movements over a period, one list per kind: receipt lines, goods taken for the school's own
// use, and the goods lines of settled bills. Read only.
namespace StockRecordOps {

// In the order of the records screen's tabs.
enum class Kind { Receipts = 0, Consumption = 1, Sales = 2 };

// The rows of kind from the first day up to, not including, `before`, in code order (then by date and
// entry; a row whose article is gone first); namePart, when given, keeps the goods whose name contains
// it, its % and _ taken literally. A row whose goods, type, supplier, employee or student is gone is
// still listed, those columns empty.
RowSet records(TformDbMain &db, Kind kind, const QDate &first, const QDate &before,
               const QString &namePart = {});

} // namespace StockRecordOps
