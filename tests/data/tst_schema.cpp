#include "data/dialect.h"
#include "data/schemaupgrade.h"
#include "data/tformdbmain.h"
#include "tests/fixtures/testdb.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The one schema source: what each database makes of it, both databases holding the same tables,
// columns and indexes, and a database brought up from the first version ending up as a new one.
class TestSchema : public QObject
{
    Q_OBJECT
private:
    // What a database holds, one line per fact, in lower case so that the two databases' spellings of a
    // name compare alike: tables, their columns in order, primary keys, and indexes with their columns.
    // With details (two databases of one kind), also the columns' types, NOT NULLs and defaults, the
    // indexes' conditions, the constraints (PostgreSQL) or foreign keys (SQLite), and the triggers, each
    // as its database's catalogue states it.
    static QStringList catalog(TformDbMain &db, bool details)
    {
        QStringList out;
        auto add = [&](const QString &line) { out << line.toLower(); };
        auto text = [](const QSqlRecord &r, const char *name) {
            return r.value(QLatin1StringView(name)).toString();
        };
        if (db.dialect().kind() == Dialect::SQLite) {
            for (const QSqlRecord &t : db.rows(
                     u"select name from sqlite_master where type = 'table' and name not like 'sqlite%'"_s)) {
                const QString table = text(t, "name");
                add(u"table "_s + table);
                int position = 0;
                QMap<int, QString> key;
                for (const QSqlRecord &c :
                     db.rows(u"select * from pragma_table_info(?) order by cid"_s, {table})) {
                    QString line = u"column %1 %2 %3"_s.arg(table).arg(++position).arg(text(c, "name"));
                    if (details)
                        line += u" %1 notnull=%2 default=%3"_s.arg(text(c, "type"), text(c, "notnull"),
                                                                   text(c, "dflt_value"));
                    add(line);
                    if (c.value(u"pk"_s).toInt() > 0)
                        key.insert(c.value(u"pk"_s).toInt(), text(c, "name"));
                }
                if (!key.isEmpty())
                    add(u"primary key %1 (%2)"_s.arg(table, key.values().join(u", "_s)));
                // Indexes made for a primary key are the key, listed above.
                for (const QSqlRecord &i :
                     db.rows(u"select l.name, l.\"unique\", l.partial, m.sql from pragma_index_list(?) l"
                             u" left join sqlite_master m on m.type = 'index' and m.name = l.name"
                             u" where l.origin <> 'pk'"_s,
                             {table})) {
                    QStringList columns;
                    for (const QSqlRecord &c : db.rows(
                             u"select name from pragma_index_info(?) order by seqno"_s, {text(i, "name")}))
                        columns << text(c, "name");
                    QString partial;
                    if (i.value(u"partial"_s).toInt())
                        partial = details ? u" "_s + condition(text(i, "sql")) : u" partial"_s;
                    add(u"%1index %2 %3 (%4)%5"_s.arg(i.value(u"unique"_s).toInt() ? u"unique "_s : QString(),
                                                      table, text(i, "name"), columns.join(u", "_s),
                                                      partial));
                }
                if (details)
                    for (const QSqlRecord &f :
                         db.rows(u"select * from pragma_foreign_key_list(?) order by id, seq"_s, {table}))
                        add(u"foreign key %1 (%2) references %3 (%4)"_s.arg(table, text(f, "from"),
                                                                            text(f, "table"), text(f, "to")));
            }
            if (details)
                for (const QSqlRecord &t :
                     db.rows(u"select tbl_name, name, sql from sqlite_master where type = 'trigger'"_s))
                    add(u"trigger %1 %2 %3"_s.arg(text(t, "tbl_name"), text(t, "name"),
                                                  spaced(text(t, "sql"))));
        } else {
            for (const QSqlRecord &t :
                 db.rows(u"select table_name from information_schema.tables"
                         u" where table_schema = current_schema() and table_type = 'BASE TABLE'"_s))
                add(u"table "_s + text(t, "table_name"));
            QHash<QString, int> position;
            for (const QSqlRecord &c : db.rows(u"select * from information_schema.columns"
                                               u" where table_schema = current_schema()"
                                               u" order by table_name, ordinal_position"_s)) {
                const QString table = text(c, "table_name");
                QString line =
                    u"column %1 %2 %3"_s.arg(table).arg(++position[table]).arg(text(c, "column_name"));
                if (details)
                    line += u" %1(%2,%3) collate=%4 identity=%5 nullable=%6 default=%7"_s.arg(
                        text(c, "data_type"), text(c, "numeric_precision"), text(c, "numeric_scale"),
                        text(c, "collation_name"), text(c, "is_identity"), text(c, "is_nullable"),
                        text(c, "column_default"));
                add(line);
            }
            QMap<QString, QStringList> keys;
            for (const QSqlRecord &k : db.rows(u"select c.table_name, u.column_name"
                                               u" from information_schema.table_constraints c"
                                               u" join information_schema.key_column_usage u"
                                               u" on u.constraint_schema = c.constraint_schema"
                                               u" and u.constraint_name = c.constraint_name"
                                               u" where c.table_schema = current_schema()"
                                               u" and c.constraint_type = 'PRIMARY KEY'"
                                               u" order by c.table_name, u.ordinal_position"_s))
                keys[text(k, "table_name")] << text(k, "column_name");
            for (auto k = keys.cbegin(); k != keys.cend(); ++k)
                add(u"primary key %1 (%2)"_s.arg(k.key(), k.value().join(u", "_s)));
            // "CREATE [UNIQUE] INDEX name ON schema.table USING btree (a, b) [WHERE condition]"
            static const QRegularExpression definition(
                u"^CREATE (UNIQUE )?INDEX \\S+ ON \\S+ USING \\w+ \\(([^)]*)\\)( WHERE .*)?$"_s);
            for (const QSqlRecord &i :
                 db.rows(u"select tablename, indexname, indexdef from pg_indexes"
                         u" where schemaname = current_schema() and indexname not in"
                         u" (select constraint_name from information_schema.table_constraints"
                         u" where table_schema = current_schema()"
                         u" and constraint_type = 'PRIMARY KEY')"_s)) {
                const QRegularExpressionMatch m = definition.match(text(i, "indexdef"));
                if (!m.hasMatch()) {
                    add(u"unread index "_s + text(i, "indexdef"));
                    continue;
                }
                QString partial;
                if (m.hasCaptured(3))
                    partial = details ? m.captured(3) : u" partial"_s;
                add(u"%1index %2 %3 (%4)%5"_s.arg(m.captured(1), text(i, "tablename"), text(i, "indexname"),
                                                  m.captured(2), partial));
            }
            if (details)
                for (const QSqlRecord &c :
                     db.rows(u"select conrelid::regclass::text as tablename, conname, "
                             u"pg_get_constraintdef(oid) as def"
                             u" from pg_constraint where connamespace = current_schema()::regnamespace"_s))
                    add(u"constraint %1 %2 %3"_s.arg(text(c, "tablename"), text(c, "conname"),
                                                     text(c, "def")));
        }
        out.sort();
        return out;
    }

    // A statement's text with its runs of white space made one blank, as two databases of one kind store
    // the same statement written on other lines.
    static QString spaced(const QString &sql) { return sql.simplified(); }
    // The condition of a partial index from the statement SQLite keeps for it.
    static QString condition(const QString &sql)
    {
        const QString text = spaced(sql);
        const qsizetype where = text.lastIndexOf(u" where "_s, -1, Qt::CaseInsensitive);
        return where < 0 ? u"where ?"_s : text.mid(where + 1);
    }

    // The lines only one of two catalogs holds, for the failure message.
    static QString difference(const QStringList &a, const QString &aName, const QStringList &b,
                              const QString &bName)
    {
        QStringList out;
        for (const QString &line : a)
            if (!b.contains(line))
                out << u"only in %1: %2"_s.arg(aName, line);
        for (const QString &line : b)
            if (!a.contains(line))
                out << u"only in %1: %2"_s.arg(bName, line);
        return out.join(u'\n');
    }

    // A database made as the row says: new, or by the first version and then upgraded.
    static void make(TformDbMain &db, bool fromFirstVersion)
    {
        if (!fromFirstVersion) {
            db.createSchema();
            return;
        }
        db.createSchema(1);
        db.upgradeSchema();
    }

    // Every row of the tables the upgrade test writes to, as text, in key order; the columns named in
    // added (columns the upgrade brings) left out.
    static QStringList contents(TformDbMain &db, const QStringList &added = {})
    {
        QStringList out;
        for (const char *table :
             {"ini", "BOperator", "BMemberList", "BEmployeeList", "CCashMain", "CCashGoods"})
            for (const QSqlRecord &r :
                 db.rows(u"select * from %1 order by 1"_s.arg(QLatin1StringView(table)))) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i)
                    if (!added.contains(r.fieldName(i), Qt::CaseInsensitive))
                        values << (r.isNull(i) ? u"NULL"_s : r.value(i).toString());
                out << QLatin1StringView(table) + u": "_s + values.join(u" | "_s);
            }
        return out;
    }

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // Each database's statements from one source: placeholders become its column types, statements marked
    // for the other database are left out, comment lines never reach the database.
    void statementsFromTheSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("sqlite");
        QTest::addColumn<QStringList>("postgres");
        QTest::newRow("column types")
            << u"create table T (\n"
               u"    TNO   {key},\n"
               u"    TCode {code} NOT NULL,\n"
               u"    TCash {money} DEFAULT 0,\n"
               u"    TTime {datetime}\n"
               u");\n"_s
            << QStringList{u"create table T (\n"
                           u"    TNO   INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                           u"    TCode TEXT NOT NULL,\n"
                           u"    TCash NUMERIC DEFAULT 0,\n"
                           u"    TTime TEXT\n"
                           u")"_s}
            << QStringList{u"create table T (\n"
                           u"    TNO   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,\n"
                           u"    TCode text COLLATE \"C\" NOT NULL,\n"
                           u"    TCash numeric(19,4) DEFAULT 0,\n"
                           u"    TTime timestamp(0)\n"
                           u")"_s};
        QTest::newRow("marks, comments, statements over lines")
            << u"-- a comment with a {placeholder}; and a ';'\n"
               u"{sqlite} create unique index uq_T_Code on T (TCode);\n"
               u"{postgres} alter table T add constraint uq_T_Code unique (TCode);\n"
               u"\n"
               u"insert into T (TCode)\n"
               u"values ('a;b');\n"
               u"select 1\n"_s
            << QStringList{u"create unique index uq_T_Code on T (TCode)"_s,
                           u"insert into T (TCode)\nvalues ('a;b')"_s, u"select 1"_s}
            << QStringList{u"alter table T add constraint uq_T_Code unique (TCode)"_s,
                           u"insert into T (TCode)\nvalues ('a;b')"_s, u"select 1"_s};
    }
    void statementsFromTheSource()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, source);
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, postgres);
        QCOMPARE(Dialect::forDriver(u"QSQLITE"_s)->schemaStatements(source), sqlite);
        QCOMPARE(Dialect::forDriver(u"QPSQL"_s)->schemaStatements(source), postgres);
    }

    // A misspelt type or mark is refused on both databases instead of reaching one of them as SQL.
    void unknownPlaceholderRefused_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("source");
        for (const QString &driver : {u"QSQLITE"_s, u"QPSQL"_s}) {
            QTest::addRow("%s type", qPrintable(driver)) << driver << u"create table T (TNO {integer});"_s;
            QTest::addRow("%s mark", qPrintable(driver)) << driver << u"{postgre} select 1;"_s;
        }
    }
    void unknownPlaceholderRefused()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, driver);
        QFETCH(QString, source);
        try {
            Dialect::forDriver(driver)->schemaStatements(source);
            QFAIL("an unknown placeholder was let through");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u'{'), qPrintable(e.message()));
        }
    }

    // The catalog below reads what a database holds: a small table made by hand on each database.
    void catalogReadsTables()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend, false);
        TformDbMain &db = t.db();
        db.exec(u"create table TShape (TSNO integer primary key, TSName text not null, TSDay text)"_s);
        db.exec(u"create unique index uq_TShape_Name_Day on TShape (TSName, TSDay)"_s);
        db.exec(u"create index ix_TShape_Day on TShape (TSDay)"_s);
        QStringList expected{u"table tshape"_s,
                             u"column tshape 1 tsno"_s,
                             u"column tshape 2 tsname"_s,
                             u"column tshape 3 tsday"_s,
                             u"primary key tshape (tsno)"_s,
                             u"unique index tshape uq_tshape_name_day (tsname, tsday)"_s,
                             u"index tshape ix_tshape_day (tsday)"_s};
        expected.sort();
        QCOMPARE(catalog(db, false), expected);
    }

    // SQLite and PostgreSQL hold the same tables, columns and indexes, new or upgraded from the first
    // version.
    void bothDatabasesAlike_data()
    {
        QTest::addColumn<bool>("fromFirstVersion");
        QTest::newRow("new") << false;
        QTest::newRow("upgraded from version 1") << true;
    }
    void bothDatabasesAlike()
    {
        ONLY_ON_BACKEND("postgres");
        QFETCH(bool, fromFirstVersion);
        TestDb sqlite(u"sqlite"_s, false);
        TestDb postgres(u"postgres"_s, false);
        make(sqlite.db(), fromFirstVersion);
        make(postgres.db(), fromFirstVersion);
        const QStringList a = catalog(sqlite.db(), false);
        const QStringList b = catalog(postgres.db(), false);
        QVERIFY2(a == b, qPrintable(difference(a, u"SQLite"_s, b, u"PostgreSQL"_s)));
    }

    // The schema file states the current schema: a new database is made from it, and a database of the
    // first version with rows in it, upgraded, holds the same tables, columns, indexes, constraints and
    // triggers, the same reserved rows, and its own rows as they were.
    void upgradeEndsAsNew()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb fresh(backend);
        TestDb old(backend, false);
        TformDbMain &db = old.db();
        db.createSchema(1);
        const auto addRows = [](TformDbMain &to) {
            to.exec(u"insert into BMemberList (BMLCardNO, BMLName, BMLSpelling, BMLBeginDate, BMLCash)"
                    u" values (?, ?, ?, ?, ?)"_s,
                    {u"A001"_s, u"O'Brien"_s, u"OB"_s, QDate(2024, 12, 1), Money::parse(u"120.5").value()});
            to.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMCashTime) values (?, ?, ?, ?)"_s,
                    {u"20241211001"_s, 2, Money::fromInt(21), QDateTime(QDate(2024, 12, 11), QTime(9, 30))});
            to.exec(u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGSubtotal)"
                    u" values (?, ?, ?, ?, ?, ?)"_s,
                    {u"20241211001"_s, 2, 1, 2, Money::parse(u"10.5").value(), Money::fromInt(21)});
        };
        addRows(db);
        addRows(fresh.db());
        const QStringList before = contents(db);

        db.upgradeSchema();
        QCOMPARE(fresh.db().schemaVersion(), SchemaUpgrade::Current);
        QCOMPARE(db.schemaVersion(), SchemaUpgrade::Current);
        const QStringList upgraded = catalog(db, true);
        const QStringList made = catalog(fresh.db(), true);
        QVERIFY2(upgraded == made, qPrintable(difference(upgraded, u"upgraded"_s, made, u"new"_s)));
        QCOMPARE(contents(db, {u"RemindTimes"_s, u"RemindCash"_s}), before);
        QCOMPARE(contents(db), contents(fresh.db()));
        // The settings row that was there takes the reminders' thresholds of a new one.
        for (const TIniRecord &ini : {db.readIniRecord(), fresh.db().readIniRecord()}) {
            QCOMPARE(ini.RemindTimes, 2);
            QCOMPARE(ini.RemindCash, Money::fromInt(100));
        }
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
