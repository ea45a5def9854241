#pragma once

#include <QString>

class QWidget;

// A rights string holds one "1" or "0" per menu item of its group; position 1 is its first character.
bool rightGranted(const QString &rights, int position);
// Checks a right of the logged-in operator and shows the refusal when it is missing.
// group is 'A' ... 'G'.
bool HasRight(QWidget *parent, char group, int position);
