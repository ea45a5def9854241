#include "maxlength.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void setMaxLength(QPlainTextEdit *edit, int limit)
{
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
