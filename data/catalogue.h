#pragma once

#include "data/outcome.h"
#include "data/tformdbmain.h"

#include <QList>
#include <QString>
#include <QVariant>

// The delete of a catalogue's row (a grade, a type, an article, a supplier...), which its operations
// offer to their list screens: what refuses it, and the delete itself.
namespace Catalogue {

using Reference = TformDbMain::Reference;

// Refused with inUse (the screen's warning under "系统提示") while a row of refs points at key, else
// done. Counts with one statement. Throws DbError.
inline Outcome unreferenced(TformDbMain &db, const QVariant &key, const QList<Reference> &refs,
                            const QString &inUse)
{
    return db.countReferences(key, refs) > 0 ? Outcome::refused(inUse) : Outcome::ok();
}

// Runs check and, when it lets the delete go on, remove, in one transaction: the check the screen asked
// before its question is asked again here, since another workstation may have started using the row
// meanwhile. Throws DbError; nothing is deleted then.
template <class Check, class Remove> Outcome removeChecked(TformDbMain &db, Check &&check, Remove &&remove)
{
    Transaction tx(db);
    Outcome checked = check();
    if (!checked.done)
        return checked;
    remove();
    tx.commit();
    return Outcome::ok();
}

// Deletes the row of table whose keyColumn is key (both code constants), which nothing refuses; done
// also when the row was gone already. Throws DbError.
inline Outcome removeRow(TformDbMain &db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    requireIdentifier(table);
    requireIdentifier(keyColumn);
    db.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + keyColumn +
                QStringLiteral(" = ?"),
            {key});
    return Outcome::ok();
}

// The usual catalogue row: deleted by its key unless a row of refs points at it (refused with inUse).
struct Unreferenced
{
    QString table;
    QString keyColumn;
    QList<Reference> refs;
    QString inUse;

    Outcome check(TformDbMain &db, const QVariant &key) const { return unreferenced(db, key, refs, inUse); }
    Outcome remove(TformDbMain &db, const QVariant &key) const
    {
        return removeChecked(
            db, [&] { return check(db, key); }, [&] { removeRow(db, table, keyColumn, key); });
    }
};

} // namespace Catalogue
