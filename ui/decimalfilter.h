#pragma once

#include <QObject>
#include <QStringView>

class QLineEdit;

// The entry filter of amount, price, rate and quantity boxes. It judges every typed key by the whole text
// of the box, not by the caret or the selection:
//   - backspace, digits and "." pass; every other printable key is dropped (navigation keys, Delete,
//     Enter, Tab and shortcuts are left alone);
//   - "." is dropped when the text already holds a point; typed into an empty box it becomes "0.";
//   - "0" is dropped when the text is "0"; any other digit, or backspace, typed then first empties the box,
//     so the digit replaces the zero.
// Signed boxes (salary entries, which may take money back) also take a minus, always as the first
// character and at most once: "-" typed anywhere puts it in front of the text, a second one is dropped.
// The zero rules then look at the text behind the minus ("-0" and "5" gives "-5").
//
// A money box (Amount, the default) takes at most two decimals, as an amount is paid to the fen: a key that
// would give a third is dropped wherever the caret stands. Rates and quantities (Number) keep every decimal.
//
// Text that arrives another way (pasting, dropping, an input method) is kept only when the whole text
// is still a plain decimal of the box's kind; otherwise the box keeps what it held. Text the program
// sets itself is not checked.
class DecimalFilter : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Unsigned, Signed };
    enum class Kind { Amount, Number };

    // Filters edit from now on (a second call returns the filter already there). Gives the box its own
    // validator, replacing any other.
    static DecimalFilter *attach(QLineEdit *edit, Mode mode = Mode::Unsigned, Kind kind = Kind::Amount);
    static DecimalFilter *attach(QLineEdit *edit, Kind kind) { return attach(edit, Mode::Unsigned, kind); }

    Mode mode() const { return m_mode; }
    Kind kind() const { return m_kind; }

    // Digits with at most one point anywhere ("", "0.", ".5", "12.50"), and for Signed an optional
    // leading minus ("-", "-0.5"); for an Amount at most two digits behind the point. ASCII digits only.
    static bool isAcceptable(QStringView text, Mode mode, Kind kind = Kind::Amount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DecimalFilter(QLineEdit *edit, Mode mode, Kind kind);
    // The text the key would leave, put in at the caret or over the selection.
    QString withKey(QChar key) const;
    // True when the key is used up here and must not reach the box.
    bool typed(QChar key, bool backspace);
    void keepBehindSign();

    QLineEdit *m_edit;
    Mode m_mode;
    Kind m_kind;
};
