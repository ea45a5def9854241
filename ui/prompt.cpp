#include "prompt.h"

#include "data/dberror.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace Prompt {
namespace {
Responder *g_responder = nullptr;

bool show(QWidget *parent, Icon icon, const QString &caption, const QString &text, bool asks = false,
          bool defaultYes = true)
{
    if (g_responder)
        return g_responder->respond({icon, caption, text, asks, defaultYes});
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (!asks) {
        box.addButton(u"确定"_s, QMessageBox::AcceptRole);
        box.exec();
        return true;
    }
    QPushButton *yes = box.addButton(u"是(&Y)"_s, QMessageBox::YesRole);
    QPushButton *no = box.addButton(u"否(&N)"_s, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
} // namespace

void setResponder(Responder *responder)
{
    g_responder = responder;
}

void information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, Icon::Information, caption, text);
}

void warning(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, Icon::Warning, caption, text);
}

void error(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, Icon::Error, caption, text);
}

void message(QWidget *parent, Icon icon, const QString &caption, const QString &text)
{
    show(parent, icon, caption, text);
}

bool question(QWidget *parent, const QString &caption, const QString &text, bool defaultYes, Icon icon)
{
    return show(parent, icon, caption, text, true, defaultYes);
}

QString saveFileName(QWidget *parent, const FileAsked &asked)
{
    if (g_responder)
        return g_responder->chooseSaveFile(asked);
    return QFileDialog::getSaveFileName(parent, asked.caption, asked.suggested, asked.filter);
}

void databaseError(QWidget *parent, const DbError &e)
{
    show(parent, Icon::Error, SystemCaption, e.message());
}

bool connected(QWidget *parent, const TformDbMain *db)
{
    if (db)
        return true;
    refusal(parent, Outcome::gone(NotConnected));
    return false;
}

void refusal(QWidget *parent, const Outcome &outcome)
{
    if (outcome.done)
        return;
    Icon icon = Icon::Warning;
    switch (outcome.icon) {
    case Outcome::Icon::Warning:
        break;
    case Outcome::Icon::Information:
        icon = Icon::Information;
        break;
    case Outcome::Icon::Error:
        icon = Icon::Error;
        break;
    }
    show(parent, icon, outcome.caption.isEmpty() ? SystemCaption : outcome.caption, outcome.refusal);
}

} // namespace Prompt
