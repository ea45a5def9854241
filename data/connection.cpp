#include "connection.h"

#include "data/conversions.h"
#include "data/statement.h"
#include "data/textlimit.h"

#include <QAtomicInt>
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QAtomicInt g_connections;

// Until a connection has its locks.
class NoSessionLocks : public SessionLocks
{
public:
    void takeConnectionLock() override {}
    void dropConnectionLock(bool) override {}
    void releaseHeldLocks() override {}
    void releaseTransactionLocks() override {}
    void forgetTransactionLocks() override {}
    void retakeHeldLocks() override {}
};
NoSessionLocks g_noLocks;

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

} // namespace

Connection::Connection(const ConnectionSettings &settings)
    : m_settings(settings), m_name(u"cntMain%1"_s.arg(g_connections.fetchAndAddRelaxed(1))),
      m_dialect(Dialect::forDriver(settings.driverName())), m_locks(&g_noLocks)
{}

Connection::~Connection()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::setSessionLocks(SessionLocks *locks)
{
    m_locks = locks ? locks : &g_noLocks;
}

void Connection::open()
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
        m_locks->takeConnectionLock();
    } catch (const DbError &) {
        m_db.close();
        throw;
    }
}

void Connection::setWriteWait(int milliseconds)
{
    m_writeWaitMs = milliseconds;
    if (m_db.isOpen())
        applyWaits();
}

void Connection::applyWaits()
{
    // SQLite waits in run(), a step at a time. The server waits itself: no longer than a write may wait
    // for a lock, and a read no longer than twice that; a write transaction lifts the read's bound for
    // its own statements (see begin()).
    if (m_dialect->kind() != Dialect::PostgreSQL)
        return;
    exec(u"SET lock_timeout = %1"_s.arg(m_writeWaitMs));
    exec(u"SET statement_timeout = %1"_s.arg(2 * qint64(m_writeWaitMs)));
}

void Connection::endLockWait()
{
    m_lockWaitSpent = false;
    if (!m_lockWaited.isValid())
        return;
    m_lockWaited.invalidate();
    if (m_waitIndicator)
        m_waitIndicator(false);
}

void Connection::dropDeadConnection()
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

void Connection::setSearchPath(const QString &schema)
{
    requireIdentifier(schema);
    m_searchPath = schema;
    m_prepared.clear();
    if (m_db.isOpen() && m_dialect->kind() == Dialect::PostgreSQL) {
        // The connection lock is the schema's: the one of the schema left is let go.
        m_locks->dropConnectionLock(true);
        exec(u"set search_path to "_s + schema);
        m_locks->takeConnectionLock();
    }
}

void Connection::reopen()
{
    // Called between actions or while one begins; the old transaction died with the connection.
    m_locks->forgetTransactionLocks();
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
    m_locks->retakeHeldLocks();
}

void Connection::close()
{
    releaseTransactionLocks();
    m_locks->releaseHeldLocks();
    if (m_db.isOpen() && m_depth > 0) {
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
    }
    // Let go of at once, not when the server has noticed the connection end: maintenance waiting for
    // this workstation to leave may start right away.
    m_locks->dropConnectionLock(true);
    // Last: letting go of the locks prepares statements of this session, which must not be run on the
    // next one.
    m_prepared.clear();
    m_db.close();
    m_depth = 0;
    m_failed = false;
    m_afterCommit.clear();
}

bool Connection::isOpen() const
{
    return m_db.isOpen();
}

void Connection::fail(const QSqlQuery &query, const QString &sql) const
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

std::shared_ptr<QSqlQuery> Connection::runOnce(const QString &sql, const QVariantList &params,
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

std::shared_ptr<QSqlQuery> Connection::run(const QString &sql, const QVariantList &params, bool forwardOnly,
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

int Connection::exec(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    const int affected = q->numRowsAffected();
    q->finish();
    return affected;
}

QSqlQuery Connection::query(const QString &sql, const QVariantList &params)
{
    // The caller keeps the cursor: a statement of its own.
    return std::move(*run(sql, params, false, false));
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v;
}

QSqlQuery Connection::stream(const QString &sql, const QVariantList &params)
{
    return std::move(*run(sql, params, true, false));
}

RowSet Connection::table(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, false);
    return RowSet::read(*q);
}

QList<QSqlRecord> Connection::rows(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true, true);
    QList<QSqlRecord> out;
    while (q->next())
        out.append(q->record());
    q->finish();
    return out;
}

void Connection::begin()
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

void Connection::commit()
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
        m_afterCommit.clear();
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
        m_afterCommit.clear();
        throw;
    }
    releaseTransactionLocks();
    for (const std::function<void()> &f : std::exchange(m_afterCommit, {}))
        f();
}

void Connection::rollback()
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
    m_afterCommit.clear();
}

void Connection::afterCommit(std::function<void()> f)
{
    if (inTransaction())
        m_afterCommit.append(std::move(f));
    else
        f();
}

bool Connection::recover(const DbError &error, int attempt)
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

void Connection::reopenQuietly()
{
    try {
        reopen();
    } catch (const DbError &) {
        // The next action tries again and names the server.
    }
}

void Connection::releaseTransactionLocks()
{
    // The transaction is over: statements that failed in it can be freed now.
    m_spent.clear();
    m_locks->releaseTransactionLocks();
}

Transaction::Transaction(Connection &db) : m_db(db)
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
