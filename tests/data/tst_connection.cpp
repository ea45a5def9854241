#include "data/schemaupgrade.h"
#include "data/tformdbmain.h"
#include "students/cardfundops.h"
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
    static qint64 addCard(TformDbMain &db, const QString &cardNo, int purchases)
    {
        return db
            .scalar(u"insert into BMemberList (BMLCardNO, BMLName, BMLCash, BMLTimes) values (?, ?, 100, ?)"
                    u" returning BMLNO"_s,
                    {cardNo, QString(u"学员"_s + cardNo), purchases})
            .toLongLong();
    }
    static QStringList s_messages;
    static void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            s_messages << text;
    }

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // An action that met a deadlock runs again as a whole; one that keeps meeting it is refused with a
    // message the operator understands, and nothing of it stays.
    void conflictRunsTheActionAgain_data()
    {
        QTest::addColumn<int>("conflicts");
        QTest::newRow("once") << 1;
        QTest::newRow("always") << TformDbMain::ActionAttempts;
    }
    void conflictRunsTheActionAgain()
    {
        QFETCH_GLOBAL(QString, backend);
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
        QTest::addColumn<QString>("text");
        QTest::newRow("nul") << u"密码\0secret"_s;
        QTest::newRow("high surrogate") << (u"a"_s + QChar(0xD83D) + u"b"_s);
        QTest::newRow("low surrogate") << (QString(QChar(0xDE00)) + u"x"_s);
    }
    void unstorableTextRefused()
    {
        QFETCH_GLOBAL(QString, backend);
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
        ONLY_ON_BACKEND("sqlite");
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
        ONLY_ON_BACKEND("postgres");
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

    // Locks let go of when the connection closes leave nothing of that session behind: opened again,
    // the connection takes and lets go of its locks as before, and another workstation then gets them.
    void locksAfterReopening()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        QVERIFY(db.holdLock(u"bill:1"_s));
        db.close();
        db.open();
        auto other = t.connectAgain();
        for (const QString &name : {u"bill:1"_s, u"bill:2"_s}) {
            QVERIFY(db.holdLock(name));
            QVERIFY(!other->holdLock(name));
            db.releaseLock(name);
            QVERIFY2(other->holdLock(name), qPrintable(name));
            other->releaseLock(name);
        }
    }

    // A registration with free lessons stored its course bill with the lessons bought as the course value
    // and the free ones in the discount, so the bill fell short of what was paid; nor did it count as a
    // purchase of the card. The upgrade repairs such bills and counts, and nothing else.
    void upgradeRepairsRegistrationBills()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend, false);
        TformDbMain &db = t.db();
        db.createSchema(SchemaUpgrade::Current - 1);
        struct Bill
        {
            QString service, discount, paid;     // as stored
            int price = 0, bought = 0, free = 0; // the course line; none without lessons
            bool goods = false;                  // a goods line of 50
            QString serviceAfter;
        };
        struct Card
        {
            const char *what;
            int purchases; // BMLTimes as stored
            QList<Bill> bills;
            int purchasesAfter;
        };
        const QList<Card> cards{
            {"registered with 2 free lessons, then bought once",
             1,
             {{u"1000"_s, u"300"_s, u"900"_s, 100, 10, 2, false, u"1200"_s},
              {u"0"_s, u"0"_s, u"50"_s, 0, 0, 0, true, u"0"_s}},
             2},
            {"registered without free lessons",
             0,
             {{u"500"_s, u"50"_s, u"450"_s, 50, 10, 0, false, u"500"_s}},
             1},
            {"registered without a course, a course bought at the till",
             1,
             {{u"200"_s, u"0"_s, u"200"_s, 100, 2, 0, false, u"200"_s}},
             1},
            {"bills cleared away: the count is more than the bills",
             5,
             {{u"1000"_s, u"300"_s, u"900"_s, 100, 10, 2, false, u"1200"_s}},
             5},
            {"a bill written the new way stays as it is",
             1,
             {{u"1200"_s, u"300"_s, u"900"_s, 100, 10, 2, false, u"1200"_s}},
             1},
        };
        QList<qint64> students;
        QStringList bills;
        int serial = 0;
        for (const Card &c : cards) {
            const qint64 student = addCard(db, u"C%1"_s.arg(students.size() + 1), c.purchases);
            students << student;
            for (const Bill &b : c.bills) {
                const QString no = u"20240301%1"_s.arg(++serial, 3, 10, QChar(u'0'));
                bills << no;
                db.exec(
                    u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMDiscount, CCMCashPay,"
                    u" CCMCashTime, CCMEnd) values (?, ?, ?, ?, ?, ?, '2024-03-01 10:00:00', 1)"_s,
                    {no, student, b.goods ? 50 : 0, *Money::parse(b.service), *Money::parse(b.discount),
                     *Money::parse(b.paid)});
                if (b.bought + b.free > 0)
                    db.exec(
                        u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount,"
                        u" CCSPresent, CCSDiscount, CCSSubtotal, CCSEnd) values (?, ?, 1, ?, ?, ?, 100, ?, 1)"_s,
                        {no, student, b.price, b.bought, b.free, *Money::parse(b.paid)});
                if (b.goods)
                    db.exec(u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGPrice, CCGAmount,"
                            u" CCGSubtotal, CCGEnd) values (?, ?, 1, 50, 1, 50, 1)"_s,
                            {no, student});
            }
        }
        // The walk-in customer's settled sales are counted apart.
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMService, CCMCashPay, CCMEnd) values"
                u" ('20240301900', 1, 80, 80, 1)"_s);
        db.exec(u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSEnd)"
                u" values ('20240301900', 1, 1, 80, 1, 1)"_s);

        db.upgradeSchema();

        qsizetype at = 0;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const Card &c = cards.at(i);
            QVERIFY2(
                db.scalar(u"select BMLTimes from BMemberList where BMLNO = ?"_s, {students.at(i)}).toInt() ==
                    c.purchasesAfter,
                c.what);
            for (const Bill &b : c.bills) {
                const QSqlRecord r =
                    db.rows(
                          u"select CCMGoods, CCMService, CCMDiscount, CCMCashPay from CCashMain where CCMNO = ?"_s,
                          {bills.at(at++)})
                        .first();
                const auto m = [&r](int i) { return Money::fromVariant(r.value(i)); };
                QVERIFY2(m(1) == *Money::parse(b.serviceAfter), c.what);
                // Every bill adds up again.
                QVERIFY2(m(0) + m(1) - m(2) == m(3), c.what);
            }
        }
        QCOMPARE(db.scalar(u"select BMLTimes from BMemberList where BMLNO = 1"_s).toInt(), 0);
    }

    // Another workstation's open transaction holds what an action needs: the action waits no longer than
    // the write wait, shows that it waits, is refused with the message SQLite gives, and writes nothing;
    // once the other is done the same action goes through. A read waits no longer either.
    void lockHeldElsewhereBoundsTheWait_data()
    {
        QTest::addColumn<QString>("held"); // what the other workstation holds
        QTest::newRow("the card's row, by a recharge") << u"row"_s;
        QTest::newRow("the whole table, by a read") << u"table"_s;
    }
    void lockHeldElsewhereBoundsTheWait()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, held);
        if (held == u"table"_s && backend == u"sqlite"_s)
            QSKIP("SQLite readers never wait for a writer");
        TestDb t(backend);
        TformDbMain &db = t.db();
        const qint64 card = addCard(db, u"C100"_s, 0);
        auto other = t.connectAgain();
        QList<bool> shown;
        db.setWaitIndicator([&](bool waiting) { shown << waiting; });
        db.setWriteWait(1200);
        const CardFundOps::Movement recharge{
            CardFundOps::Direction::Recharge, card, u"C100"_s, u"50"_s, u"现金"_s, {}, u"收银"_s};
        {
            Transaction tx(*other);
            if (held == u"row")
                other->exec(u"update BMemberList set BMLCash = BMLCash where BMLNO = ?"_s, {card});
            else
                other->exec(u"lock table BMemberList in access exclusive mode"_s);
            try {
                if (held == u"row")
                    CardFundOps::apply(db, recharge);
                else
                    db.rows(u"select BMLCash from BMemberList where BMLNO = ?"_s, {card});
                QFAIL("went past another workstation's lock");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
                QCOMPARE(e.message(), u"另一个工作站正在写入数据，请稍后重试。"_s);
            }
            QVERIFY(!db.inTransaction());
            if (held == u"row")
                QCOMPARE(shown, (QList<bool>{true, false}));
            tx.commit();
        }
        QCOMPARE(db.scalar(u"select count(*) from CMemberFund"_s).toInt(), 0);
        QCOMPARE(Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {card})),
                 Money::fromInt(100));
        const CardFundOps::Moved moved = CardFundOps::apply(db, recharge);
        QVERIFY2(moved.done, qPrintable(moved.refusal));
        QCOMPARE(moved.after, Money::fromInt(150));
    }

    // After the server dropped the connection, the statements prepared on it are gone with it: the
    // reconnect does not ask the server to free each of them and warn when it cannot.
    void reconnectFreesNoDeadStatements()
    {
        ONLY_ON_BACKEND("postgres");
        TestDb t(u"postgres"_s);
        TformDbMain &db = t.db();
        auto admin = t.connectAgain();
        for (const QString &name : {u"一"_s, u"二"_s, u"三"_s, u"四"_s})
            addOperator(db, name);
        for (const QString &column : {u"BOPName"_s, u"BOPPass"_s, u"BOPNO"_s})
            QCOMPARE(db.LookupValue(u"BOperator"_s, column, u"BOPName"_s, u"一"_s).isEmpty(), false);
        const qint64 pid = db.scalar(u"select pg_backend_pid()"_s).toLongLong();
        admin->scalar(u"select pg_terminate_backend(?)"_s, {pid});
        for (int i = 0;
             i < 200 &&
             admin->scalar(u"select count(*) from pg_stat_activity where pid = ?"_s, {pid}).toInt() > 0;
             ++i)
            QTest::qWait(10);

        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        int found = 0;
        try {
            found = operators(db);
        } catch (...) {
            qInstallMessageHandler(previous);
            throw;
        }
        qInstallMessageHandler(previous);
        QCOMPARE(found, 5);
        QCOMPARE(s_messages, QStringList());
        // The new connection prepares and reuses its statements as before.
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPName"_s, u"BOPName"_s, u"二"_s), u"二"_s);
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPName"_s, u"BOPName"_s, u"三"_s), u"三"_s);
    }

    // A database made by the first version of the program is brought up to date on opening and works
    // as a new one; a database of a newer program is refused.
    void upgradesEarlierRefusesNewer()
    {
        QFETCH_GLOBAL(QString, backend);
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

QStringList TestConnection::s_messages;

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
