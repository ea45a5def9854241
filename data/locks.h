#pragma once

#include "data/connection.h"

#include <QHash>
#include <QString>

// The locks a connection holds on its database: PostgreSQL's advisory locks, and on SQLite lock files
// beside the database file, each let go of by the system when the program ends or crashes.
class Locks : public SessionLocks
{
public:
    explicit Locks(Connection &db);
    ~Locks() override;
    Locks(const Locks &) = delete;
    Locks &operator=(const Locks &) = delete;

    // Every open connection holds its database's connection lock shared (PostgreSQL: an advisory lock
    // keyed by the schema; SQLite: a lock on the file "<database>-users" beside it). Maintenance that
    // replaces or wipes the data works alone: takeSoleUse() is true when no other connection, another
    // workstation's or another one of this program, is open on the database, and until
    // releaseSoleUse() or the connection closes no other connection can open.
    bool takeSoleUse();
    void releaseSoleUse();
    static const QString MaintenanceRunning;

    // Inside a write transaction: other workstations serialising on the same name wait until this
    // transaction ends, so a check-then-write (a free number, an unused name) cannot interleave.
    void serialise(const QString &name);

    // Locks of the work a workstation is doing (the bill a till has open), held by this connection
    // until released or until the program ends or crashes; another connection sees them held.
    bool holdLock(const QString &name); // false: another connection holds it
    void releaseLock(const QString &name);
    // Inside a write transaction: takes name until the transaction ends, unless a connection (this one
    // included) holds it. False: someone is working on it.
    bool tryLockForTransaction(const QString &name);

    void takeConnectionLock() override;
    void dropConnectionLock(bool tellServer) override;
    void releaseHeldLocks() override;
    void releaseTransactionLocks() override;
    void forgetTransactionLocks() override;
    void retakeHeldLocks() override;

private:
    const Dialect &dialect() const { return m_db.dialect(); }
    QString lockFile(const QString &name) const;
    // Takes name by statement (empty: by lock file) and records it in into; false when held elsewhere.
    bool takeLock(const QString &name, const QString &statement, QHash<QString, int> &into);

    Connection &m_db;
    QHash<QString, int> m_heldLocks; // name -> lock file descriptor (SQLite) or 0
    QHash<QString, int> m_txLocks;   // taken for the open transaction only
    QString m_connectionKey;         // PostgreSQL: key of the connection lock held
    int m_usersFd = -1;              // SQLite: the lock file beside the database
    bool m_sole = false;
};
