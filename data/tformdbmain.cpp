#include "tformdbmain.h"

#include "data/aftercommit.h"
#include "data/schemaupgrade.h"
#include "data/textlimit.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QThread>
#include <QTimeZone>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

TIniRecord IniRecord;
TOperator CurOperator;

namespace {

// While TZ is unset, glibc looks at /etc/localtime again on every conversion to or from local time: a
// file-system lookup for each date-time value read, which costs more than the statement on a year's
// rows. Naming the same zone makes it read the file once. Set before main, while there is one thread.
const bool localZoneNamed = [] {
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(u"/etc/localtime"_s))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
TformDbMain *g_instance = nullptr;
QAtomicInt g_connections;

QVariant bindable(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dbDate(value.toDate());
    case QMetaType::QDateTime:
        return dbDateTime(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    // An empty box gives a null text; it means "empty", not NULL (NULL is QVariant()).
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1StringView(""));
    return value;
}

// A text the databases cannot store as typed: PostgreSQL refuses NUL outright (and echoes the value in
// its message), and a lone surrogate has no UTF-8 form.
void requireStorableText(const QVariant &value, const QString &sql)
{
    if (value.metaType().id() != QMetaType::QString)
        return;
    if (!TextLimit::isStorable(value.toString()))
        throw DbError(u"输入的文字"_s + TextLimit::unstorable(), sql);
}

bool isRead(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(6);
    return head.compare(u"select", Qt::CaseInsensitive) == 0 || head.startsWith(u"with", Qt::CaseInsensitive);
}

const QString OtherWriter = u"另一个工作站正在写入数据，请稍后重试。"_s;
const QString LostNotSaved = u"与数据库服务器的连接中断，此操作没有保存，请重试。"_s;
const QString LostAtCommit = u"保存时与数据库服务器的连接中断，无法确认此操作是否已保存，请查看后再试。"_s;
const QString LostMaybe = u"与数据库服务器的连接中断过，已重新连接；此操作可能没有保存，请查看后再试。"_s;
const QString Conflicted = u"其他工作站正在同时修改相同的数据，此操作没有保存，请重试。"_s;
const QString ReadTooLong = u"读取数据的时间过长，已停止，请稍后重试。"_s;

int toFlag(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toString().toInt(&ok);
    return ok ? i : static_cast<int>(std::lround(v.toDouble()));
}
} // namespace

QString dbDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString dbDateTime(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

std::optional<QTime> readTimeOfDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : {u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

namespace {

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" read digit by digit: the general parser
// costs more than the statement on a year's rows. Anything else is left to it.
int digits(QStringView text, qsizetype at, qsizetype count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::optional<QDate> storedDate(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' || (text.size() > 10 && text[10] != u' '))
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    return QDate(y, m, d);
}

} // namespace

QDate readDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return readDateTime(value).date();
    const QString text = value.toString();
    if (const auto d = storedDate(text))
        return *d;
    return QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
}

QDateTime readDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime) {
        // The server keeps wall-clock values without a zone; keep them as such.
        const QDateTime dt = value.toDateTime();
        return QDateTime(dt.date(), dt.time());
    }
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString();
    if (text.size() == 19 && text[13] == u':' && text[16] == u':') {
        const int h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
        const std::optional<QDate> d = storedDate(text);
        if (d && h >= 0 && m >= 0 && s >= 0 && QTime::isValid(h, m, s))
            return QDateTime(*d, QTime(h, m, s));
    }
    QDateTime dt = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
    return dt;
}

QString containsPattern(const QString &part)
{
    QString escaped;
    escaped.reserve(part.size() + 2);
    for (const QChar c : part) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

void appendContains(SqlStatement &st, const QString &column, const QString &part, const QString &joiner)
{
    if (part.isEmpty())
        return;
    st.sql += u' ' + joiner + u" lower("_s + column + u") like ? escape '\\'"_s;
    st.params << containsPattern(part.toLower());
}

QString inList(qsizetype count)
{
    QString marks = u" in (?"_s;
    for (qsizetype i = 1; i < count; ++i)
        marks += u", ?"_s;
    return marks + u')';
}

void requireIdentifier(const QString &name)
{
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!re.match(name).hasMatch())
        throw std::invalid_argument("not an SQL identifier: " + name.toStdString());
}

TformDbMain::TformDbMain(const ConnectionSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_name(u"cntMain%1"_s.arg(g_connections.fetchAndAddRelaxed(1))),
      m_dialect(Dialect::forDriver(settings.driverName()))
{
    setObjectName(u"formDbMain"_s);
    if (!g_instance)
        g_instance = this;
}

TformDbMain::~TformDbMain()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    if (g_instance == this)
        g_instance = nullptr;
}

TformDbMain *TformDbMain::instance()
{
    return g_instance;
}

void TformDbMain::open()
{
    if (m_db.isOpen())
        return;
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(m_settings.driverName(), m_name);
        if (!m_db.isValid())
            throw DbError(u"数据库驱动 %1 不可用"_s.arg(m_settings.driverName()));
    }
    if (m_settings.provider == ConnectionSettings::SQLite) {
        m_db.setDatabaseName(m_settings.file);
        // Several programs on one machine may share the file: a write waits for the other writer in
        // short steps (run() repeats them up to the write wait) so that the wait can be shown.
        m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=250"_s);
    } else {
        m_db.setHostName(m_settings.host);
        m_db.setPort(m_settings.port);
        m_db.setDatabaseName(m_settings.database);
        m_db.setUserName(m_settings.user);
        m_db.setPassword(m_settings.password);
        m_db.setConnectOptions(u"connect_timeout=10"_s);
    }
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open()) {
        const QSqlError err = m_db.lastError();
        throw DbError(err.databaseText().isEmpty() ? err.text() : err.databaseText());
    }
    m_everOpened = true;
    try {
        if (m_dialect->kind() == Dialect::SQLite) {
            exec(u"PRAGMA journal_mode=WAL"_s);
            exec(u"PRAGMA synchronous=FULL"_s);
            // The default 2 MiB page cache misses on every report over years of bookings; a connection
            // lives all day, so a larger one keeps what the last report read.
            exec(u"PRAGMA cache_size=-32768"_s);
        } else {
            exec(u"SET client_min_messages TO warning"_s);
            applyWaits();
            if (!m_searchPath.isEmpty())
                exec(u"set search_path to "_s + m_searchPath);
        }
        takeConnectionLock();
    } catch (const DbError &) {
        m_db.close();
        throw;
    }
}

void TformDbMain::setWriteWait(int milliseconds)
{
    m_writeWaitMs = milliseconds;
    if (m_db.isOpen())
        applyWaits();
}

void TformDbMain::applyWaits()
{
    // SQLite waits in run(), a step at a time. The server waits itself: no longer than a write may wait
    // for a lock, and a read no longer than twice that; a write transaction lifts the read's bound for
    // its own statements (see begin()).
    if (m_dialect->kind() != Dialect::PostgreSQL)
        return;
    exec(u"SET lock_timeout = %1"_s.arg(m_writeWaitMs));
    exec(u"SET statement_timeout = %1"_s.arg(2 * qint64(m_writeWaitMs)));
}

void TformDbMain::endLockWait()
{
    m_lockWaitSpent = false;
    if (!m_lockWaited.isValid())
        return;
    m_lockWaited.invalidate();
    if (m_waitIndicator)
        m_waitIndicator(false);
}

void TformDbMain::dropDeadConnection()
{
    auto stale = std::exchange(m_prepared, {});
    auto spent = std::exchange(m_spent, {});
    m_db.close();
    if (m_dialect->kind() == Dialect::PostgreSQL) {
        // Each cached statement would ask the dead session to free it and warn when it cannot, once per
        // statement. Without their driver they ask nothing: it goes first, under a name of its own.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_name = u"cntMain%1"_s.arg(g_connections.fetchAndAddRelaxed(1));
    }
    stale.clear();
    spent.clear();
}

void TformDbMain::setSearchPath(const QString &schema)
{
    requireIdentifier(schema);
    m_searchPath = schema;
    m_prepared.clear();
    if (m_db.isOpen() && m_dialect->kind() == Dialect::PostgreSQL) {
        // The connection lock is the schema's: the one of the schema left is let go.
        dropConnectionLock(true);
        exec(u"set search_path to "_s + schema);
        takeConnectionLock();
    }
}

const QString TformDbMain::MaintenanceRunning =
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

void TformDbMain::takeConnectionLock()
{
    if (m_dialect->connectionLock().isEmpty()) {
        // Held across a reconnect: the lock belongs to the file, not to the connection. A database without
        // a file (an unusable data-link file) has nobody to share it with.
        if (m_usersFd >= 0 || m_settings.file.isEmpty())
            return;
        const QString path = m_settings.file + u"-users"_s;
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
    const QString key = u"orvane:"_s + scalar(u"select coalesce(current_schema(), '')"_s).toString();
    if (!scalar(m_dialect->connectionLock(), {key}).toBool())
        throw DbError(MaintenanceRunning);
    m_connectionKey = key;
}

void TformDbMain::dropConnectionLock(bool tellServer)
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
    for (const QString &unlock :
         {sole ? m_dialect->soleUnlock() : QString(), m_dialect->connectionUnlock()}) {
        if (unlock.isEmpty())
            continue;
        QSqlQuery q(m_db);
        if (q.prepare(unlock)) {
            q.addBindValue(key);
            q.exec();
        }
    }
}

bool TformDbMain::takeSoleUse()
{
    if (m_sole)
        return true;
    if (m_dialect->soleLock().isEmpty()) {
        if (m_usersFd < 0 || !setFileLock(m_usersFd, F_WRLCK))
            return false;
    } else if (m_connectionKey.isEmpty() || !scalar(m_dialect->soleLock(), {m_connectionKey}).toBool()) {
        return false;
    }
    m_sole = true;
    return true;
}

void TformDbMain::releaseSoleUse()
{
    if (!std::exchange(m_sole, false))
        return;
    if (m_dialect->soleUnlock().isEmpty()) {
        setFileLock(m_usersFd, F_RDLCK);
        return;
    }
    try {
        if (m_db.isOpen())
            scalar(m_dialect->soleUnlock(), {m_connectionKey});
    } catch (const DbError &) {
        // A lost connection has let go of it.
    }
}

void TformDbMain::reopen()
{
    // Called between actions or while one begins; the old transaction died with the connection.
    m_txLocks.clear();
    m_failed = false;
    dropDeadConnection();
    try {
        open();
    } catch (const DbError &e) {
        const QString server = m_settings.provider == ConnectionSettings::SQLite
                                   ? m_settings.file
                                   : u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port);
        throw DbError(u"无法连接数据库服务器 %1：%2"_s.arg(server, e.message()), {},
                      DbError::Kind::ConnectionLost);
    }
    // The server let go of the session's locks with the old connection; take back what is still free.
    if (!m_dialect->holdLock().isEmpty()) {
        for (const QString &name : m_heldLocks.keys())
            if (!scalar(m_dialect->holdLock(), {name}).toBool())
                m_heldLocks.remove(name);
    }
}

void TformDbMain::close()
{
    m_prepared.clear();
    releaseTransactionLocks();
    for (const QString &name : m_heldLocks.keys())
        releaseLock(name);
    if (m_db.isOpen() && m_depth > 0) {
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
    }
    // Let go of at once, not when the server has noticed the connection end: maintenance waiting for
    // this workstation to leave may start right away.
    dropConnectionLock(true);
    m_db.close();
    m_depth = 0;
    m_failed = false;
}

bool TformDbMain::isOpen() const
{
    return m_db.isOpen();
}

void TformDbMain::fail(const QSqlQuery &query, const QString &sql) const
{
    const QSqlError err = query.lastError();
    QString message = err.databaseText().trimmed();
    if (message.isEmpty())
        message = err.text().trimmed();
    if (message.isEmpty())
        message = u"数据库未连接"_s;
    const DbError::Kind kind = m_dialect->classify(err);
    if (kind == DbError::Kind::Busy)
        message = OtherWriter;
    else if (kind == DbError::Kind::TimedOut)
        message = ReadTooLong;
    throw DbError(message, sql, kind);
}

std::shared_ptr<QSqlQuery> TformDbMain::runOnce(const QString &sql, const QVariantList &params,
                                                bool forwardOnly, bool cache)
{
    if (!m_db.isOpen())
        throw DbError(u"数据库未连接"_s, sql);
    ++m_statements;
    if (m_depth > 0 && !m_beginning && !isRead(sql))
        m_wrote = true;
    if (params.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare DDL, transaction control or SET.
        auto q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(forwardOnly);
        if (!q->exec(sql))
            fail(*q, sql);
        return q;
    }
    // A statement run again is prepared once per connection: on PostgreSQL one round trip and no new plan.
    std::shared_ptr<QSqlQuery> q = cache ? m_prepared.value(sql) : nullptr;
    if (!q) {
        q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(forwardOnly);
        if (!q->prepare(sql))
            fail(*q, sql);
        if (cache) {
            // Statements built with a varying number of placeholders must not grow it without end.
            if (m_prepared.size() >= 500)
                m_prepared.clear();
            m_prepared.insert(sql, q);
        }
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, bindable(params.at(i)));
    if (!q->exec()) {
        // A statement that failed stays prepared. Freeing it now would be refused inside the failed
        // transaction, or by a server that is gone, and warn each time: one of its own is freed when the
        // transaction has ended, or with its connection.
        if (!cache && (m_depth > 0 || m_dialect->classify(q->lastError()) == DbError::Kind::ConnectionLost))
            m_spent.append(q);
        fail(*q, sql);
    }
    return q;
}

std::shared_ptr<QSqlQuery> TformDbMain::run(const QString &sql, const QVariantList &params, bool forwardOnly,
                                            bool cache)
{
    for (const QVariant &p : params)
        requireStorableText(p, sql);
    // Outside a transaction a statement stands alone and may be sent again; so may the BEGIN of one.
    const bool standalone = m_depth == 0 || (m_depth == 1 && m_beginning);
    QElapsedTimer waited;
    bool lost = false;
    for (;;) {
        try {
            if (!m_db.isOpen() && m_everOpened && standalone && !lost) {
                lost = true;
                reopen();
            }
            std::shared_ptr<QSqlQuery> q = runOnce(sql, params, forwardOnly, cache);
            if (waited.isValid() && m_waitIndicator)
                m_waitIndicator(false);
            return q;
        } catch (const DbError &e) {
            // The server waited the whole wait already.
            if (e.kind() == DbError::Kind::Busy && m_dialect->kind() == Dialect::PostgreSQL && standalone)
                m_lockWaitSpent = true;
            if (e.kind() == DbError::Kind::Busy && standalone && m_dialect->kind() == Dialect::SQLite) {
                if (!waited.isValid()) {
                    waited.start();
                    if (m_waitIndicator)
                        m_waitIndicator(true);
                }
                if (waited.elapsed() < m_writeWaitMs) {
                    QThread::msleep(20);
                    continue;
                }
            }
            if (waited.isValid() && m_waitIndicator)
                m_waitIndicator(false);
            if (e.kind() == DbError::Kind::ConnectionLost && standalone && !lost) {
                lost = true;
                reopen();
                if (isRead(sql) || m_beginning)
                    continue;
                throw DbError(LostMaybe, sql, DbError::Kind::Other);
            }
            throw;
        }
    }
}

int TformDbMain::exec(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    const int affected = q->numRowsAffected();
    q->finish();
    return affected;
}

QSqlQuery TformDbMain::query(const QString &sql, const QVariantList &params)
{
    // The caller keeps the cursor: a statement of its own.
    return std::move(*run(sql, params, false, false));
}

QVariant TformDbMain::scalar(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v;
}

QSqlQuery TformDbMain::stream(const QString &sql, const QVariantList &params)
{
    return std::move(*run(sql, params, true, false));
}

RowSet TformDbMain::table(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, false);
    return RowSet::read(*q);
}

QList<QSqlRecord> TformDbMain::rows(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    QList<QSqlRecord> out;
    while (q->next())
        out.append(q->record());
    q->finish();
    return out;
}

namespace {

// What afterCommit() holds for each connection's open transaction.
QHash<const TformDbMain *, QList<std::function<void()>>> &pendingAfterCommit()
{
    static QHash<const TformDbMain *, QList<std::function<void()>>> pending;
    return pending;
}

} // namespace

void afterCommit(TformDbMain &db, std::function<void()> f)
{
    if (db.inTransaction())
        pendingAfterCommit()[&db].append(std::move(f));
    else
        f();
}

void TformDbMain::begin()
{
    if (m_depth++ > 0)
        return;
    m_failed = false;
    m_wrote = false;
    m_commitLost = false;
    m_beginning = true;
    QString start = m_dialect->beginWrite();
    if (m_dialect->kind() == Dialect::PostgreSQL) {
        // Sent with the BEGIN, in its round trip. A write takes as long as it needs; a lock held
        // elsewhere is waited for whole, or in steps inside an action, which runs again after each.
        const int lockWait = m_inAction ? std::min(LockWaitStepMs, m_writeWaitMs) : m_writeWaitMs;
        start += u"; SET LOCAL statement_timeout = 0; SET LOCAL lock_timeout = %1"_s.arg(lockWait);
    }
    try {
        exec(start);
    } catch (...) {
        m_beginning = false;
        m_depth = 0;
        throw;
    }
    m_beginning = false;
}

void TformDbMain::commit()
{
    if (m_depth == 0)
        throw std::logic_error("commit without a transaction");
    if (--m_depth > 0)
        return;
    if (m_failed) {
        m_failed = false;
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
        releaseTransactionLocks();
        pendingAfterCommit().remove(this);
        throw DbError(u"事务中的一步失败，全部操作已撤销"_s);
    }
    try {
        exec(u"COMMIT"_s);
    } catch (const DbError &e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            m_commitLost = true;
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
        releaseTransactionLocks();
        pendingAfterCommit().remove(this);
        throw;
    }
    releaseTransactionLocks();
    for (const std::function<void()> &f : pendingAfterCommit().take(this))
        f();
}

void TformDbMain::rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_failed = true;
        return;
    }
    m_failed = false;
    QSqlQuery q(m_db);
    q.exec(u"ROLLBACK"_s);
    releaseTransactionLocks();
    pendingAfterCommit().remove(this);
}

bool TformDbMain::recover(const DbError &error, int attempt)
{
    switch (error.kind()) {
    case DbError::Kind::Busy:
        // SQLite waited in run() already, as did the server for a statement outside a transaction.
        if (m_dialect->kind() != Dialect::PostgreSQL || m_lockWaitSpent)
            return false;
        if (!m_lockWaited.isValid()) {
            m_lockWaited.start();
            if (m_waitIndicator)
                m_waitIndicator(true);
        }
        if (m_lockWaited.elapsed() + std::min(LockWaitStepMs, m_writeWaitMs) <= m_writeWaitMs)
            return true;
        endLockWait();
        throw DbError(OtherWriter, error.statement(), DbError::Kind::Busy);
    case DbError::Kind::Conflict:
        if (attempt >= ActionAttempts)
            throw DbError(Conflicted, error.statement(), DbError::Kind::Conflict);
        // Apart a little, so that the two actions do not meet again at once.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 20) * attempt);
        return true;
    case DbError::Kind::ConnectionLost:
        if (m_commitLost) {
            reopenQuietly();
            throw DbError(LostAtCommit, error.statement(), DbError::Kind::Other);
        }
        if (m_wrote) {
            reopenQuietly();
            throw DbError(LostNotSaved, error.statement(), DbError::Kind::Other);
        }
        if (attempt >= ActionAttempts)
            return false;
        reopen(); // names the server when it stays unreachable
        return true;
    default:
        return false;
    }
}

void TformDbMain::reopenQuietly()
{
    try {
        reopen();
    } catch (const DbError &) {
        // The next action tries again and names the server.
    }
}

QString TformDbMain::lockFile(const QString &name) const
{
    const QString dir = m_settings.file + u"-locks"_s;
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

bool TformDbMain::takeLock(const QString &name, const QString &statement, QHash<QString, int> &into)
{
    if (statement.isEmpty()) {
        const int fd = lockByFile(lockFile(name));
        if (fd < 0)
            return false;
        into.insert(name, fd);
        return true;
    }
    if (!scalar(statement, {name}).toBool())
        return false;
    into.insert(name, 0);
    return true;
}

bool TformDbMain::holdLock(const QString &name)
{
    return m_heldLocks.contains(name) || takeLock(name, m_dialect->holdLock(), m_heldLocks);
}

void TformDbMain::releaseLock(const QString &name)
{
    const auto found = m_heldLocks.find(name);
    if (found == m_heldLocks.end())
        return;
    const int fd = *found;
    m_heldLocks.erase(found);
    if (m_dialect->releaseLock().isEmpty()) {
        unlockByFile(lockFile(name), fd);
        return;
    }
    try {
        if (m_db.isOpen())
            scalar(m_dialect->releaseLock(), {name});
    } catch (const DbError &) {
        // A lost connection has let go of it already.
    }
}

bool TformDbMain::tryLockForTransaction(const QString &name)
{
    if (!inTransaction())
        throw std::logic_error("tryLockForTransaction needs a write transaction");
    if (m_heldLocks.contains(name))
        return false;
    return m_txLocks.contains(name) || takeLock(name, m_dialect->tryTransactionLock(), m_txLocks);
}

void TformDbMain::releaseTransactionLocks()
{
    // The transaction is over: statements that failed in it can be freed now.
    m_spent.clear();
    // The server lets go of transaction locks itself.
    if (m_dialect->tryTransactionLock().isEmpty())
        for (auto it = m_txLocks.cbegin(); it != m_txLocks.cend(); ++it)
            unlockByFile(lockFile(it.key()), it.value());
    m_txLocks.clear();
}

Transaction::Transaction(TformDbMain &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        throw std::logic_error("transaction already finished");
    m_done = true;
    m_db.commit();
}

QDateTime TformDbMain::now() const
{
    const QDateTime t = m_clock ? m_clock() : QDateTime::currentDateTime();
    // Whole seconds: the stored form has no fractions.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

void TformDbMain::createSchema(int version)
{
    QFile file(Dialect::schemaResource());
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"找不到建库脚本 "_s + file.fileName());
    const QStringList statements = m_dialect->schemaStatements(QString::fromUtf8(file.readAll()));
    Transaction tx(*this);
    for (const QString &statement : statements)
        exec(statement);
    // A new database takes the same steps as one brought up from the first version.
    SchemaUpgrade::run(*this, 1, version == 0 ? SchemaUpgrade::Current : version);
    tx.commit();
    m_prepared.clear();
}

int TformDbMain::schemaVersion()
{
    if (scalar(m_dialect->tableExists(), {u"sysversion"_s}).toInt() == 0)
        return scalar(m_dialect->tableExists(), {u"ini"_s}).toInt() > 0 ? 1 : 0;
    return scalar(u"select max(SVVersion) from SysVersion"_s).toInt();
}

void TformDbMain::upgradeSchema()
{
    Transaction tx(*this);
    const int version = schemaVersion();
    if (version == 0)
        throw DbError(u"数据库中没有本系统的数据表，请先用 orvane-admin create 建立数据库。"_s);
    if (version > SchemaUpgrade::Current)
        throw DbError(
            u"数据库的版本(%1)比本程序(%2)新，请使用新版程序。"_s.arg(version).arg(SchemaUpgrade::Current));
    if (version < SchemaUpgrade::Current)
        SchemaUpgrade::run(*this, version);
    tx.commit();
    m_prepared.clear();
}

TIniRecord TformDbMain::readIniRecord()
{
    const QList<QSqlRecord> found = rows(u"select * from ini"_s);
    if (found.isEmpty())
        throw DbError(u"系统设置表 ini 中没有记录"_s);
    const QSqlRecord &r = found.first();
    auto text = [&](const char *name) { return r.value(QLatin1StringView(name)).toString(); };
    auto flag = [&](const char *name) { return toFlag(r.value(QLatin1StringView(name))); };
    TIniRecord ini;
    ini.UnitName = text("UnitName");
    ini.UnitMan = text("UnitMan");
    ini.UnitTel = text("UnitTel");
    ini.UnitFax = text("UnitFax");
    ini.UnitAddr = text("UnitAddr");
    ini.BillString = text("BillString");
    ini.CardPayPass = flag("CardPayPass");
    ini.FreePayPass = flag("FreePayPass");
    ini.FreePayPassWord = text("FreePayPassWord");
    ini.ArrearPayPass = flag("ArrearPayPass");
    ini.ArrearPayPassWord = text("ArrearPayPassWord");
    ini.DibsMax = Money::fromVariant(r.value(u"DibsMax"_s));
    ini.ServiceTC = flag("ServiceTC");
    ini.ServicePresentTC = flag("ServicePresentTC");
    ini.OnDutyTime = text("OnDutyTime");
    ini.OffDutyTime = text("OffDutyTime");
    ini.PrintPage = flag("PrintPage");
    ini.Remind = flag("Remind");
    ini.BakDir = text("BakDir");
    ini.RemindTimes = flag("RemindTimes");
    ini.RemindCash = Money::fromVariant(r.value(u"RemindCash"_s));
    return ini;
}

void TformDbMain::LoadIniRecord()
{
    IniRecord = readIniRecord();
}

void TformDbMain::serialise(const QString &name)
{
    if (!inTransaction())
        throw std::logic_error("serialise needs a write transaction");
    const QString lock = m_dialect->serialLock();
    if (!lock.isEmpty())
        exec(lock, {name});
}

QString TformDbMain::NewRecordNO(const QString &table, const QString &keyColumn)
{
    requireIdentifier(table);
    requireIdentifier(keyColumn);
    if (!inTransaction())
        throw std::logic_error("NewRecordNO needs the transaction that stores the new row");
    const QDate day = today();
    const QString prefix = day.toString(u"yyyyMMdd"_s);
    const QString next = day.addDays(1).toString(u"yyyyMMdd"_s);
    // A range rather than LIKE, so the key's index serves on both databases. Longest first: past the
    // 999th number of a day the serial grows a digit and must still sort after the three-digit ones.
    const QVariant last = scalar(u"select "_s + keyColumn + u" from "_s + table + u" where "_s + keyColumn +
                                     u" >= ? and "_s + keyColumn + u" < ? order by length("_s + keyColumn +
                                     u") desc, "_s + keyColumn + u" desc limit 1"_s,
                                 {prefix, next});
    qint64 serial = 0;
    if (last.isValid() && !last.isNull()) {
        bool ok = false;
        serial = last.toString().mid(prefix.size()).toLongLong(&ok);
        if (!ok)
            throw DbError(u"%1 中今天的编号 %2 无法识别"_s.arg(table, last.toString()));
    }
    // The day's counter remembers numbers whose rows were deleted since. Its row lock serialises the
    // workstations drawing for this table until this transaction ends.
    serial = scalar(u"insert into SysSerial (SSTable, SSDay, SSLast) values (?, ?, ?)"
                    u" on conflict (SSTable, SSDay) do update set SSLast ="
                    u" case when SysSerial.SSLast >= excluded.SSLast then SysSerial.SSLast + 1"
                    u" else excluded.SSLast end returning SSLast"_s,
                    {table.toLower(), prefix, serial + 1})
                 .toLongLong();
    return prefix + u"%1"_s.arg(serial, 3, 10, QChar(u'0'));
}

qint64 TformDbMain::countReferences(const QVariant &key, const QList<Reference> &refs)
{
    if (refs.isEmpty())
        return 0;
    QStringList parts;
    QVariantList params;
    for (const Reference &r : refs) {
        requireIdentifier(r.table);
        requireIdentifier(r.column);
        parts << u"select count(*) as SL from "_s + r.table + u" where "_s + r.column + u" = ?"_s;
        params << key;
    }
    return scalar(u"select sum(SL) as SumSL from ("_s + parts.join(u" union all "_s) + u") a"_s, params)
        .toLongLong();
}

QString TformDbMain::LookupValue(const QString &table, const QString &column, const QString &keyColumn,
                                 const QVariant &key, bool quote)
{
    requireIdentifier(table);
    requireIdentifier(column);
    requireIdentifier(keyColumn);
    QVariant bound = key;
    if (!quote) {
        bool ok = false;
        const qlonglong n = key.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return {};
        bound = n;
    }
    const QVariant v = scalar(
        u"select "_s + column + u" from "_s + table + u" where "_s + keyColumn + u" = ? limit 1"_s, {bound});
    return v.isNull() ? QString() : v.toString();
}
