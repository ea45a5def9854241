#pragma once

#include <QString>

class TformDbMain;

// Card numbers are unique over every student row, disabled and deleted cards included.
namespace CardNumber {

// True when any student row other than `except` holds number. Throws DbError.
bool taken(TformDbMain &db, const QString &number, qint64 except = 0);

// After a write that stores number failed: true when the failure was the number being taken, which
// happens when another workstation stored it between our check and our write. Only meaningful once the
// failed transaction has been rolled back; inside an unfinished outer transaction it answers false so
// that the caller rethrows.
bool takenAfterFailure(TformDbMain &db, const QString &number, qint64 except = 0);

} // namespace CardNumber
