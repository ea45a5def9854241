#pragma once

#include "data/dberror.h"
#include "data/outcome.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

class QWidget;
class TformDbMain;

// Every message box of the program goes through here: a caption, a text and an icon; so does the choice
// of a file to write. Tests install a Responder that records what was shown and answers questions and
// file choices instead of a person.
namespace Prompt {

enum class Icon { Information, Warning, Question, Error };

struct Shown
{
    Icon icon;
    QString caption;
    QString text;
    bool question = false;  // Yes/No, whatever its icon
    bool defaultYes = true; // the button Enter presses, for a question
};

// A file to write, as the save dialog asks for it.
struct FileAsked
{
    QString caption;
    QString suggested; // the path the dialog starts with
    QString filter;
};

class Responder
{
public:
    virtual ~Responder() = default;
    // The answer to a question (true = Yes); ignored for the other kinds.
    virtual bool respond(const Shown &shown) = 0;
    // The path chosen for a file to write; empty when the choice was cancelled.
    virtual QString chooseSaveFile(const FileAsked &asked) = 0;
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

// The save dialog: the path chosen, empty when the operator cancelled.
QString saveFileName(QWidget *parent, const FileAsked &asked);

// A database failure: the database's own message, under "系统提示".
void databaseError(QWidget *parent, const DbError &error);

// True when a screen has its database; else false, with NotConnected shown.
bool connected(QWidget *parent, const TformDbMain *db);

// A refused outcome as its prompt: its icon, its caption (empty: "系统提示") and its text. Nothing for a
// done one.
void refusal(QWidget *parent, const Outcome &outcome);

// Runs op, one database action of a screen. A database failure is shown and gives nothing (false for an
// op that returns nothing): as failure, a warning, when the screen has its own text for it, else as the
// database's own message. An Outcome (or a struct derived from one) that was refused is shown once op
// returned, so no transaction is open while the operator reads it.
template <class F> auto run(QWidget *parent, F &&op, const QString &failure = {})
{
    using R = std::invoke_result_t<F &>;
    const auto showFailure = [&](const DbError &e) {
        if (failure.isEmpty())
            databaseError(parent, e);
        else
            warning(parent, SystemCaption, failure);
    };
    if constexpr (std::is_void_v<R>) {
        try {
            op();
            return true;
        } catch (const DbError &e) {
            showFailure(e);
            return false;
        }
    } else {
        std::optional<R> result;
        try {
            result.emplace(op());
        } catch (const DbError &e) {
            showFailure(e);
            return result;
        }
        if constexpr (std::is_base_of_v<Outcome, R>)
            refusal(parent, *result);
        return result;
    }
}

} // namespace Prompt
