#pragma once

#include "data/dberror.h"
#include "data/dialect.h"
#include "data/money.h"
#include "data/udl.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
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

    // Creates every table, index and the reserved rows of a fresh database, in one transaction.
    void createSchema();

    // Fills IniRecord from table ini.
    void LoadIniRecord();
    TIniRecord readIniRecord();

    // Next record number of today for table.keyColumn: "YYYYMMDD" and a serial of at least three digits.
    // Must be called inside a Transaction that then writes the row, so that no other workstation can
    // draw the same number before the row is stored.
    QString NewRecordNO(const QString &table, const QString &keyColumn);
    // Inside a write transaction: other workstations serialising on the same name wait until this
    // transaction ends, so a check-then-write (a free number, an unused name) cannot interleave.
    void serialise(const QString &name);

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
    // QDate, QDateTime, Money and bool values are bound in their canonical database forms.
    int exec(const QString &sql, const QVariantList &params = {});
    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    QList<QSqlRecord> rows(const QString &sql, const QVariantList &params = {});

    bool inTransaction() const { return m_depth > 0; }

    // The clock every date-dependent operation reads; tests replace it.
    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();
    QSqlQuery run(const QString &sql, const QVariantList &params, bool forwardOnly);
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql) const;

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    bool m_failed = false;
    std::function<QDateTime()> m_clock;
};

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

// Identifiers put into statement text must be code constants; this refuses anything else.
void requireIdentifier(const QString &name);
