#pragma once

class QLineEdit;

// Boxes for initials and codes hold capitals, however the text is typed or pasted.
void keepUpperCase(QLineEdit *box);
