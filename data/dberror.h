#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type for database failures: carries the database's own message, which the screens show.
class DbError : public std::exception
{
public:
    explicit DbError(QString message, QString statement = {}, bool uniqueViolation = false);
    const QString &message() const { return m_message; }
    const QString &statement() const { return m_statement; }
    // The statement broke a unique key or index (e.g. a card number another workstation just took).
    bool isUniqueViolation() const { return m_uniqueViolation; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_statement;
    QByteArray m_what;
    bool m_uniqueViolation = false;
};
