#include "udl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

QString ConnectionSettings::driverName() const
{
    return provider == PostgreSQL ? u"QPSQL"_s : u"QSQLITE"_s;
}

namespace {

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // UTF-16LE without a byte-order mark still shows its zero high bytes.
    if (bytes.size() >= 2 && bytes.at(1) == '\0' && bytes.at(0) != '\0')
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        throw UdlError(u"文件不是 UTF-8 或 UTF-16 编码"_s);
    return text;
}

// Splits "k=v;k2=\"v;2\"" into pairs. A value may be enclosed in double or single quotes, inside which
// the enclosing quote is doubled; an unquoted value loses its surrounding blanks.
QHash<QString, QString> splitPairs(const QString &line)
{
    QHash<QString, QString> pairs;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && (line[i] == u';' || line[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const int eq = line.indexOf(u'=', i);
        const int semi = line.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq))
            throw UdlError(u"连接串格式错误：“"_s + line.mid(i, semi < 0 ? -1 : semi - i).trimmed() +
                           u"”缺少“=”"_s);
        const QString key = line.mid(i, eq - i).trimmed().toLower();
        if (key.isEmpty())
            throw UdlError(u"连接串格式错误：缺少关键字"_s);
        i = eq + 1;
        while (i < n && line[i] == u' ')
            ++i;
        QString value;
        if (i < n && (line[i] == u'"' || line[i] == u'\'')) {
            const QChar quote = line[i++];
            for (;;) {
                if (i >= n)
                    throw UdlError(u"连接串格式错误：引号未闭合"_s);
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line[i++];
            }
            while (i < n && line[i] != u';') {
                if (!line[i].isSpace())
                    throw UdlError(u"连接串格式错误：引号后有多余字符"_s);
                ++i;
            }
        } else {
            const int end = semi < 0 ? n : semi;
            value = line.mid(i, end - i).trimmed();
            i = end;
        }
        pairs.insert(key, value);
    }
    return pairs;
}

// The form of a value that splitPairs() reads back as it is: plain when that is safe, else in double
// quotes with inner double quotes doubled, or in single quotes when it holds double quotes only.
QString quoted(const QString &value)
{
    // The file holds its connection string on one line.
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw UdlError(u"连接参数中不能有换行"_s);
    const bool hasDouble = value.contains(u'"');
    const bool hasSingle = value.contains(u'\'');
    if (!hasDouble && !hasSingle && !value.contains(u';') && value == value.trimmed())
        return value;
    if (hasDouble && !hasSingle)
        return u'\'' + value + u'\'';
    QString inner = value;
    inner.replace(u"\""_s, u"\"\""_s);
    return u'"' + inner + u'"';
}

} // namespace

QString absoluteFileName(const QString &name, const QString &baseDir)
{
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name);
    const QString base = baseDir.startsWith(u'/') ? baseDir : absoluteFileName(baseDir, QDir::currentPath());
    return QDir::cleanPath(base + u'/' + name);
}

QString sqliteFile(const QString &name, const QString &baseDir)
{
    if (name.isEmpty())
        throw UdlError(u"没有给出数据库文件"_s);
    if (name == u":memory:"_s)
        throw UdlError(u"“:memory:”是只在内存中、程序结束就消失的数据库，请给出数据库文件"_s);
    return absoluteFileName(name, baseDir);
}

ConnectionSettings parseUdl(const QByteArray &bytes, const QString &baseDir)
{
    const QString text = decode(bytes);
    QString initString;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.compare(u"[oledb]"_s, Qt::CaseInsensitive) == 0)
            continue;
        if (!initString.isEmpty())
            throw UdlError(u"文件格式错误：连接串只能有一行"_s);
        initString = line;
    }
    if (initString.isEmpty())
        throw UdlError(u"文件中没有连接串"_s);

    const QHash<QString, QString> pairs = splitPairs(initString);
    QString provider = pairs.value(u"provider"_s);
    if (provider.isEmpty())
        throw UdlError(u"连接串中没有 Provider"_s);
    // "SQLOLEDB.1": the version suffix does not change the provider.
    const QString base = provider.section(u'.', 0, 0).trimmed();
    static const QStringList sqlServer{u"sqloledb"_s, u"msoledbsql"_s, u"sqlncli11"_s, u"sqlncli10"_s,
                                       u"sqlncli"_s};
    if (sqlServer.contains(base.toLower()))
        throw UdlError(u"不支持 SQL Server 提供程序 "_s + provider +
                       u"，请使用 Provider=SQLite 或 Provider=PostgreSQL"_s);

    ConnectionSettings settings;
    // Unquoted values come trimmed; blanks inside quotes belong to the value.
    const QString source = pairs.value(u"data source"_s);
    if (base.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0) {
        if (source.isEmpty())
            throw UdlError(u"连接串中没有 Data Source（数据库文件）"_s);
        settings.provider = ConnectionSettings::SQLite;
        QString file = source;
        file.replace(u'\\', u'/');
        settings.file = sqliteFile(file, baseDir);
        return settings;
    }
    if (base.compare(u"PostgreSQL"_s, Qt::CaseInsensitive) == 0) {
        if (source.isEmpty())
            throw UdlError(u"连接串中没有 Data Source（服务器）"_s);
        settings.provider = ConnectionSettings::PostgreSQL;
        settings.host = source;
        const int colon = source.lastIndexOf(u':');
        if (colon > 0) {
            bool ok = false;
            const int port = source.mid(colon + 1).toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                throw UdlError(u"Data Source 中的端口无效："_s + source.mid(colon + 1));
            settings.host = source.left(colon);
            settings.port = port;
        }
        settings.database = pairs.value(u"initial catalog"_s);
        if (settings.database.isEmpty())
            throw UdlError(u"连接串中没有 Initial Catalog（数据库名）"_s);
        settings.user = pairs.value(u"user id"_s);
        settings.password = pairs.value(u"password"_s);
        return settings;
    }
    throw UdlError(u"未知的提供程序："_s + provider);
}

ConnectionSettings readUdl(const QString &path)
{
    QFile file(absoluteFileName(path, QDir::currentPath()));
    if (!file.exists())
        throw UdlError(u"文件不存在"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw UdlError(u"无法读取文件："_s + file.errorString());
    return parseUdl(file.readAll(), QFileInfo(file.fileName()).path());
}

QByteArray writeUdl(const ConnectionSettings &settings, const QString &baseDir)
{
    QString line;
    if (settings.provider == ConnectionSettings::SQLite) {
        QString file = QDir(baseDir).relativeFilePath(sqliteFile(settings.file, baseDir));
        // ":x.db" would be read back as a name of its own kind; "./:x.db" is the file beside the link.
        if (file.startsWith(u':'))
            file.prepend(u"./"_s);
        line = u"Provider=SQLite;Data Source="_s + quoted(file);
    } else {
        QString source = settings.host;
        // The port goes after the last colon, so a host that holds colons itself needs it written.
        if (settings.port != 5432 || source.contains(u':'))
            source += u":"_s + QString::number(settings.port);
        line = u"Provider=PostgreSQL;Data Source="_s + quoted(source) + u";Initial Catalog="_s +
               quoted(settings.database) + u";User ID="_s + quoted(settings.user) + u";Password="_s +
               quoted(settings.password);
    }
    const QString text =
        u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"_s + line + u"\r\n"_s;
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

void saveUdl(const ConnectionSettings &settings, const QString &path)
{
    const QString absolute = absoluteFileName(path, QDir::currentPath());
    const QByteArray bytes = writeUdl(settings, QFileInfo(absolute).path());
    QSaveFile file(absolute);
    if (!file.open(QIODevice::WriteOnly))
        throw UdlError(u"无法写入 "_s + path + u"："_s + file.errorString());
    // It holds the database password: readable by its owner only, before a byte of it is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw UdlError(u"无法设置 "_s + path + u" 的权限："_s + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw UdlError(u"无法写入 "_s + path + u"："_s + file.errorString());
}

ConnectionSettings parseConninfo(const QString &text)
{
    ConnectionSettings s;
    s.provider = ConnectionSettings::PostgreSQL;
    s.host = u"localhost"_s;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed();
        const QString value = part.section(u'=', 1);
        if (key == u"host"_s || key == u"hostaddr"_s) {
            s.host = value;
        } else if (key == u"port"_s) {
            bool ok = false;
            s.port = value.toInt(&ok);
            if (!ok)
                throw UdlError(u"端口无效："_s + value);
        } else if (key == u"dbname"_s) {
            s.database = value;
        } else if (key == u"user"_s) {
            s.user = value;
        } else if (key == u"password"_s) {
            s.password = value;
        } else {
            throw UdlError(u"未知的连接参数："_s + key);
        }
    }
    if (s.database.isEmpty())
        throw UdlError(u"缺少 dbname"_s);
    return s;
}
