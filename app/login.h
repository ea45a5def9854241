#pragma once

#include <QString>
#include <QStringList>

class TformDbMain;
struct TOperator;

// Login checks, with the typed values bound as they stand.
namespace Login {
// Names of the enabled operators, blanks trimmed, in operator-number order.
QStringList enabledOperatorNames(TformDbMain &db);
// True when an enabled operator has exactly this name and password.
bool check(TformDbMain &db, const QString &name, const QString &password);
} // namespace Login

// Reads the number and the seven rights strings of the operator named op.Name (as typed at login).
// Leaves them empty when no row matches, so every item that needs a right is refused.
void LoadOperatorRights(TformDbMain &db, TOperator &op);
