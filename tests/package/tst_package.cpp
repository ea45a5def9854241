#include "data/schemaupgrade.h"
#include "data/tformdbmain.h"
#include "tests/fixtures/testdb.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end, in the environment the test was given.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every object of an SQLite database as created: type, name and the statement that made it.
QStringList sqliteObjects(TformDbMain &db)
{
    QStringList objects;
    for (const QSqlRecord &r : db.rows(u"select type, name, sql from sqlite_master order by type, name"_s))
        objects << r.value(0).toString() + u' ' + r.value(1).toString() + u' ' + r.value(2).toString();
    return objects;
}

} // namespace

// The Debian package that scripts/package makes, unpacked into a temporary root as dpkg would install it.
class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_deb;

    QString installed(const QString &path) const { return m_root.filePath(path); }

private Q_SLOTS:
    void initTestCase()
    {
        const QDir dir(qEnvironmentVariable("ORVANE_PACKAGE_DIR"));
        const QStringList debs = dir.entryList({u"*.deb"_s}, QDir::Files);
        QVERIFY2(debs.size() == 1, qPrintable(u"one package expected in "_s + dir.path()));
        m_deb = dir.filePath(debs.first());
        QVERIFY(m_root.isValid());
        const Run unpacked = run(u"dpkg"_s, {u"-x"_s, m_deb, m_root.path()});
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.err));
    }

    // The executables in /usr/bin; the shipped files under /usr/share/orvane, where the program looks
    // for them when they are not beside it, as they are in the sources; the icon the menu shows.
    void files_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source"); // empty for an executable

        QTest::newRow("orvane") << u"usr/bin/orvane"_s << QString();
        QTest::newRow("orvane-admin") << u"usr/bin/orvane-admin"_s << QString();
        QTest::newRow("wu.jpg") << u"usr/share/orvane/wu.jpg"_s << u"assets/wu.jpg"_s;
        QTest::newRow("icon") << u"usr/share/icons/hicolor/scalable/apps/orvane.svg"_s
                              << u"assets/orvane.svg"_s;
        const QDir report(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
        const QStringList templates = report.entryList(QDir::Files);
        QVERIFY(templates.contains(u"Payment.rmf"_s));
        for (const QString &name : templates)
            QTest::newRow(qPrintable(u"report/"_s + name))
                << u"usr/share/orvane/report/"_s + name << u"report/"_s + name;
    }
    void files()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        if (source.isEmpty()) {
            QVERIFY(file.isExecutable());
            return;
        }
        const QByteArray expected = readAll(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u'/' + source);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(file.filePath()), expected);
    }

    // The menu entry: the program's Chinese name, starting orvane from the PATH with the installed icon.
    void desktopEntry()
    {
        const QString text =
            QString::fromUtf8(readAll(installed(u"usr/share/applications/orvane.desktop"_s)));
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), u"[Desktop Entry]"_s);
        QHash<QString, QString> keys;
        for (const QString &line : lines.mid(1)) {
            QVERIFY2(!line.startsWith(u'['), "one group");
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        QCOMPARE(keys.value(u"Type"_s), u"Application"_s);
        QCOMPARE(keys.value(u"Name"_s), u"岚溪艺术学校管理系统"_s);
        QCOMPARE(keys.value(u"Exec"_s), u"orvane"_s);
        QVERIFY(QFileInfo(installed(u"usr/bin/"_s + keys.value(u"Exec"_s))).isExecutable());
        QVERIFY(QFileInfo::exists(
            installed(u"usr/share/icons/hicolor/scalable/apps/"_s + keys.value(u"Icon"_s) + u".svg"_s)));
    }

    // Every library the executables link comes from a package the package depends on, and so do the
    // SQL drivers the program loads at run time.
    void dependencies()
    {
        const Run fields = run(u"dpkg-deb"_s, {u"-f"_s, m_deb, u"Depends"_s});
        QCOMPARE(fields.exitCode, 0);
        QSet<QString> depends;
        for (const QString &part : fields.out.split(QRegularExpression(u"[,|]"_s)))
            depends << part.section(u'(', 0, 0).trimmed();

        QStringList files{u"*/qt6/plugins/sqldrivers/libqsqlite.so"_s,
                          u"*/qt6/plugins/sqldrivers/libqsqlpsql.so"_s};
        for (const QString &program : {u"orvane"_s, u"orvane-admin"_s}) {
            const Run dump = run(u"objdump"_s, {u"-p"_s, installed(u"usr/bin/"_s + program)});
            QCOMPARE(dump.exitCode, 0);
            for (const QString &line : dump.out.split(u'\n')) {
                const QStringList words = line.simplified().split(u' ');
                if (words.size() == 2 && words.first() == u"NEEDED"_s)
                    files << u"*/"_s + words.last();
            }
        }
        QVERIFY(files.contains(u"*/libQt6Charts.so.6"_s));
        // One look-up for all of them: each line "package[, package...]: /path".
        const Run owners = run(u"dpkg"_s, QStringList{u"-S"_s} + files);
        QVERIFY2(owners.exitCode == 0, qPrintable(owners.err));
        for (const QString &file : files) {
            QStringList packages;
            for (const QString &line : owners.out.split(u'\n', Qt::SkipEmptyParts)) {
                if (!line.endsWith(file.mid(1)))
                    continue;
                for (const QString &package : line.section(u": "_s, 0, 0).split(u", "_s))
                    packages << package.section(u':', 0, 0);
            }
            QVERIFY2(!packages.isEmpty(), qPrintable(file + u" belongs to no package"_s));
            const bool covered = std::any_of(packages.cbegin(), packages.cend(),
                                             [&](const QString &p) { return depends.contains(p); });
            QVERIFY2(covered, qPrintable(file + u" is in "_s + packages.join(u", "_s) +
                                         u", not depended on: "_s + fields.out.trimmed()));
        }
    }

    // The installed orvane-admin, linking the system's Qt, makes a database with the schema the build makes.
    void adminCreatesDatabase()
    {
        QTemporaryDir work;
        const QString file = work.filePath(u"Orvane.db"_s);
        const Run created = run(installed(u"usr/bin/orvane-admin"_s), {u"create"_s, u"--sqlite"_s, file});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));

        ConnectionSettings settings;
        settings.file = file;
        TformDbMain db(settings);
        db.open();
        QCOMPARE(db.schemaVersion(), SchemaUpgrade::Current);
        TestDb fresh(u"sqlite"_s);
        const QStringList expected = sqliteObjects(fresh.db());
        QVERIFY(expected.size() > 10);
        QCOMPARE(sqliteObjects(db), expected);
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
