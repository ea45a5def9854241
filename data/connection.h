#pragma once

#include "data/dberror.h"
#include "data/dialect.h"
#include "data/rowset.h"
#include "data/udl.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <memory>

// The locks kept on the database session (data/locks.h), as the connection's life moves them: taken
// when it opens, let go of when it closes, and what a broken session took with it.
class SessionLocks
{
public:
    virtual ~SessionLocks() = default;
    // Throws DbError when the database is held for maintenance; the connection then stays closed.
    virtual void takeConnectionLock() = 0;
    // tellServer: let go of it on a connection that stays open (it goes with the session otherwise).
    virtual void dropConnectionLock(bool tellServer) = 0;
    virtual void releaseHeldLocks() = 0;
    virtual void releaseTransactionLocks() = 0;
    // The session broke: its transaction's locks went with it.
    virtual void forgetTransactionLocks() = 0;
    // Open again after a break: the server let go of the session's locks; take back what is still free.
    virtual void retakeHeldLocks() = 0;
};

// The process's connection to its database (cntMain): opening it, running every statement with bound
// values through a cache of prepared statements, transactions, and running an action again after a
// conflict, a wait for a lock or a lost connection.
class Connection
{
public:
    // Does not connect yet; open() does.
    explicit Connection(const ConnectionSettings &settings);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    // What takes and lets go of the session's locks with the connection; none while nullptr.
    void setSessionLocks(SessionLocks *locks);

    void open();  // throws DbError
    void close(); // also rolls back an unfinished transaction
    bool isOpen() const;
    QSqlDatabase cntMain() const { return m_db; }
    const Dialect &dialect() const { return *m_dialect; }
    const ConnectionSettings &settings() const { return m_settings; }
    // PostgreSQL: the schema every statement of this connection works in, also after a reconnect.
    void setSearchPath(const QString &schema);

    // Runs f as one user action. When it is the outermost action and failed because another
    // workstation's transaction deadlocked with it, or because the connection broke before it wrote
    // anything, the whole of f runs again (a few times at most). On PostgreSQL a row or table another
    // workstation holds is waited for in short steps, f running again after each, while the wait
    // indicator shows, up to the write wait. f must hold its statements in a Transaction of its own.
    template <class F> auto action(F &&f) -> decltype(f());

    // Statements with '?' placeholders; values are always bound, never written into the text.
    // QDate, QDateTime, Money and bool values are bound in their canonical database forms. Texts with
    // a NUL character or a broken surrogate are refused before anything is sent.
    int exec(const QString &sql, const QVariantList &params = {});
    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    QList<QSqlRecord> rows(const QString &sql, const QVariantList &params = {});
    // Every row of a read held as plain values: what a grid shows, at the least cost per row.
    RowSet table(const QString &sql, const QVariantList &params = {});
    // The rows of a large read one at a time, read forward only, without holding them all.
    QSqlQuery stream(const QString &sql, const QVariantList &params = {});
    // The statements prepared so far are not run again (the tables they read were made anew).
    void forgetStatements() { m_prepared.clear(); }

    bool inTransaction() const { return m_depth > 0; }
    // Runs f once the outermost transaction has committed (at once outside a transaction); dropped when
    // it rolls back or the connection ends. Owners of the ledgers announce their changes so: never work
    // that was undone.
    void afterCommit(std::function<void()> f);
    // Statements sent on this connection so far (benchmarks count an action's statements).
    qint64 statementCount() const { return m_statements; }

    // How long a statement waits for a lock another workstation holds (SQLite's write lock; a row, a
    // table or a record-number counter on PostgreSQL) before it is refused with a Busy error, and what
    // shows the operator that it waits (called with true when the wait starts, false when it ends). On
    // PostgreSQL a read outside a write transaction is also cancelled when it runs past twice the wait.
    void setWriteWait(int milliseconds);
    void setWaitIndicator(std::function<void(bool)> indicator) { m_waitIndicator = std::move(indicator); }

    static constexpr int ActionAttempts = 5;
    // PostgreSQL: one step of an action's wait for a lock held elsewhere.
    static constexpr int LockWaitStepMs = 500;

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();
    std::shared_ptr<QSqlQuery> run(const QString &sql, const QVariantList &params, bool forwardOnly,
                                   bool cache);
    std::shared_ptr<QSqlQuery> runOnce(const QString &sql, const QVariantList &params, bool forwardOnly,
                                       bool cache);
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql) const;
    void reopen();
    void reopenQuietly();
    void releaseTransactionLocks();
    // Before an action runs again after a failure; false when it must not run again.
    bool recover(const DbError &error, int attempt);
    // The session's lock and statement timeouts on PostgreSQL.
    void applyWaits();
    // The wait of an action for a lock is over (the indicator is told).
    void endLockWait();
    // A connection whose server session is gone: its prepared statements went with it.
    void dropDeadConnection();

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<Dialect> m_dialect;
    SessionLocks *m_locks;
    int m_depth = 0;
    bool m_failed = false;
    bool m_wrote = false;      // the open transaction has sent a statement that changes data
    bool m_beginning = false;  // the BEGIN of a transaction is being sent
    bool m_commitLost = false; // the connection broke while the last COMMIT was sent
    bool m_everOpened = false;
    QString m_searchPath;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    QList<std::function<void()>> m_afterCommit;
    QList<std::shared_ptr<QSqlQuery>> m_spent; // failed statements of their own, freed later
    qint64 m_statements = 0;
    int m_writeWaitMs = 15000;
    std::function<void(bool)> m_waitIndicator;
    bool m_inAction = false;
    bool m_lockWaitSpent = false; // the server waited the whole wait for a statement of the action
    QElapsedTimer m_lockWaited;   // the running action's wait for a lock held elsewhere
};

template <class F> auto Connection::action(F &&f) -> decltype(f())
{
    if (inTransaction() || m_inAction)
        return f();
    struct Scope
    {
        Connection &db;
        explicit Scope(Connection &d) : db(d)
        {
            db.m_inAction = true;
            db.m_lockWaitSpent = false;
        }
        ~Scope()
        {
            db.m_inAction = false;
            db.endLockWait();
        }
    } scope(*this);
    for (int attempt = 1;;) {
        try {
            return f();
        } catch (const DbError &e) {
            if (!recover(e, attempt))
                throw;
            // Waiting for a lock is no failure: the attempts are for conflicts and lost connections.
            if (e.kind() != DbError::Kind::Busy)
                ++attempt;
        }
    }
}

// RAII guard of one user action: every statement between construction and commit() is written
// together or not at all. Guards nest; only the outermost one talks to the database, and a nested
// guard left without commit() dooms the whole transaction.
class Transaction
{
public:
    explicit Transaction(Connection &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_db;
    bool m_done = false;
};
