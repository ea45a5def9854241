#include "data/lookups.h"
#include "data/tformdbmain.h"
#include "tests/fixtures/testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Reader = QList<Lookups::Entry> (*)(TformDbMain &);
Q_DECLARE_METATYPE(Reader)

class TestLookups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    // Each code table: rows written out of key order, one without a name; the other tables hold rows
    // too, so a reader of the wrong table shows.
    void codeTables_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("table");
        const QList<std::tuple<const char *, Reader, QString>> tables{
            {"course types", Lookups::courseTypes, u"BServiceType"_s},
            {"goods types", Lookups::goodsTypes, u"BGoodsType"_s},
            {"teacher grades", Lookups::workTypes, u"BWorkType"_s},
            {"student grades", Lookups::cardTypes, u"BCardType"_s},
        };
        for (const auto &[name, reader, table] : tables)
            QTest::newRow(name) << reader << table;
    }
    void codeTables()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(Reader, reader);
        QFETCH(QString, table);
        TestDb t(backend);
        TformDbMain &db = t.db();

        const QList<std::pair<QString, QString>> tables{{u"BServiceType"_s, u"BST"_s},
                                                        {u"BGoodsType"_s, u"BGT"_s},
                                                        {u"BWorkType"_s, u"BWT"_s},
                                                        {u"BCardType"_s, u"BCT"_s}};
        for (const auto &[name, prefix] : tables) {
            const QString insert =
                u"insert into "_s + name + u" ("_s + prefix + u"NO, "_s + prefix + u"Name) values (?, ?)"_s;
            const QString mark = name == table ? QString() : u" ("_s + name + u')';
            db.exec(insert, {12, QString(u"舞蹈"_s + mark)});
            db.exec(insert, {3, QString(u"O'Brien"_s + mark)});
            db.exec(insert, {7, QVariant()});
            if (name != table)
                db.exec(insert, {1, u"其他"_s});
        }

        QList<std::pair<qint64, QString>> read;
        for (const Lookups::Entry &e : reader(db))
            read.append({e.no, e.name});
        const QList<std::pair<qint64, QString>> expected{{3, u"O'Brien"_s}, {7, QString()}, {12, u"舞蹈"_s}};
        QCOMPARE(read, expected);

        db.exec(u"delete from "_s + table);
        QVERIFY(reader(db).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
