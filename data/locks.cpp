#include "locks.h"

#include "data/statement.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

Locks::Locks(Connection &db) : m_db(db)
{
    m_db.setSessionLocks(this);
}

Locks::~Locks()
{
    m_db.setSessionLocks(nullptr);
}

const QString Locks::MaintenanceRunning =
    u"另一个工作站正在还原、初始化或清理数据库，现在不能连接，请稍后再试。"_s;

namespace {
// A lock on the whole lock file held by one open file description, not by the process, so that two
// connections of one program count as two. Unlike flock(), a change from shared to exclusive that
// cannot be granted leaves the shared lock in place.
bool setFileLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}
} // namespace

void Locks::takeConnectionLock()
{
    if (dialect().connectionLock().isEmpty()) {
        // Held across a reconnect: the lock belongs to the file, not to the connection. A database without
        // a file (an unusable data-link file) has nobody to share it with.
        if (m_usersFd >= 0 || m_db.settings().file.isEmpty())
            return;
        const QString path = m_db.settings().file + u"-users"_s;
        const QByteArray name = QFile::encodeName(path);
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw DbError(u"无法打开连接锁文件 %1：%2"_s.arg(path, QString::fromLocal8Bit(strerror(errno))));
        if (!setFileLock(fd, F_RDLCK)) {
            ::close(fd);
            throw DbError(MaintenanceRunning);
        }
        m_usersFd = fd;
        return;
    }
    // The server let go of it with an earlier session.
    m_connectionKey.clear();
    m_sole = false;
    const QString key = u"orvane:"_s + m_db.scalar(u"select coalesce(current_schema(), '')"_s).toString();
    if (!m_db.scalar(dialect().connectionLock(), {key}).toBool())
        throw DbError(MaintenanceRunning);
    m_connectionKey = key;
}

void Locks::dropConnectionLock(bool tellServer)
{
    if (m_usersFd >= 0) {
        ::close(m_usersFd);
        m_usersFd = -1;
    }
    const QString key = std::exchange(m_connectionKey, QString());
    const bool sole = std::exchange(m_sole, false);
    if (key.isEmpty() || !tellServer || !m_db.isOpen())
        return;
    // Sent as they are, without reconnecting: a lost connection has let go of both.
    for (const QString &unlock : {sole ? dialect().soleUnlock() : QString(), dialect().connectionUnlock()}) {
        if (unlock.isEmpty())
            continue;
        QSqlQuery q(m_db.cntMain());
        if (q.prepare(unlock)) {
            q.addBindValue(key);
            q.exec();
        }
    }
}

bool Locks::takeSoleUse()
{
    if (m_sole)
        return true;
    if (dialect().soleLock().isEmpty()) {
        if (m_usersFd < 0 || !setFileLock(m_usersFd, F_WRLCK))
            return false;
    } else if (m_connectionKey.isEmpty() || !m_db.scalar(dialect().soleLock(), {m_connectionKey}).toBool()) {
        return false;
    }
    m_sole = true;
    return true;
}

void Locks::releaseSoleUse()
{
    if (!std::exchange(m_sole, false))
        return;
    if (dialect().soleUnlock().isEmpty()) {
        setFileLock(m_usersFd, F_RDLCK);
        return;
    }
    try {
        if (m_db.isOpen())
            m_db.scalar(dialect().soleUnlock(), {m_connectionKey});
    } catch (const DbError &) {
        // A lost connection has let go of it.
    }
}

QString Locks::lockFile(const QString &name) const
{
    const QString dir = m_db.settings().file + u"-locks"_s;
    QDir().mkpath(dir);
    return dir + u'/' + QString::fromLatin1(name.toUtf8().toHex()) + u".lock"_s;
}

namespace {
// An exclusive lock on a file of the lock folder: held while the descriptor is open, let go by the
// system when the program ends or crashes. -1 when another descriptor holds it.
int lockByFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(u"无法建立锁文件 %1"_s.arg(path));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void unlockByFile(const QString &path, int fd)
{
    // Removed while still held, so that nobody takes a file that is about to vanish.
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
}
} // namespace

bool Locks::takeLock(const QString &name, const QString &statement, QHash<QString, int> &into)
{
    if (statement.isEmpty()) {
        const int fd = lockByFile(lockFile(name));
        if (fd < 0)
            return false;
        into.insert(name, fd);
        return true;
    }
    if (!m_db.scalar(statement, {name}).toBool())
        return false;
    into.insert(name, 0);
    return true;
}

bool Locks::holdLock(const QString &name)
{
    return m_heldLocks.contains(name) || takeLock(name, dialect().holdLock(), m_heldLocks);
}

void Locks::releaseLock(const QString &name)
{
    const auto found = m_heldLocks.find(name);
    if (found == m_heldLocks.end())
        return;
    const int fd = *found;
    m_heldLocks.erase(found);
    if (dialect().releaseLock().isEmpty()) {
        unlockByFile(lockFile(name), fd);
        return;
    }
    try {
        if (m_db.isOpen())
            m_db.scalar(dialect().releaseLock(), {name});
    } catch (const DbError &) {
        // A lost connection has let go of it already.
    }
}

bool Locks::tryLockForTransaction(const QString &name)
{
    if (!m_db.inTransaction())
        throw std::logic_error("tryLockForTransaction needs a write transaction");
    if (m_heldLocks.contains(name))
        return false;
    return m_txLocks.contains(name) || takeLock(name, dialect().tryTransactionLock(), m_txLocks);
}

void Locks::releaseTransactionLocks()
{
    // The server lets go of transaction locks itself.
    if (dialect().tryTransactionLock().isEmpty())
        for (auto it = m_txLocks.cbegin(); it != m_txLocks.cend(); ++it)
            unlockByFile(lockFile(it.key()), it.value());
    m_txLocks.clear();
}

void Locks::releaseHeldLocks()
{
    for (const QString &name : m_heldLocks.keys())
        releaseLock(name);
}

void Locks::forgetTransactionLocks()
{
    m_txLocks.clear();
}

void Locks::retakeHeldLocks()
{
    // The server let go of the session's locks with the old connection; take back what is still free.
    if (!dialect().holdLock().isEmpty()) {
        for (const QString &name : m_heldLocks.keys())
            if (!m_db.scalar(dialect().holdLock(), {name}).toBool())
                m_heldLocks.remove(name);
    }
}

void Locks::serialise(const QString &name)
{
    if (!m_db.inTransaction())
        throw std::logic_error("serialise needs a write transaction");
    const QString lock = dialect().serialLock();
    if (!lock.isEmpty())
        m_db.exec(lock, {name});
}
