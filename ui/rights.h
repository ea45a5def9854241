#pragma once

#include "core/rights.h"

class QWidget;

// Whether the logged-in operator holds right (always, for no right).
bool holdsRight(Right right);
// The same, showing the refusal when the right is missing.
bool HasRight(QWidget *parent, Right right);
