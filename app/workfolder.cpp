#include "workfolder.h"

#include "data/dberror.h"
#include "data/tformdbmain.h"
#include "data/udl.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace WorkFolder {
namespace {

const QString UdlName = u"conon.udl"_s;

bool sameFolder(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString choose()
{
    const QString current = QDir::currentPath();
    if (QFileInfo::exists(QDir(current).filePath(UdlName)))
        return current;
    if (!sameFolder(current, QDir::homePath()) && QFileInfo(current).isWritable())
        return current;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? current : data;
}

Outcome prepare(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.mkpath(u"."_s))
        return Outcome::refused(u"无法建立工作文件夹 %1"_s.arg(QDir::toNativeSeparators(folder)), {},
                                Outcome::Icon::Error);
    if (dir.exists(UdlName))
        return Outcome::ok();
    ConnectionSettings embedded;
    embedded.file = dir.absoluteFilePath(u"Orvane.db"_s);
    const bool create = !QFileInfo::exists(embedded.file);
    try {
        if (create) {
            TformDbMain db(embedded);
            db.open();
            db.createSchema();
        }
        saveUdl(embedded, dir.absoluteFilePath(UdlName));
    } catch (const DbError &e) {
        // A half-made file would pass for a database on the next start.
        if (create)
            QFile::remove(embedded.file);
        return Outcome::refused(
            u"无法建立数据库 %1：%2"_s.arg(QDir::toNativeSeparators(embedded.file), e.message()), {},
            Outcome::Icon::Error);
    } catch (const UdlError &e) {
        return Outcome::refused(e.reason(), {}, Outcome::Icon::Error);
    }
    return Outcome::ok();
}

Outcome enter()
{
    const QString folder = choose();
    if (folder == QDir::currentPath())
        return Outcome::ok();
    const Outcome ready = prepare(folder);
    QDir::setCurrent(folder);
    return ready;
}

} // namespace WorkFolder
