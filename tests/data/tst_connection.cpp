#include "data/schemaupgrade.h"
#include "data/tformdbmain.h"
#include "tests/fixtures/testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The data module under faults: conflicts with other workstations, a broken server connection, a
// write lock held elsewhere, texts no database can store, and databases of other schema versions.
class TestConnection : public QObject
{
    Q_OBJECT
private:
    static int operators(TformDbMain &db) { return db.scalar(u"select count(*) from BOperator"_s).toInt(); }
    static void addOperator(TformDbMain &db, const QString &name)
    {
        db.exec(u"insert into BOperator (BOPName, BOPPass) values (?, '1')"_s, {name});
    }

private Q_SLOTS:
    // An action that met a deadlock runs again as a whole; one that keeps meeting it is refused with a
    // message the operator understands, and nothing of it stays.
    void conflictRunsTheActionAgain_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("conflicts");
        for (const QString &b : TestDb::backends()) {
            QTest::addRow("%s once", qPrintable(b)) << b << 1;
            QTest::addRow("%s always", qPrintable(b)) << b << TformDbMain::ActionAttempts;
        }
    }
    void conflictRunsTheActionAgain()
    {
        QFETCH(QString, backend);
        QFETCH(int, conflicts);
        TestDb t(backend);
        TformDbMain &db = t.db();
        int runs = 0;
        auto once = [&] {
            Transaction tx(db);
            addOperator(db, u"操作员%1"_s.arg(++runs));
            if (runs <= conflicts)
                throw DbError(u"deadlock detected"_s, {}, DbError::Kind::Conflict);
            tx.commit();
            return runs;
        };
        if (conflicts < TformDbMain::ActionAttempts) {
            QCOMPARE(db.action(once), conflicts + 1);
            QCOMPARE(operators(db), 2); // admin and the one run that committed
            return;
        }
        try {
            db.action(once);
            QFAIL("an action that always conflicts was reported done");
        } catch (const DbError &e) {
            QVERIFY2(!e.message().contains(u"deadlock"_s), qPrintable(e.message()));
            QVERIFY(e.message().contains(u"没有保存"_s));
        }
        QCOMPARE(runs, TformDbMain::ActionAttempts);
        QCOMPARE(operators(db), 1);
    }

    // NUL and lone surrogates are refused before anything reaches the database, without echoing the text.
    void unstorableTextRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("text");
        for (const QString &b : TestDb::backends()) {
            QTest::addRow("%s nul", qPrintable(b)) << b << u"密码\0secret"_s;
            QTest::addRow("%s high surrogate", qPrintable(b)) << b << (u"a"_s + QChar(0xD83D) + u"b"_s);
            QTest::addRow("%s low surrogate", qPrintable(b)) << b << (QString(QChar(0xDE00)) + u"x"_s);
        }
    }
    void unstorableTextRefused()
    {
        QFETCH(QString, backend);
        QFETCH(QString, text);
        TestDb t(backend);
        TformDbMain &db = t.db();
        try {
            addOperator(db, text);
            QFAIL("the text was stored");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains(u"无法保存"_s));
            QVERIFY(!e.message().contains(u"secret"_s));
        }
        QCOMPARE(operators(db), 1);
        // The connection is still usable, and a whole emoji is an ordinary text.
        addOperator(db, u"画家😀"_s);
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPName"_s, u"BOPName"_s, u"画家😀"_s), u"画家😀"_s);
    }

    // Another program holds the SQLite write lock: the write waits (and says so), then is refused with a
    // clear message; once the lock is gone the same action goes through.
    void sqliteWriteLockHeldElsewhere()
    {
        TestDb t(u"sqlite"_s);
        TformDbMain &db = t.db();
        auto other = t.connectAgain();
        QList<bool> shown;
        db.setWaitIndicator([&](bool waiting) { shown << waiting; });
        db.setWriteWait(300);
        {
            Transaction held(*other);
            addOperator(*other, u"另一台"_s);
            try {
                Transaction tx(db);
                addOperator(db, u"这一台"_s);
                tx.commit();
                QFAIL("wrote past another program's write lock");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
                QVERIFY2(e.message().contains(u"另一个工作站正在写入数据"_s), qPrintable(e.message()));
            }
            QCOMPARE(shown, (QList<bool>{true, false}));
            held.commit();
        }
        Transaction tx(db);
        addOperator(db, u"这一台"_s);
        tx.commit();
        QCOMPARE(operators(db), 3);
    }

    // The server dropped this workstation's connection (a restart, a network cut): the next read and
    // the next action reconnect and succeed; the till's bill lock is taken back.
    void reconnectsAfterTheServerDroppedUs()
    {
        if (!TestDb::backends().contains(u"postgres"_s))
            QSKIP("no PostgreSQL server named");
        TestDb t(u"postgres"_s);
        TformDbMain &db = t.db();
        auto admin = t.connectAgain();
        auto dropUs = [&] {
            const qint64 pid = db.scalar(u"select pg_backend_pid()"_s).toLongLong();
            admin->scalar(u"select pg_terminate_backend(?)"_s, {pid});
            // Wait until the server has let go of the session.
            for (int i = 0;
                 i < 200 &&
                 admin->scalar(u"select count(*) from pg_stat_activity where pid = ?"_s, {pid}).toInt() > 0;
                 ++i)
                QTest::qWait(10);
        };

        QVERIFY(db.holdLock(u"bill:1"_s));
        dropUs();
        QCOMPARE(operators(db), 1);
        {
            Transaction tx(*admin);
            QVERIFY(!admin->tryLockForTransaction(u"bill:1"_s));
        }

        dropUs();
        const int runs = db.action([&] {
            Transaction tx(db);
            addOperator(db, u"重连"_s);
            tx.commit();
            return 1;
        });
        QCOMPARE(runs, 1);
        QCOMPARE(operators(db), 2);

        // Dropped in the middle of an action that had written: not run again, and said so.
        try {
            db.action([&] {
                Transaction tx(db);
                addOperator(db, u"半途"_s);
                dropUs();
                addOperator(db, u"半途二"_s);
                tx.commit();
                return 0;
            });
            QFAIL("an action cut off by the server was reported done");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"没有保存"_s), qPrintable(e.message()));
        }
        QCOMPARE(operators(db), 2);
    }

    // A database made by the first version of the program is brought up to date on opening and works
    // as a new one; a database of a newer program is refused.
    void upgradesEarlierRefusesNewer_data() { backendRows(); }
    void upgradesEarlierRefusesNewer()
    {
        QFETCH(QString, backend);
        TestDb t(backend, false);
        TformDbMain &db = t.db();
        db.createSchema(1);
        QCOMPARE(db.schemaVersion(), 1);
        db.setClock([] { return QDateTime(QDate(2024, 12, 11), QTime(9, 0)); });
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values ('20241211007', 1)"_s);

        db.upgradeSchema();
        QCOMPARE(db.schemaVersion(), SchemaUpgrade::Current);
        {
            Transaction tx(db);
            QCOMPARE(db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s), u"20241211008"_s);
            tx.commit();
        }
        db.upgradeSchema(); // nothing left to do
        QCOMPARE(db.schemaVersion(), SchemaUpgrade::Current);

        db.exec(u"update SysVersion set SVVersion = ?"_s, {SchemaUpgrade::Current + 1});
        try {
            db.upgradeSchema();
            QFAIL("a database of a newer program was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"新版程序"_s), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
