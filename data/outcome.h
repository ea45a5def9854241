#pragma once

#include <QString>
#include <QVariant>

// The caption of the program's messages unless one says otherwise. Here, beside Outcome, so that the
// operations (which cannot reach the screens' prompts) name it as well.
inline const QString SystemCaption = QStringLiteral("系统提示");

// What every operation that may be refused returns: done (with the key of the row it stored, when it
// stores one), or refused with the text the operator is shown, its caption (empty: the usual SystemCaption)
// and its icon. Operations that hand back more derive a small struct from it.
struct Outcome
{
    enum class Icon { Warning, Information, Error };

    static Outcome ok(const QVariant &key = {}) { return {true, key, {}, {}, Icon::Warning}; }
    static Outcome refused(const QString &text, const QString &caption = {}, Icon icon = Icon::Warning)
    {
        return {false, {}, text, caption, icon};
    }
    // The row being stored or deleted is gone (another workstation deleted it meanwhile), or there is no
    // database to work on: shown as an error, the way the database's own failures are.
    static Outcome gone(const QString &text) { return refused(text, {}, Icon::Error); }

    bool done = false;
    QVariant key;
    QString refusal;
    QString caption;
    Icon icon = Icon::Warning;
};

// A screen opened without a database.
inline const QString NotConnected = QStringLiteral("数据库未连接");
