#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One copy of the program per computer: a lock file named "Qorlin" in the user's runtime folder
// (the temporary folder when there is none). Held until the object goes.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &folder = {});
    bool acquired() const { return m_acquired; }
    QString path() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
