#include "data/tformdbmain.h"
#include "tests/fixtures/testdb.h"

#include <QSqlField>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <ctime>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestDbMain : public QObject
{
    Q_OBJECT
private:
    static void fixClock(TformDbMain &db, QDate day)
    {
        db.setClock([day] { return QDateTime(day, QTime(10, 30)); });
    }
    static void addBill(TformDbMain &db, const QString &no)
    {
        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values (?, 1)"_s, {no});
    }

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase()
    {
        // Far from UTC, so that a date-time read back through a zone conversion would show.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void defaultsAndReservedRows()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();

        db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values ('20241211001', 2)"_s);
        const QSqlRecord bill = db.rows(u"select * from CCashMain"_s).first();
        QCOMPARE(bill.value(u"CCMEnd"_s).toInt(), 0);
        for (const char *col : {"CCMGoods", "CCMService", "CCMDiscount", "CCMDibs", "CCMCardPay",
                                "CCMCashPay", "CCMBankPay", "CCMTokenPay", "CCMFree", "CCMArrear"})
            QVERIFY2(Money::fromVariant(bill.value(QLatin1StringView(col))).isZero(), col);
        QVERIFY(bill.value(u"CCMCashTime"_s).isNull());

        db.exec(
            u"insert into CCashServiceTime (CCTCMNO, CCTMLNO, CCTSCNO, CCTPrice) values ('20241211001', 2, 1, 75)"_s);
        QCOMPARE(
            Money::fromVariant(db.scalar(u"select sum(CCTPrice - CCTRefundment) from CCashServiceTime"_s)),
            Money::fromInt(75));
        db.exec(
            u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFDate) values (2, 100, '现金', '2024-12-11')"_s);
        QCOMPARE(db.scalar(u"select CMFSort from CMemberFund"_s).toInt(), 0);

        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLNO"_s, 1, false), u"散客"_s);
        QCOMPARE(db.LookupValue(u"BEmployeeList"_s, u"BELNO"_s, u"BELNO"_s, 1, false), u"1"_s);
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPPass"_s, u"BOPName"_s, u"admin"_s), u"1"_s);
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPNO"_s, u"BOPName"_s, u"admin"_s), u"1"_s);
        const QSqlRecord admin = db.rows(u"select * from BOperator where BOPNO = 1"_s).first();
        for (char g = 'A'; g <= 'G'; ++g) {
            const QString rights = admin.value(u"BOPRight"_s + QChar(u'A' + (g - 'A'))).toString();
            QVERIFY(rights.size() >= 9);
            QVERIFY(!rights.contains(u'0'));
        }
        // New rows take keys after the reserved ones.
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('1001', 'x')"_s);
        QCOMPARE(db.scalar(u"select BMLNO from BMemberList where BMLCardNO = '1001'"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select BMLUse from BMemberList where BMLNO = 2"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select BMLNotDel from BMemberList where BMLNO = 2"_s).toInt(), 1);

        db.LoadIniRecord();
        QCOMPARE(IniRecord.UnitName, u"岚溪艺术学校"_s);
        QCOMPARE(IniRecord.OnDutyTime, u"8:00:00"_s);
        QCOMPARE(IniRecord.OffDutyTime, u"17:30:00"_s);
        QCOMPARE(IniRecord.DibsMax, Money::fromInt(1));
        QCOMPARE(IniRecord.PrintPage, 0);
        QVERIFY(!IniRecord.BakDir.isEmpty());
    }

    void newRecordNO_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << QStringList() << u"20241211001"_s;
        QTest::newRow("earlier days ignored")
            << QStringList{u"20241210007"_s, u"20241209999"_s} << u"20241211001"_s;
        QTest::newRow("later day ignored") << QStringList{u"20241212004"_s} << u"20241211001"_s;
        QTest::newRow("009 to 010") << QStringList{u"20241211008"_s, u"20241211009"_s} << u"20241211010"_s;
        QTest::newRow("099 to 100") << QStringList{u"20241211099"_s} << u"20241211100"_s;
        QTest::newRow("past 999") << QStringList{u"20241211998"_s, u"20241211999"_s} << u"202412111000"_s;
        QTest::newRow("four digits sort after three")
            << QStringList{u"20241211999"_s, u"202412111000"_s} << u"202412111001"_s;
    }
    void newRecordNO()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TestDb t(backend);
        TformDbMain &db = t.db();
        fixClock(db, QDate(2024, 12, 11));
        for (const QString &no : existing)
            addBill(db, no);
        Transaction tx(db);
        const QString no = db.NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
        QCOMPARE(no, expected);
        addBill(db, no);
        tx.commit();
    }

    void newRecordNORefusedOutsideTransaction()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, t.db().NewRecordNO(u"CCashMain"_s, u"CCMNO"_s));
        Transaction tx(t.db());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.db().NewRecordNO(u"CCashMain; drop"_s, u"CCMNO"_s));
    }

    // Two workstations opening bills at the same moment: every number stored once.
    void newRecordNOConcurrent()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        constexpr int perWorker = 40;
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex errorsLock;
        auto worker = [&] {
            try {
                std::unique_ptr<TformDbMain> db = t.connectAgain();
                for (int i = 0; i < perWorker; ++i) {
                    Transaction tx(*db);
                    const QString no = db->NewRecordNO(u"CCashMain"_s, u"CCMNO"_s);
                    addBill(*db, no);
                    QThread::yieldCurrentThread();
                    tx.commit();
                }
            } catch (const DbError &e) {
                ++failures;
                QMutexLocker l(&errorsLock);
                errors << e.message();
            }
        };
        std::unique_ptr<QThread> a(QThread::create(worker));
        std::unique_ptr<QThread> b(QThread::create(worker));
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        QVERIFY2(failures == 0, qPrintable(errors.join(u" | "_s)));
        QCOMPARE(t.db().scalar(u"select count(*) from CCashMain"_s).toInt(), 2 * perWorker);
        QCOMPARE(t.db().scalar(u"select count(distinct CCMNO) from CCashMain"_s).toInt(), 2 * perWorker);
        const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
        QCOMPARE(t.db().scalar(u"select max(CCMNO) from CCashMain"_s).toString(),
                 today + u"%1"_s.arg(2 * perWorker, 3, 10, QChar(u'0')));
    }

    void lookupValue()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, ?, ?)"_s,
                {u"金卡"_s, Money::fromInt(90), Money::parse(u"87.5").value()});
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values (?, ?)"_s, {u"A-1"_s, u"O'Brien"_s});
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values (?, ?)"_s,
                {u"A-2"_s, u"' or '1'='1"_s});
        QCOMPARE(
            Money::fromVariant(db.LookupValue(u"BCardType"_s, u"BCTServiceRate"_s, u"BCTName"_s, u"金卡"_s)),
            Money::parse(u"87.5").value());
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLCardNO"_s, u"BMLName"_s, u"O'Brien"_s), u"A-1"_s);
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLCardNO"_s, u"BMLName"_s, u"' or '1'='1"_s), u"A-2"_s);
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLCardNO"_s, u"BMLName"_s, u"x' or 'a'='a"_s),
                 QString());
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLNO"_s, u"2"_s, false), u"O'Brien"_s);
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLNO"_s, u"2 or 1=1"_s, false), QString());
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLNO"_s, 99, false), QString());
        // The table gone by a pasted value would make this fail.
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values (?, ?)"_s,
                {u"A-3"_s, u"'); drop table BMemberList; --"_s});
        QCOMPARE(db.scalar(u"select count(*) from BMemberList"_s).toInt(), 4);
        QCOMPARE(db.LookupValue(u"BMemberList"_s, u"BMLName"_s, u"BMLCardNO"_s, u"A-3"_s),
                 u"'); drop table BMemberList; --"_s);
    }

    void transactions()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        auto count = [&] { return db.scalar(u"select count(*) from BCardType"_s).toInt(); };
        auto add = [&](const QString &name) {
            db.exec(u"insert into BCardType (BCTName) values (?)"_s, {name});
        };

        {
            Transaction tx(db);
            add(u"a"_s);
            add(u"b"_s);
            tx.commit();
        }
        QCOMPARE(count(), 2);

        try {
            Transaction tx(db);
            add(u"c"_s);
            db.exec(u"insert into NoSuchTable values (1)"_s);
            tx.commit();
            QFAIL("statement on a missing table succeeded");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.statement(), u"insert into NoSuchTable values (1)"_s);
        }
        QCOMPARE(count(), 2);
        QVERIFY(!db.inTransaction());

        // An inner step that fails dooms the whole action even if the caller swallows the error.
        {
            Transaction outer(db);
            add(u"d"_s);
            try {
                Transaction inner(db);
                add(u"e"_s);
                throw std::runtime_error("refused");
            } catch (const std::runtime_error &) {
            }
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(count(), 2);

        // The card number is unique in the database.
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('8', 'x')"_s);
        QVERIFY_THROWS_EXCEPTION(
            DbError, db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('8', 'y')"_s));
        // The connection is usable after a failure.
        add(u"f"_s);
        QCOMPARE(count(), 3);
    }

    void canonicalValues()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const QDateTime lesson(QDate(2024, 3, 5), QTime(23, 59, 59));
        const QDateTime next(QDate(2024, 3, 6), QTime(0, 0, 0));
        for (const QDateTime &when : {lesson, next})
            db.exec(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCELNO) values (1, ?, ?, 1)"_s,
                    {when.date(), when});
        const QList<QSqlRecord> rows =
            db.rows(u"select BSCDate, BSCTime from BServiceCompose order by BSCTime"_s);
        QCOMPARE(readDate(rows.at(0).value(0)), lesson.date());
        QCOMPARE(readDateTime(rows.at(0).value(1)), lesson);
        QCOMPARE(readDateTime(rows.at(1).value(1)), next);
        // Half-open day ranges count a boundary moment once.
        auto inDay = [&](QDate d) {
            return db
                .scalar(u"select count(*) from BServiceCompose where BSCTime >= ? and BSCTime < ?"_s,
                        {d, d.addDays(1)})
                .toInt();
        };
        QCOMPARE(inDay(QDate(2024, 3, 5)), 1);
        QCOMPARE(inDay(QDate(2024, 3, 6)), 1);
        QCOMPARE(db.scalar(u"select "_s + db.dialect().weekdayOf(u"BSCTime"_s) +
                           u" from BServiceCompose order by BSCTime"_s)
                     .toInt(),
                 3); // 2024-03-05 was a Tuesday: 1 = Sunday
        QCOMPARE(db.scalar(u"select "_s + db.dialect().monthDayOf(u"BSCDate"_s) +
                           u" from BServiceCompose order by BSCTime"_s)
                     .toString(),
                 u"03-05"_s);

        // Money keeps every digit, and relative updates stay exact.
        const Money big = Money::parse(u"12345678901.2345").value();
        db.exec(u"insert into BMemberList (BMLCardNO, BMLName, BMLCash) values ('m', 'm', ?)"_s, {big});
        QCOMPARE(Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLCardNO = 'm'"_s)),
                 big);
        db.exec(u"update BMemberList set BMLCash = 0 where BMLCardNO = 'm'"_s);
        for (int i = 0; i < 3; ++i)
            db.exec(u"update BMemberList set BMLCash = round(BMLCash + ?, 4) where BMLCardNO = 'm'"_s,
                    {Money::parse(u"0.1").value()});
        QCOMPARE(Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLCardNO = 'm'"_s)),
                 Money::parse(u"0.3").value());
    }

    // An empty box's text is stored as empty text, NULL only when asked for.
    // Amounts up to the bound keep every digit on both databases, stored and changed relatively.
    void amountsAtTheBound_data()
    {
        QTest::addColumn<QString>("amount");
        for (const QString &a : {u"99999999.99"_s, u"-99999999.99"_s, u"99999999.9899"_s, u"0.0001"_s})
            QTest::newRow(qPrintable(a)) << a;
    }
    void amountsAtTheBound()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, amount);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const Money m = Money::parse(amount).value();
        db.exec(u"insert into BMemberList (BMLCardNO, BMLCash) values ('m', ?)"_s, {m});
        QCOMPARE(Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLCardNO = 'm'"_s)),
                 m);
        const Money step = Money::parse(u"0.0001").value();
        db.exec(u"update BMemberList set BMLCash = round(BMLCash - ?, 4) where BMLCardNO = 'm'"_s, {step});
        QCOMPARE(Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLCardNO = 'm'"_s)),
                 m - step);
    }

    void emptyTextIsNotNull()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        db.exec(u"insert into BOperator (BOPName, BOPPass, BOPUsed) values (?, ?, 1)"_s, {u"e"_s, QString()});
        db.exec(u"insert into BOperator (BOPName, BOPPass, BOPUsed) values (?, ?, 1)"_s,
                {u"n"_s, QVariant()});
        QCOMPARE(db.scalar(u"select count(*) from BOperator where BOPPass = ''"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select count(*) from BOperator where BOPPass is null"_s).toInt(), 1);
        QCOMPARE(db.LookupValue(u"BOperator"_s, u"BOPName"_s, u"BOPPass"_s, QString()), u"e"_s);
    }

    // A table read gives every value as the driver's own record would, whatever its kind; only the
    // first row of a SQLite read comes through the driver, so several rows of each kind are read.
    void tableReadsAsTheDriver()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const QList<QVariantList> members{
            {u"1001"_s, u"王小明"_s, Money::fromUnits(125000), QDate(2020, 2, 29),
             QByteArray("\x89PNG\0x", 6)},
            {u"1002"_s, QString(), Money::fromInt(0), QVariant(), QVariant()},
            {u"1003"_s, u"Ann 😀"_s, Money::fromUnits(-100), QDate(1999, 12, 31), QByteArray()}};
        for (const QVariantList &m : members)
            db.exec(u"insert into BMemberList (BMLCardNO, BMLName, BMLCash, BMLBirthday, BMPhoto)"
                    u" values (?, ?, ?, ?, ?)"_s,
                    m);
        const QString sql =
            u"select BMLNO, BMLCardNO, BMLName, BMLCash, BMLBirthday, BMPhoto, BMLCash * 2 as Twice,"
            u" BMLCash / 3.0 as Third, count(*) over () as Rows, null as NoValue"
            u" from BMemberList where BMLNO > ? order by BMLNO"_s;
        const QList<QSqlRecord> expected = db.rows(sql, {1});
        const RowSet got = db.table(sql, {1});
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(got.size(), 3);
        for (qsizetype r = 0; r < got.size(); ++r) {
            QCOMPARE(got.record(r).count(), expected.at(r).count());
            for (int i = 0; i < got.width(); ++i) {
                const QVariant a = got.at(r, i);
                const QVariant b = expected.at(r).value(i);
                const QString where = expected.at(r).fieldName(i) + u" of row "_s + QString::number(r);
                QVERIFY2(a.metaType() == b.metaType(),
                         qPrintable(where + u": "_s + QLatin1StringView(a.typeName()) + u" vs "_s +
                                    QLatin1StringView(b.typeName())));
                QVERIFY2(a.isNull() == b.isNull(), qPrintable(where));
                QVERIFY2(a == b, qPrintable(where + u": "_s + a.toString() + u" vs "_s + b.toString()));
            }
        }
        QCOMPARE(got.value(0, u"bmlname"_s).toString(), u"王小明"_s);
        QVERIFY(!got.value(0, u"NoSuchField"_s).isValid());
        QVERIFY(db.table(u"select BMLNO from BMemberList where BMLNO < 0"_s).isEmpty());
    }

    // Thousands of rows, their values spread over several storage blocks: texts that repeat down a
    // column, a column of mostly new texts, a column that repeats only late, and an empty text next to a
    // null all read as stored.
    void tableReadsManyTexts()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const int n = 9000;
        auto expected = [](int i) {
            return QStringList{u"卡%1"_s.arg(i), u"老师%1"_s.arg(i % 7),
                               i < 6000 ? u"名%1"_s.arg(i) : u"名%1"_s.arg(i % 5),
                               i % 11 == 0   ? QString()
                               : i % 11 == 1 ? u""_s
                                             : u"备注"_s};
        };
        Transaction tx(db);
        for (int i = 0; i < n; ++i) {
            const QStringList e = expected(i);
            db.exec(
                u"insert into BMemberList (BMLCardNO, BMLAddress, BMLName, BMLMemo) values (?, ?, ?, ?)"_s,
                {e.at(0), e.at(1), e.at(2),
                 e.at(3).isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(e.at(3))});
        }
        tx.commit();
        const RowSet got = db.table(u"select BMLCardNO, BMLAddress, BMLName, BMLMemo from BMemberList"
                                    u" where BMLCardNO like ? order by BMLNO"_s,
                                    {u"卡%"_s});
        QCOMPARE(got.size(), qsizetype(n));
        for (int i = 0; i < n; ++i) {
            const QStringList e = expected(i);
            for (int c = 0; c < 4; ++c) {
                const QVariant v = got.at(i, c);
                if (v.toString() != e.at(c) || v.isNull() != e.at(c).isNull())
                    QFAIL(qPrintable(u"row %1 column %2: %3"_s.arg(i).arg(c).arg(v.toString())));
            }
        }
    }

    // Stored dates and moments as texts, read the same whatever way is taken to read them.
    void storedFormsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDateTime>("moment");
        const QDate day(2026, 12, 12);
        QTest::newRow("date") << u"2026-12-12"_s << day << QDateTime(day, QTime(0, 0));
        QTest::newRow("moment") << u"2026-12-12 09:05:07"_s << day << QDateTime(day, QTime(9, 5, 7));
        QTest::newRow("end of day") << u"2026-12-12 23:59:59"_s << day << QDateTime(day, QTime(23, 59, 59));
        QTest::newRow("milliseconds")
            << u"2026-12-12 09:05:07.250"_s << day << QDateTime(day, QTime(9, 5, 7));
        QTest::newRow("no such day") << u"2026-02-30"_s << QDate() << QDateTime();
        QTest::newRow("no such hour") << u"2026-12-12 24:00:00"_s << day << QDateTime(day, QTime(0, 0));
        QTest::newRow("not a date") << u"2026-1x-12"_s << QDate() << QDateTime();
        QTest::newRow("leap day") << u"2024-02-29 12:00:00"_s << QDate(2024, 2, 29)
                                  << QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    }
    void storedFormsRead()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QDateTime, moment);
        QCOMPARE(readDate(text), date);
        QCOMPARE(readDateTime(text), moment);
    }

    // A grid's rows stay in step through sorting, replacing and removing.
    void rowSetKeepsRowsTogether()
    {
        NOT_PER_BACKEND();
        QSqlRecord shape;
        shape.append(QSqlField(u"Code"_s, QMetaType(QMetaType::QString)));
        shape.append(QSqlField(u"Amount"_s, QMetaType(QMetaType::Int)));
        auto row = [&shape](const QString &code, int amount) {
            QSqlRecord r = shape;
            r.setValue(0, code);
            r.setValue(1, amount);
            return r;
        };
        // A record in another field order is taken by name.
        QSqlRecord swapped;
        swapped.append(QSqlField(u"Amount"_s, QMetaType(QMetaType::Int)));
        swapped.append(QSqlField(u"Code"_s, QMetaType(QMetaType::QString)));
        swapped.setValue(0, 7);
        swapped.setValue(1, u"c"_s);
        RowSet rows({row(u"a"_s, 1), row(u"b"_s, 2), swapped});
        rows.reorder({2, 0, 1});
        QCOMPARE(rows.record(0).value(u"Code"_s).toString(), u"c"_s);
        QCOMPARE(rows.at(0, 1).toInt(), 7);
        rows.replace(1, row(u"x"_s, 9));
        rows.remove(2);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(1, u"Code"_s).toString(), u"x"_s);
        QCOMPARE(rows.value(1, u"Amount"_s).toInt(), 9);
        rows.append(row(u"d"_s, 4));
        QCOMPARE(rows.value(2, u"Code"_s).toString(), u"d"_s);
        // Sorted again: from the order it stands in, not the order read.
        rows.reorder({2, 0, 1});
        QCOMPARE(rows.value(0, u"Code"_s).toString(), u"d"_s);
        QCOMPARE(rows.value(1, u"Code"_s).toString(), u"c"_s);
        QCOMPARE(rows.at(2, 1).toInt(), 9);
        QCOMPARE(RowSet(QList<QSqlRecord>{}, shape).width(), 2);
    }

    // Names joined in memory: each row takes the lookup row of its key, a null or unknown key nulls of
    // the lookup's field types; rows keep their values and the order they stand in.
    void rowSetJoinsLookups()
    {
        NOT_PER_BACKEND();
        QSqlRecord shape;
        shape.append(QSqlField(u"Line"_s, QMetaType(QMetaType::QString)));
        shape.append(QSqlField(u"Goods"_s, QMetaType(QMetaType::LongLong)));
        auto row = [&shape](const QString &line, const QVariant &goods) {
            QSqlRecord r = shape;
            r.setValue(0, line);
            r.setValue(1, goods);
            return r;
        };
        RowSet rows(
            {row(u"gone"_s, 9), row(u"a"_s, 2), row(u"x"_s, 3), row(u"none"_s, QVariant()), row(u"b"_s, 2)});
        rows.remove(2);
        rows.reorder({3, 1, 0, 2});
        QSqlRecord names;
        names.append(QSqlField(u"GoodsNO"_s, QMetaType(QMetaType::LongLong)));
        names.append(QSqlField(u"Name"_s, QMetaType(QMetaType::QString)));
        names.append(QSqlField(u"Price"_s, QMetaType(QMetaType::Double)));
        auto name = [&names](qint64 no, const QString &n, double price) {
            QSqlRecord r = names;
            r.setValue(0, no);
            r.setValue(1, n);
            r.setValue(2, price);
            return r;
        };
        rows.join({{u"Goods"_s, RowSet({name(3, u"纸"_s, 1.5), name(2, u"笔"_s, 2.5)})}});
        QCOMPARE(rows.width(), 4);
        QCOMPARE(rows.size(), 4);
        auto texts = [&rows] {
            QStringList got;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QStringList texts;
                for (const QString &f : {u"Line"_s, u"Name"_s, u"Price"_s}) {
                    const QVariant v = rows.value(i, f);
                    texts << (v.isNull() ? u"-"_s : v.toString());
                }
                got << texts.join(u'|');
            }
            return got;
        };
        QCOMPARE(texts(), (QStringList{u"b|笔|2.5"_s, u"a|笔|2.5"_s, u"gone|-|-"_s, u"none|-|-"_s}));
        QCOMPARE(rows.record(0).value(u"Name"_s).toString(), u"笔"_s);
        // Rows stored later find their names by their key.
        rows.append(row(u"c"_s, 3));
        rows.replace(0, row(u"b2"_s, 9));
        rows.reorder({4, 0, 1, 2, 3});
        QCOMPARE(texts(),
                 (QStringList{u"c|纸|1.5"_s, u"b2|-|-"_s, u"a|笔|2.5"_s, u"gone|-|-"_s, u"none|-|-"_s}));
        QCOMPARE(rows.at(3, rows.indexOf(u"Price"_s)).metaType(), QMetaType(QMetaType::Double));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rows.join({{u"Nothing"_s, RowSet(names)}}));
    }

    void closedConnectionReportsError()
    {
        NOT_PER_BACKEND();
        ConnectionSettings s;
        s.file = u"/nonexistent-folder/x/Orvane.db"_s;
        TformDbMain db(s);
        QVERIFY_THROWS_EXCEPTION(DbError, db.open());
        QVERIFY_THROWS_EXCEPTION(DbError, db.LoadIniRecord());
    }
};

QTEST_GUILESS_MAIN(TestDbMain)
#include "tst_dbmain.moc"
