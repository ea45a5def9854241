#include "decimalfilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Guards the ways in that are not single keys: a paste or drop that would leave no plain decimal is
// refused as a whole.
class WholeTextGuard : public QValidator
{
public:
    WholeTextGuard(DecimalFilter::Mode mode, DecimalFilter::Kind kind, QObject *parent)
        : QValidator(parent), m_mode(mode), m_kind(kind)
    {}
    State validate(QString &input, int &) const override
    {
        return DecimalFilter::isAcceptable(input, m_mode, m_kind) ? Acceptable : Invalid;
    }

private:
    DecimalFilter::Mode m_mode;
    DecimalFilter::Kind m_kind;
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits behind the point of an amount: a fen is the smallest sum that changes hands.
constexpr qsizetype AmountDecimals = 2;

} // namespace

DecimalFilter::DecimalFilter(QLineEdit *edit, Mode mode, Kind kind)
    : QObject(edit), m_edit(edit), m_mode(mode), m_kind(kind)
{
    setObjectName(u"decimalFilter"_s);
}

DecimalFilter *DecimalFilter::attach(QLineEdit *edit, Mode mode, Kind kind)
{
    if (auto *existing = edit->findChild<DecimalFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *filter = new DecimalFilter(edit, mode, kind);
    edit->installEventFilter(filter);
    edit->setValidator(new WholeTextGuard(mode, kind, filter));
    return filter;
}

bool DecimalFilter::isAcceptable(QStringView text, Mode mode, Kind kind)
{
    if (const qsizetype point = text.indexOf(u'.');
        kind == Kind::Amount && point >= 0 && text.size() - point - 1 > AmountDecimals)
        return false;
    if (mode == Mode::Signed && text.startsWith(u'-'))
        text = text.mid(1);
    bool point = false;
    for (QChar c : text) {
        if (c == u'.') {
            if (point)
                return false;
            point = true;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

bool DecimalFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress || m_edit->isReadOnly())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Backspace)
        return typed(QChar(), true);
    const QString text = key->text();
    // Shortcuts (Ctrl+V, Ctrl+A ...) and keys without a printable character (arrows, Delete, Enter, Tab)
    // are not typing; what a shortcut inserts is checked as a whole by the validator.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    return typed(text.at(0), false);
}

void DecimalFilter::keepBehindSign()
{
    if (m_edit->text().startsWith(u'-') && !m_edit->hasSelectedText() && m_edit->cursorPosition() == 0)
        m_edit->setCursorPosition(1);
}

bool DecimalFilter::typed(QChar key, bool backspace)
{
    const QString text = m_edit->text();
    const int signLength = m_mode == Mode::Signed && text.startsWith(u'-') ? 1 : 0;
    const QStringView body = QStringView(text).mid(signLength);

    if (backspace) {
        if (body != u"0")
            return false;
        // Empties the box; the backspace then has nothing left to take.
        m_edit->setSelection(signLength, 1);
        m_edit->del();
        return true;
    }
    if (key == u'-') {
        if (m_mode != Mode::Signed || signLength > 0)
            return true;
        const int caret = m_edit->cursorPosition();
        m_edit->deselect();
        m_edit->setCursorPosition(0);
        m_edit->insert(u"-"_s);
        m_edit->setCursorPosition(caret + 1);
        return true;
    }
    if ((key == u'.' || isAsciiDigit(key)) && !isAcceptable(withKey(key), m_mode, m_kind))
        return true;
    if (key == u'.') {
        if (text.contains(u'.'))
            return true;
        if (body.isEmpty()) {
            m_edit->deselect();
            m_edit->end(false);
            m_edit->insert(u"0."_s);
            return true;
        }
        keepBehindSign();
        return false;
    }
    if (isAsciiDigit(key)) {
        if (body == u"0") {
            if (key == u'0')
                return true;
            m_edit->setSelection(signLength, 1);
            m_edit->del();
            return false;
        }
        keepBehindSign();
        return false;
    }
    return true;
}

QString DecimalFilter::withKey(QChar key) const
{
    QString text = m_edit->text();
    if (m_edit->hasSelectedText())
        return text.replace(m_edit->selectionStart(), m_edit->selectedText().size(), key);
    // A digit typed in front of the minus goes behind it (keepBehindSign()).
    const int caret = m_mode == Mode::Signed && text.startsWith(u'-') ? std::max(m_edit->cursorPosition(), 1)
                                                                      : m_edit->cursorPosition();
    return text.insert(caret, key);
}
