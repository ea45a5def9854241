#include "core/shipped.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestShipped : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A file is taken from beside the program first (a build tree), then from share/orvane of an
    // installed tree; in neither, the path beside the program is named. Files and folders alike.
    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("beside only") << u"wu.jpg"_s << true << false << u"usr/bin/wu.jpg"_s;
        QTest::newRow("installed only") << u"wu.jpg"_s << false << true << u"usr/share/orvane/wu.jpg"_s;
        QTest::newRow("both: beside wins") << u"wu.jpg"_s << true << true << u"usr/bin/wu.jpg"_s;
        QTest::newRow("neither: beside named") << u"wu.jpg"_s << false << false << u"usr/bin/wu.jpg"_s;
        QTest::newRow("installed folder") << u"report"_s << false << true << u"usr/share/orvane/report"_s;
        QTest::newRow("folder beside") << u"report"_s << true << true << u"usr/bin/report"_s;
    }
    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(u"usr/bin"_s) && dir.mkpath(u"usr/share/orvane"_s));
        const auto make = [&](const QString &path) {
            if (name == u"report"_s)
                return dir.mkpath(path);
            QFile f(dir.filePath(path));
            return f.open(QIODevice::WriteOnly);
        };
        if (beside)
            QVERIFY(make(u"usr/bin/"_s + name));
        if (installed)
            QVERIFY(make(u"usr/share/orvane/"_s + name));
        QCOMPARE(shippedFile(name, dir.filePath(u"usr/bin"_s)), dir.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(TestShipped)
#include "tst_shipped.moc"
