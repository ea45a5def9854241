#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type for database failures: carries the database's own message, which the screens show.
class DbError : public std::exception
{
public:
    enum class Kind {
        Other,
        // A unique key or index refused the row (e.g. a card number another workstation just took).
        UniqueViolation,
        // Deadlock or serialization failure: the whole action may be run again.
        Conflict,
        // The connection to the server broke; the server rolled back what was not committed.
        ConnectionLost,
        // Another workstation holds the lock (SQLite's write lock, a row or table on PostgreSQL) longer
        // than a write waits.
        Busy,
        // A read ran longer than reads may run.
        TimedOut,
    };

    explicit DbError(QString message, QString statement = {}, Kind kind = Kind::Other);
    const QString &message() const { return m_message; }
    const QString &statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_statement;
    QByteArray m_what;
    Kind m_kind = Kind::Other;
};
