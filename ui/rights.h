#pragma once

class QWidget;

// Checks a right of the logged-in operator and shows the refusal when it is missing.
// group is 'A' ... 'G'.
bool HasRight(QWidget *parent, char group, int position);
