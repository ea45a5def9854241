#pragma once

#include "data/dberror.h"
#include "data/dialect.h"
#include "data/money.h"
#include "data/rowset.h"
#include "data/udl.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The settings row of table ini, loaded once at start-up; changes take effect at the next start.
struct TIniRecord
{
    QString UnitName;
    QString UnitMan;
    QString UnitTel;
    QString UnitFax;
    QString UnitAddr;
    QString BillString;
    int CardPayPass = 0;
    int FreePayPass = 0;
    QString FreePayPassWord;
    int ArrearPayPass = 0;
    QString ArrearPayPassWord;
    Money DibsMax;
    int ServiceTC = 0;
    int ServicePresentTC = 0;
    QString OnDutyTime;
    QString OffDutyTime;
    int PrintPage = 0;
    int Remind = 0;
    QString BakDir;
    // The day's reminders: students with at most RemindTimes lessons left, and cards holding less than
    // RemindCash. The defaults are those of a new database.
    int RemindTimes = 2;
    Money RemindCash = Money::fromInt(100);
};

// The logged-in operator: name as typed at login, number and rights filled by the main window.
struct TOperator
{
    static constexpr int RightGroups = 7; // BOPRightA ... BOPRightG
    int No = 0;
    QString Name;
    std::array<QString, RightGroups> Rights;
};

extern TIniRecord IniRecord;
extern TOperator CurOperator;

// Canonical forms in which dates and times travel to and from both databases.
QString dbDate(const QDate &date);
QString dbDateTime(const QDateTime &moment);
QDate readDate(const QVariant &value);
QDateTime readDateTime(const QVariant &value);
// A stored time of day ("8:30:00", "08:30:00", "8:30"); nothing when the text is not one.
std::optional<QTime> readTimeOfDay(const QString &text);

// The data module: owns the process's one connection (cntMain) and runs every statement with bound values.
// A statement with its bound values, made by one place and run by another (a query screen, the picker).
struct SqlStatement
{
    QString sql;
    QVariantList params;
};

class TformDbMain : public QObject
{
    Q_OBJECT
public:
    // Does not connect yet; open() does.
    explicit TformDbMain(const ConnectionSettings &settings, QObject *parent = nullptr);
    ~TformDbMain() override;

    // The module of the running program (the first one created and still alive), as screens reach it.
    static TformDbMain *instance();

    void open();  // throws DbError
    void close(); // also rolls back an unfinished transaction
    bool isOpen() const;
    QSqlDatabase cntMain() const { return m_db; }
    const Dialect &dialect() const { return *m_dialect; }
    const ConnectionSettings &settings() const { return m_settings; }
    // PostgreSQL: the schema every statement of this connection works in, also after a reconnect.
    void setSearchPath(const QString &schema);

    // Every open connection holds its database's connection lock shared (PostgreSQL: an advisory lock
    // keyed by the schema; SQLite: a lock on the file "<database>-users" beside it). Maintenance that
    // replaces or wipes the data works alone: takeSoleUse() is true when no other connection, another
    // workstation's or another one of this program, is open on the database, and until
    // releaseSoleUse() or close() no other connection can open.
    bool takeSoleUse();
    void releaseSoleUse();
    static const QString MaintenanceRunning;

    // Creates every table, index and the reserved rows of a fresh database, in one transaction; an
    // earlier version when asked (tests bring such a database up to date).
    void createSchema(int version = 0);
    // Brings a database made by an earlier version of the program to the current schema, in one
    // transaction; refuses one made by a newer program. The program and orvane-admin call it on opening.
    void upgradeSchema();
    int schemaVersion();

    // Fills IniRecord from table ini.
    void LoadIniRecord();
    TIniRecord readIniRecord();

    // Next record number of today for table.keyColumn: "YYYYMMDD" and a serial of at least three digits.
    // Must be called inside a Transaction that then writes the row. A number once drawn is never drawn
    // again, even when its row is deleted.
    QString NewRecordNO(const QString &table, const QString &keyColumn);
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

    // Runs f as one user action. When it is the outermost action and failed because another
    // workstation's transaction deadlocked with it, or because the connection broke before it wrote
    // anything, the whole of f runs again (a few times at most). On PostgreSQL a row or table another
    // workstation holds is waited for in short steps, f running again after each, while the wait
    // indicator shows, up to the write wait. f must hold its statements in a Transaction of its own.
    template <class F> auto action(F &&f) -> decltype(f());

    // A column of another table that points at a row (a goods line at its goods, say).
    struct Reference
    {
        QString table;
        QString column;
    };
    // How many rows of the referring tables point at key, counted with one statement.
    qint64 countReferences(const QVariant &key, const QList<Reference> &refs);

    // The text of column in the first row whose keyColumn equals key; empty text when none.
    // quote=false reads the key as a number (numeric key columns).
    QString LookupValue(const QString &table, const QString &column, const QString &keyColumn,
                        const QVariant &key, bool quote = true);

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

    bool inTransaction() const { return m_depth > 0; }
    // Statements sent on this connection so far (benchmarks count an action's statements).
    qint64 statementCount() const { return m_statements; }

    // The clock every date-dependent operation reads; tests replace it.
    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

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
    QString lockFile(const QString &name) const;
    void takeConnectionLock();
    // tellServer: let go of it on a connection that stays open (it goes with the session otherwise).
    void dropConnectionLock(bool tellServer);
    // Takes name by statement (empty: by lock file) and records it in into; false when held elsewhere.
    bool takeLock(const QString &name, const QString &statement, QHash<QString, int> &into);

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    bool m_failed = false;
    bool m_wrote = false;      // the open transaction has sent a statement that changes data
    bool m_beginning = false;  // the BEGIN of a transaction is being sent
    bool m_commitLost = false; // the connection broke while the last COMMIT was sent
    bool m_everOpened = false;
    std::function<QDateTime()> m_clock;
    QString m_searchPath;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    QList<std::shared_ptr<QSqlQuery>> m_spent; // failed statements of their own, freed later
    qint64 m_statements = 0;
    int m_writeWaitMs = 15000;
    std::function<void(bool)> m_waitIndicator;
    bool m_inAction = false;
    bool m_lockWaitSpent = false;    // the server waited the whole wait for a statement of the action
    QElapsedTimer m_lockWaited;      // the running action's wait for a lock held elsewhere
    QHash<QString, int> m_heldLocks; // name -> lock file descriptor (SQLite) or 0
    QHash<QString, int> m_txLocks;   // taken for the open transaction only
    QString m_connectionKey;         // PostgreSQL: key of the connection lock held
    int m_usersFd = -1;              // SQLite: the lock file beside the database
    bool m_sole = false;
};

template <class F> auto TformDbMain::action(F &&f) -> decltype(f())
{
    if (inTransaction() || m_inAction)
        return f();
    struct Scope
    {
        TformDbMain &db;
        explicit Scope(TformDbMain &d) : db(d)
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
    explicit Transaction(TformDbMain &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    TformDbMain &m_db;
    bool m_done = false;
};

// Holds the database for maintenance that must work alone (see TformDbMain::takeSoleUse()) until it is
// released or the guard ends.
class SoleUse
{
public:
    explicit SoleUse(TformDbMain &db) : m_db(db), m_taken(db.takeSoleUse()) {}
    ~SoleUse() { release(); }
    SoleUse(const SoleUse &) = delete;
    SoleUse &operator=(const SoleUse &) = delete;
    bool taken() const { return m_taken; }
    void release()
    {
        if (m_taken)
            m_db.releaseSoleUse();
        m_taken = false;
    }

private:
    TformDbMain &m_db;
    bool m_taken;
};

// " in (?, ?, ...)" for a key list of that many values (at least one).
QString inList(qsizetype count);

// The conditions of a statistics search: part of a name (empty: everyone) and a half-open period of
// days, from first up to, not including, before.
struct NamedPeriod
{
    QString name;
    QDate first;
    QDate before;
};

// The value for "like ? escape '\'" that finds part anywhere in a text, its own %, _ and \ taken
// literally.
QString containsPattern(const QString &part);
// Appends "<joiner> lower(column) like ? escape '\'" with its value: the rows whose column holds part
// anywhere, in any case of Latin letters on both databases (SQLite's LIKE ignores the case, PostgreSQL's
// does not). Nothing when part is empty. column must be a code constant.
void appendContains(SqlStatement &st, const QString &column, const QString &part,
                    const QString &joiner = QStringLiteral("and"));

// Identifiers put into statement text must be code constants; this refuses anything else.
void requireIdentifier(const QString &name);
