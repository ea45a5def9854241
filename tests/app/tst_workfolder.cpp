#include "app/login.h"
#include "app/workfolder.h"
#include "data/schemaupgrade.h"
#include "data/tformdbmain.h"
#include "data/udl.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Each case has a home folder and a data folder of its own, through HOME and XDG_DATA_HOME, and starts
// the program from one of its folders.
class TestWorkFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_started;

    QString home() const { return m_root->filePath(u"home"_s); }
    static QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // The database that conon.udl in folder names, opened.
    static std::unique_ptr<TformDbMain> openUdl(const QString &folder)
    {
        auto db = std::make_unique<TformDbMain>(readUdl(QDir(folder).filePath(u"conon.udl"_s)));
        db->open();
        return db;
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir(m_root->path()).mkpath(u"home"_s));
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_DATA_HOME", m_root->filePath(u"data"_s).toUtf8());
        QVERIFY(dataFolder().startsWith(m_root->filePath(u"data"_s)));
        m_started = QDir::currentPath();
    }
    void cleanup() { QDir::setCurrent(m_started); }

    // Started from a folder of its own (scripts/run's work/, a school's folder) the program works there
    // and touches nothing else; started from the menu (the home folder, or a folder it cannot write) it
    // works in the data folder, made with a database one logs into as admin. A home folder that holds
    // conon.udl is the working folder as before.
    void whereItWorks_data()
    {
        QTest::addColumn<QString>("start"); // under the home folder; "." is the home folder itself
        QTest::addColumn<bool>("udl");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("inDataFolder");

        QTest::newRow("own folder") << u"work"_s << false << false << false;
        QTest::newRow("own folder with conon.udl") << u"work"_s << true << false << false;
        QTest::newRow("home folder") << u"."_s << false << false << true;
        QTest::newRow("home folder with conon.udl") << u"."_s << true << false << false;
        QTest::newRow("folder it cannot write") << u"locked"_s << false << true << true;
    }
    void whereItWorks()
    {
        QFETCH(QString, start);
        QFETCH(bool, udl);
        QFETCH(bool, readOnly);
        QFETCH(bool, inDataFolder);
        const QString folder = QDir::cleanPath(QDir(home()).filePath(start));
        QVERIFY(QDir().mkpath(folder));
        if (udl) {
            ConnectionSettings s;
            s.file = QDir(folder).filePath(u"Orvane.db"_s);
            saveUdl(s, QDir(folder).filePath(u"conon.udl"_s));
        }
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (readOnly) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (QFileInfo(folder).isWritable())
                QSKIP("the folder stays writable for this user (root)");
        }
        QVERIFY(QDir::setCurrent(folder));

        const Outcome entered = WorkFolder::enter();
        QVERIFY2(entered.done, qPrintable(entered.refusal));
        QCOMPARE(QDir::currentPath(), inDataFolder ? dataFolder() : folder);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (!inDataFolder) {
            QVERIFY(!QFileInfo::exists(dataFolder()));
            return;
        }
        const auto db = openUdl(QDir::currentPath());
        QCOMPARE(db->settings().file, QDir(dataFolder()).filePath(u"Orvane.db"_s));
        QCOMPARE(db->schemaVersion(), SchemaUpgrade::Current);
        QVERIFY(Login::check(*db, u"admin"_s, u"1"_s));
    }

    // Later starts from the menu find the data as they left it; a database whose conon.udl was lost
    // is named again, not replaced.
    void laterStartsKeepTheData()
    {
        QVERIFY(QDir::setCurrent(home()));
        QVERIFY(WorkFolder::enter().done);
        openUdl(dataFolder())->exec(u"update ini set UnitName = ?"_s, {u"岚溪艺术学校"_s});

        for (const bool loseUdl : {false, true}) {
            if (loseUdl)
                QVERIFY(QFile::remove(QDir(dataFolder()).filePath(u"conon.udl"_s)));
            QVERIFY(QDir::setCurrent(home()));
            const Outcome entered = WorkFolder::enter();
            QVERIFY2(entered.done, qPrintable(entered.refusal));
            QCOMPARE(QDir::currentPath(), dataFolder());
            QCOMPARE(openUdl(dataFolder())->scalar(u"select UnitName from ini"_s).toString(),
                     u"岚溪艺术学校"_s);
        }
    }

    // A data folder that cannot be made is reported with its path; the program stays where it was
    // started, where the missing conon.udl is reported next.
    void dataFolderCannotBeMade()
    {
        QFile blocker(m_root->filePath(u"data"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the data folder's parent should be
        blocker.close();
        QVERIFY(QDir::setCurrent(home()));
        const Outcome entered = WorkFolder::enter();
        QVERIFY(!entered.done);
        QCOMPARE(entered.icon, Outcome::Icon::Error);
        QVERIFY2(entered.refusal.contains(QDir::toNativeSeparators(dataFolder())),
                 qPrintable(entered.refusal));
        QCOMPARE(QDir::currentPath(), home());
    }
};

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_workfolder.moc"
