#pragma once

class QLineEdit;

// A password box as every screen shows one: each character as "*", whatever the style's own mask
// character, and no longer than a stored password.
void maskPassword(QLineEdit *box);
