#include "data/udl.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

class TestUdl : public QObject
{
    Q_OBJECT
private:
    static QByteArray utf16(const QString &text)
    {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
    }
    // A PostgreSQL data link with its two required values.
    static ConnectionSettings postgres()
    {
        ConnectionSettings s;
        s.provider = ConnectionSettings::PostgreSQL;
        s.host = u"db"_s;
        s.database = u"Orvane"_s;
        return s;
    }
    static QString oledb(const QString &line)
    {
        return u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"_s + line + u"\r\n"_s;
    }

private Q_SLOTS:
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = oledb(u"Provider=SQLite;Data Source=学校.db"_s);
        QTest::newRow("utf16le-bom") << utf16(text);
        QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("utf8") << text.toUtf8();
        QStringEncoder enc(QStringEncoder::Utf16LE);
        QTest::newRow("utf16le-no-bom") << QByteArray(enc(text));
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const ConnectionSettings s = parseUdl(bytes, u"/srv/school"_s);
        QCOMPARE(s.provider, ConnectionSettings::SQLite);
        QCOMPARE(s.file, u"/srv/school/学校.db"_s);
        QCOMPARE(s.driverName(), u"QSQLITE"_s);
    }

    void providers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("sqlite relative, backslashes")
            << u"Provider=SQLite;Data Source=data\\Orvane.db"_s << int(ConnectionSettings::SQLite)
            << u"/srv/school/data/Orvane.db"_s << QString() << 5432 << QString() << QString() << QString();
        QTest::newRow("sqlite absolute") << u"provider=sqlite; data source = /var/lib/orvane/Orvane.db"_s
                                         << int(ConnectionSettings::SQLite) << u"/var/lib/orvane/Orvane.db"_s
                                         << QString() << 5432 << QString() << QString() << QString();
        QTest::newRow("postgres default port")
            << u"Provider=PostgreSQL;Data Source=db.school.lan;Initial Catalog=Orvane;User ID=desk;Password=s3"_s
            << int(ConnectionSettings::PostgreSQL) << QString() << u"db.school.lan"_s << 5432 << u"Orvane"_s
            << u"desk"_s << u"s3"_s;
        QTest::newRow("postgres host:port, quoted password")
            << u"Provider=PostgreSQL.1;Password=\"a;b'c\";User ID=desk;Initial Catalog=Orvane;Data Source=10.0.0.5:5433"_s
            << int(ConnectionSettings::PostgreSQL) << QString() << u"10.0.0.5"_s << 5433 << u"Orvane"_s
            << u"desk"_s << u"a;b'c"_s;
    }
    void providers()
    {
        QFETCH(QString, line);
        QFETCH(int, provider);
        const ConnectionSettings s = parseUdl(oledb(line).toUtf8(), u"/srv/school"_s);
        QCOMPARE(int(s.provider), provider);
        if (s.provider == ConnectionSettings::SQLite) {
            QFETCH(QString, file);
            QCOMPARE(s.file, file);
        } else {
            QFETCH(QString, host);
            QFETCH(int, port);
            QFETCH(QString, database);
            QFETCH(QString, user);
            QFETCH(QString, password);
            QCOMPARE(s.host, host);
            QCOMPARE(s.port, port);
            QCOMPARE(s.database, database);
            QCOMPARE(s.user, user);
            QCOMPARE(s.password, password);
            QCOMPARE(s.driverName(), u"QPSQL"_s);
        }
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reasonHas");
        auto u8 = [](const QString &s) { return s.toUtf8(); };
        QTest::newRow("sql server")
            << utf16(oledb(
                   u"Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=sa;Initial Catalog=Orvane;Data Source=."_s))
            << u"SQL Server"_s;
        QTest::newRow("msoledbsql") << u8(oledb(u"Provider=MSOLEDBSQL;Data Source=."_s)) << u"SQL Server"_s;
        QTest::newRow("sqlncli11") << u8(oledb(u"Provider=SQLNCLI11.1;Data Source=."_s)) << u"SQL Server"_s;
        QTest::newRow("unknown provider")
            << u8(oledb(u"Provider=Jet.OLEDB;Data Source=a.mdb"_s)) << u"Jet.OLEDB"_s;
        QTest::newRow("no provider") << u8(oledb(u"Data Source=a.db"_s)) << u"Provider"_s;
        QTest::newRow("empty") << QByteArray() << u"没有连接串"_s;
        QTest::newRow("only header") << u8(u"[oledb]\r\n; comment\r\n"_s) << u"没有连接串"_s;
        QTest::newRow("pair without =") << u8(oledb(u"Provider=SQLite;Data Source"_s)) << u"="_s;
        QTest::newRow("two lines") << u8(oledb(u"Provider=SQLite;Data Source=a.db\r\nProvider=SQLite"_s))
                                   << u"一行"_s;
        QTest::newRow("open quote") << u8(oledb(u"Provider=SQLite;Data Source=\"a.db"_s)) << u"引号"_s;
        QTest::newRow("sqlite without file") << u8(oledb(u"Provider=SQLite"_s)) << u"Data Source"_s;
        QTest::newRow("postgres without catalog")
            << u8(oledb(u"Provider=PostgreSQL;Data Source=db"_s)) << u"Initial Catalog"_s;
        QTest::newRow("postgres bad port")
            << u8(oledb(u"Provider=PostgreSQL;Data Source=db:x;Initial Catalog=O"_s)) << u"端口"_s;
        QTest::newRow("not utf8") << QByteArray("Provider=SQLite;Data Source=\xff\xfe\xfd.db") << u"编码"_s;
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reasonHas);
        try {
            parseUdl(bytes, u"/srv"_s);
            QFAIL("accepted a bad file");
        } catch (const UdlError &e) {
            QVERIFY2(e.reason().contains(reasonHas), qPrintable(e.reason()));
        }
    }

    void missingFile()
    {
        QTemporaryDir dir;
        try {
            readUdl(dir.filePath(u"conon.udl"_s));
            QFAIL("missing file accepted");
        } catch (const UdlError &e) {
            QCOMPARE(e.reason(), u"文件不存在"_s);
        }
    }

    void writeThenRead_data()
    {
        QTest::addColumn<int>("provider");
        QTest::newRow("sqlite") << int(ConnectionSettings::SQLite);
        QTest::newRow("postgres") << int(ConnectionSettings::PostgreSQL);
    }
    void writeThenRead()
    {
        QFETCH(int, provider);
        QTemporaryDir dir;
        ConnectionSettings s;
        s.provider = ConnectionSettings::Provider(provider);
        s.file = dir.filePath(u"Orvane.db"_s);
        s.host = u"db"_s;
        s.port = 6543;
        s.database = u"Orvane"_s;
        s.user = u"desk"_s;
        s.password = u"p;w"_s;
        const QByteArray bytes = writeUdl(s, dir.path());
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QFile f(dir.filePath(u"conon.udl"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ConnectionSettings back = readUdl(f.fileName());
        QCOMPARE(back.provider, s.provider);
        if (s.provider == ConnectionSettings::SQLite) {
            QCOMPARE(back.file, s.file);
        } else {
            QCOMPARE(back.host, s.host);
            QCOMPARE(back.port, s.port);
            QCOMPARE(back.database, s.database);
            QCOMPARE(back.password, s.password);
        }
    }

    // Values an operator or a password generator may well produce; each must read back as it was.
    void awkwardValuesReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("single quotes around") << u"'pw'"_s;
        QTest::newRow("double quotes around") << u"\"pw\""_s;
        QTest::newRow("leading double quote") << u"\"pw"_s;
        QTest::newRow("leading single quote") << u"'pw"_s;
        QTest::newRow("double quote and semicolon") << u"a\"b;c"_s;
        QTest::newRow("both quotes") << u"a'b\"c"_s;
        QTest::newRow("both quotes, doubled") << u"''\"\"'"_s;
        QTest::newRow("semicolon") << u"p;w"_s;
        QTest::newRow("equals signs") << u"=a=b=="_s;
        QTest::newRow("leading and trailing blanks") << u"  pw "_s;
        QTest::newRow("tab and ideographic space") << u"\tpw\u3000"_s;
        QTest::newRow("only blanks") << u"   "_s;
        QTest::newRow("chinese") << u"密码;“学校”"_s;
        QTest::newRow("empty") << QString();
    }
    void awkwardValuesReadBack()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"conon.udl"_s);

        ConnectionSettings pg = postgres();
        // A catalogue name may not be empty; the prefix keeps the awkward part.
        pg.database = u"库"_s + value;
        pg.user = value;
        pg.password = value;
        saveUdl(pg, path);
        const ConnectionSettings pgBack = readUdl(path);
        QCOMPARE(pgBack.database, pg.database);
        QCOMPARE(pgBack.user, value);
        QCOMPARE(pgBack.password, value);

        ConnectionSettings lite;
        lite.file = dir.filePath(u"库"_s + value);
        saveUdl(lite, path);
        QCOMPARE(readUdl(path).file, lite.file);
    }

    // SQLite file names beginning with ":" are files like any other: each is written so that it reads
    // back as the same file, from a link in the file's folder or in another one, and a hand-written
    // link names the file beside it. The in-memory database is no file: refused when written and read.
    void colonNamesReadBack_data()
    {
        QTest::addColumn<QString>("file");    // under the temporary folder
        QTest::addColumn<QString>("linkDir"); // the link's folder, under the temporary folder
        QTest::addColumn<QString>("written"); // the Data Source written
        QTest::newRow("beside the link") << u"a/:x.db"_s << u"a"_s << u"./:x.db"_s;
        QTest::newRow("below the link") << u"a/b/:x.db"_s << u"a"_s << u"b/:x.db"_s;
        QTest::newRow("above the link") << u"a/:x.db"_s << u"a/b/c"_s << u"../../:x.db"_s;
        QTest::newRow("colon folder") << u"a/:b/x.db"_s << u"a"_s << u"./:b/x.db"_s;
        QTest::newRow("named like memory") << u"a/:memory:"_s << u"a"_s << u"./:memory:"_s;
    }
    void colonNamesReadBack()
    {
        QFETCH(QString, file);
        QFETCH(QString, linkDir);
        QFETCH(QString, written);
        QTemporaryDir dir;
        ConnectionSettings s;
        s.file = dir.path() + u'/' + file;
        const QString base = dir.path() + u'/' + linkDir;
        const QByteArray bytes = writeUdl(s, base);
        QCOMPARE(bytes, utf16(oledb(u"Provider=SQLite;Data Source="_s + written)));
        QCOMPARE(parseUdl(bytes, base).file, s.file);
        QCOMPARE(sqliteFile(file, dir.path()), s.file);
    }

    void colonNameByHand()
    {
        const ConnectionSettings s =
            parseUdl(oledb(u"Provider=SQLite;Data Source=:x.db"_s).toUtf8(), u"/srv/school"_s);
        QCOMPARE(s.file, u"/srv/school/:x.db"_s);
    }

    void inMemoryRefused()
    {
        ConnectionSettings s;
        s.file = u":memory:"_s;
        const QList<std::function<void()>> uses{
            [&] { writeUdl(s, u"/srv"_s); },
            [] { parseUdl(oledb(u"Provider=SQLite;Data Source=:memory:"_s).toUtf8(), u"/srv"_s); },
            [] { sqliteFile(u":memory:"_s, u"/srv"_s); }};
        for (const auto &use : uses) {
            try {
                use();
                QFAIL("an in-memory database was taken for a file");
            } catch (const UdlError &e) {
                QVERIFY2(e.reason().contains(u":memory:"_s), qPrintable(e.reason()));
            }
        }
    }

    void hostWithColonsKeepsItsPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("default port") << 5432;
        QTest::newRow("other port") << 6543;
    }
    void hostWithColonsKeepsItsPort()
    {
        QFETCH(int, port);
        ConnectionSettings s = postgres();
        s.host = u"fd00::5"_s;
        s.port = port;
        const ConnectionSettings back = parseUdl(writeUdl(s, u"/srv"_s), u"/srv"_s);
        QCOMPARE(back.host, s.host);
        QCOMPARE(back.port, port);
    }

    void lineBreakInValueRefused()
    {
        ConnectionSettings s = postgres();
        s.password = u"p\nw"_s;
        try {
            writeUdl(s, u"/srv"_s);
            QFAIL("wrote a value the one-line format cannot hold");
        } catch (const UdlError &e) {
            QVERIFY2(e.reason().contains(u"换行"_s), qPrintable(e.reason()));
            QVERIFY(!e.reason().contains(s.password));
        }
    }

    // The file holds the database password.
    void savedForOwnerOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("over a world-readable file") << true;
    }
    void savedForOwnerOnly()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"conon.udl"_s);
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        ConnectionSettings s = postgres();
        s.password = u"secret"_s;
        saveUdl(s, path);
        const QFileDevice::Permissions all =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(path) & all, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readUdl(path).password, s.password);
    }
};

QTEST_APPLESS_MAIN(TestUdl)
#include "tst_udl.moc"
