#pragma once

#include "data/tformdbmain.h"

#include <QDate>
#include <QString>

// The commission records: what each session and each goods sale earned the staff, as fixed when the
// session was confirmed or the consultant set at the cashier. Read only; the monthly salaries add up
// the same columns by themselves.
namespace CommissionOps {

// Sessions that earned their teacher a commission (BSCRate above 0), started from first up to, not
// including, before; by start time. A non-empty namePart keeps the teachers whose name holds it.
SqlStatement teaching(const QDate &first, const QDate &before, const QString &namePart);

// Goods lines of settled bills that name a consultant, commission 0 included, sold from first up to,
// not including, before; by time of sale. namePart narrows as above.
SqlStatement sales(const QDate &first, const QDate &before, const QString &namePart);

} // namespace CommissionOps
