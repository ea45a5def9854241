#pragma once

class QPlainTextEdit;

// QLineEdit::setMaxLength for a memo box: whatever is typed or pasted past limit characters is dropped
// where it came in.
void setMaxLength(QPlainTextEdit *edit, int limit);
// Whether setMaxLength limited edit.
bool hasMaxLength(const QPlainTextEdit *edit);
