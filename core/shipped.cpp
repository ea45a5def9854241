#include "shipped.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString shippedFile(const QString &name, const QString &programDir)
{
    const QDir dir(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir);
    const QString beside = dir.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(dir.filePath(QStringLiteral(ORVANE_DATA_FROM_BIN) + u'/' + name));
    return QFileInfo::exists(installed) ? installed : beside;
}
