#pragma once

#include "data/connection.h"
#include "data/conversions.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "data/locks.h"
#include "data/money.h"
#include "data/rowset.h"
#include "data/statement.h"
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

// The data module as screens and operations reach it: the process's one connection (cntMain), which runs
// every statement with bound values, with its locks, the schema and its version, record numbers, the
// settings row and the clock.
class TformDbMain : public QObject, public Connection
{
    Q_OBJECT
public:
    // Does not connect yet; open() does.
    explicit TformDbMain(const ConnectionSettings &settings, QObject *parent = nullptr);
    ~TformDbMain() override;

    // The module of the running program (the first one created and still alive), as screens reach it.
    static TformDbMain *instance();

    // Maintenance that replaces or wipes the data works alone (see Locks::takeSoleUse()).
    bool takeSoleUse() { return m_locks.takeSoleUse(); }
    void releaseSoleUse() { m_locks.releaseSoleUse(); }
    static inline const QString &MaintenanceRunning = Locks::MaintenanceRunning;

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
    void serialise(const QString &name) { m_locks.serialise(name); }

    // Locks of the work a workstation is doing (the bill a till has open), held by this connection
    // until released or until the program ends or crashes; another connection sees them held.
    bool holdLock(const QString &name)
    {
        return m_locks.holdLock(name);
    } // false: another connection holds it
    void releaseLock(const QString &name) { m_locks.releaseLock(name); }
    // Inside a write transaction: takes name until the transaction ends, unless a connection (this one
    // included) holds it. False: someone is working on it.
    bool tryLockForTransaction(const QString &name) { return m_locks.tryLockForTransaction(name); }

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

    // The clock every date-dependent operation reads; tests replace it.
    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    Locks m_locks;
    std::function<QDateTime()> m_clock;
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
