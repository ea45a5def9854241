#pragma once

#include <QString>

// A rights string holds one "1" or "0" per menu item of its group; position 1 is its first character.
bool rightGranted(const QString &rights, int position);
