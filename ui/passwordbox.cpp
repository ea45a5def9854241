#include "passwordbox.h"

#include "data/textlimit.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

void maskPassword(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(TextLimit::Password);
    // The style's mask is a dot on most desktops; 42 is '*'.
    box->setStyleSheet(u"lineedit-password-character: 42;"_s);
}
