#pragma once

#include "data/tformdbmain.h"

#include <QString>
#include <optional>

// What the cashier's pages list: the catalogues sold from and the lines of the open bill.
namespace CashListOps {

// The goods by code; with a type, only that type's.
SqlStatement goods(std::optional<qint64> type);
// The courses with their teacher by code: the small classes, or the public classes not yet begun; with a
// type, only that type's.
SqlStatement courses(bool small, std::optional<qint64> type);

// The goods lines of bill billNo with the article and the consultant, in the order they were added.
SqlStatement goodsLines(const QString &billNo);
// The course lines of bill billNo of small or public classes, with the course, in the order they were
// added.
SqlStatement courseLines(bool small, const QString &billNo);

} // namespace CashListOps
