#include "maxlength.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
const char *const LimitProperty = "orvaneMaxLength";
}

bool hasMaxLength(const QPlainTextEdit *edit)
{
    return edit->property(LimitProperty).isValid();
}

void setMaxLength(QPlainTextEdit *edit, int limit)
{
    edit->setProperty(LimitProperty, limit);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const int excess = int(edit->toPlainText().size()) - limit;
        if (excess <= 0)
            return;
        // What just came in ends at the cursor; text set by the program leaves the cursor at the start,
        // and then the end goes.
        QTextCursor cursor = edit->textCursor();
        if (cursor.position() < excess)
            cursor.movePosition(QTextCursor::End);
        cursor.setPosition(cursor.position() - excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}
