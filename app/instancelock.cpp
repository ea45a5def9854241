#include "instancelock.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

InstanceLock::InstanceLock(const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(u"Qorlin"_s));
    // Held for the whole run: only a dead process's lock counts as stale, never an old one.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

QString InstanceLock::path() const
{
    return m_lock->fileName();
}
