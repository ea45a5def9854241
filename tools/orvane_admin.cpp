// Administration tool: creates the school's database on SQLite or PostgreSQL and writes conon.udl.
#include "data/tformdbmain.h"
#include "data/udl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage:\n"
           "  orvane-admin create --sqlite FILE [--udl PATH]\n"
           "  orvane-admin create --postgres \"host=... port=... dbname=... user=... password=...\" "
           "[--udl PATH]\n"
           "  orvane-admin upgrade (--sqlite FILE | --postgres \"...\")\n"
           "  orvane-admin udl (--sqlite FILE | --postgres \"...\") --udl PATH\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    ConnectionSettings settings;
    bool haveTarget = false;
    QString udlPath;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (i + 1 >= args.size())
            return usage();
        if (a == u"--sqlite"_s) {
            settings.provider = ConnectionSettings::SQLite;
            settings.file = QFileInfo(args.at(++i)).absoluteFilePath();
            haveTarget = true;
        } else if (a == u"--postgres"_s) {
            try {
                settings = parseConninfo(args.at(++i));
            } catch (const UdlError &e) {
                QTextStream(stderr) << e.reason() << "\n";
                return 2;
            }
            haveTarget = true;
        } else if (a == u"--udl"_s) {
            udlPath = QFileInfo(args.at(++i)).absoluteFilePath();
        } else {
            return usage();
        }
    }
    if (!haveTarget)
        return usage();

    try {
        if (command == u"create"_s) {
            if (settings.provider == ConnectionSettings::SQLite && QFileInfo::exists(settings.file)) {
                QTextStream(stderr) << "refusing to overwrite " << settings.file << "\n";
                return 1;
            }
            TformDbMain db(settings);
            db.open();
            db.createSchema();
            QTextStream(stdout) << "database created\n";
        } else if (command == u"upgrade"_s) {
            TformDbMain db(settings);
            db.open();
            db.upgradeSchema();
            QTextStream(stdout) << "database at version " << db.schemaVersion() << "\n";
        } else if (command != u"udl"_s || udlPath.isEmpty()) {
            return usage();
        }
        if (!udlPath.isEmpty()) {
            saveUdl(settings, udlPath);
            QTextStream(stdout) << "wrote " << udlPath << "\n";
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "database error: " << e.message() << "\n";
        return 1;
    } catch (const UdlError &e) {
        QTextStream(stderr) << e.reason() << "\n";
        return 1;
    }
    return 0;
}
