#pragma once

#include <QList>
#include <QString>

class QWidget;
class DbError;

// Every message box of the program goes through here: a caption, a text and an icon. Tests install a
// Responder that records what was shown and answers questions instead of a person.
namespace Prompt {

enum class Icon { Information, Warning, Question, Error };

struct Shown
{
    Icon icon;
    QString caption;
    QString text;
    bool question = false; // Yes/No, whatever its icon
};

class Responder
{
public:
    virtual ~Responder() = default;
    // The answer to a question (true = Yes); ignored for the other kinds.
    virtual bool respond(const Shown &shown) = 0;
};

// Installs a responder (nullptr: real message boxes again).
void setResponder(Responder *responder);

void information(QWidget *parent, const QString &caption, const QString &text);
void warning(QWidget *parent, const QString &caption, const QString &text);
void error(QWidget *parent, const QString &caption, const QString &text);
// A message whose icon the caller holds (information, warning or error).
void message(QWidget *parent, Icon icon, const QString &caption, const QString &text);
// Yes/No; defaultYes chooses the button that Enter presses. Some questions carry the warning icon.
bool question(QWidget *parent, const QString &caption, const QString &text, bool defaultYes = true,
              Icon icon = Icon::Question);

// A database failure: the database's own message, under "系统提示".
void databaseError(QWidget *parent, const DbError &error);

} // namespace Prompt
