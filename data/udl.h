#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Where the database is, as read from the data-link file conon.udl in the working folder.
struct ConnectionSettings
{
    enum Provider { SQLite, PostgreSQL };
    Provider provider = SQLite;
    QString file; // SQLite: absolute path of the database file
    QString host; // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password;

    QString driverName() const;
};

// A data-link file that cannot be used; reason() says why, in the operator's language.
class UdlError : public std::exception
{
public:
    explicit UdlError(QString reason) : m_reason(std::move(reason)), m_what(m_reason.toUtf8()) {}
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_reason;
    QByteArray m_what;
};

// The absolute, clean path of the file name names, a relative name taken from baseDir; a name beginning
// with ":" is a file like any other (QFileInfo and QDir would take it for one of Qt's resources).
QString absoluteFileName(const QString &name, const QString &baseDir);
// The absolute path of the SQLite database file name names, as absoluteFileName(). Throws UdlError for an
// empty name and for ":memory:", SQLite's database that is gone when it closes: the school's data must
// outlive the program.
QString sqliteFile(const QString &name, const QString &baseDir);

// Parses the bytes of a data-link file (UTF-16LE with BOM, or UTF-8). Relative SQLite file names are
// taken relative to baseDir. Throws UdlError.
ConnectionSettings parseUdl(const QByteArray &bytes, const QString &baseDir);
// Reads and parses the file at path. Throws UdlError (also when the file is missing or unreadable).
ConnectionSettings readUdl(const QString &path);
// PostgreSQL connection text "host=... port=... dbname=... user=... password=..." as settings.
// Throws UdlError on a part it does not know.
ConnectionSettings parseConninfo(const QString &text);
// The file content for the given settings, as UTF-16LE with BOM like the system's own tools write it.
// Values are quoted as OLE DB quotes them, so parseUdl() reads back every value as it was. Throws
// UdlError for a value with a line break, which the one-line format cannot hold.
QByteArray writeUdl(const ConnectionSettings &settings, const QString &baseDir);
// Writes the file at path (replacing it whole), readable and writable by its owner only. Throws UdlError.
void saveUdl(const ConnectionSettings &settings, const QString &path);
