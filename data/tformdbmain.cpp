#include "tformdbmain.h"

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QTimeZone>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

TIniRecord IniRecord;
TOperator CurOperator;

namespace {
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

QDate readDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return readDateTime(value).date();
    return QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s);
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
    QDateTime dt = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
    return dt;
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
        // Several programs on one machine may share the file: wait for a writer instead of failing.
        m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=15000"_s);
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
    if (m_dialect->kind() == Dialect::SQLite) {
        exec(u"PRAGMA journal_mode=WAL"_s);
        exec(u"PRAGMA synchronous=FULL"_s);
    } else {
        exec(u"SET client_min_messages TO warning"_s);
    }
}

void TformDbMain::close()
{
    if (m_db.isOpen()) {
        if (m_depth > 0) {
            QSqlQuery q(m_db);
            q.exec(u"ROLLBACK"_s);
        }
        m_db.close();
    }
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
    throw DbError(message, sql, m_dialect->isUniqueViolation(err));
}

QSqlQuery TformDbMain::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    if (!m_db.isOpen())
        throw DbError(u"数据库未连接"_s, sql);
    QSqlQuery q(m_db);
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare DDL, transaction control or SET.
        if (!q.exec(sql))
            fail(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        fail(q, sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec())
        fail(q, sql);
    return q;
}

int TformDbMain::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params, true);
    return q.numRowsAffected();
}

QSqlQuery TformDbMain::query(const QString &sql, const QVariantList &params)
{
    return run(sql, params, false);
}

QVariant TformDbMain::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params, true);
    return q.next() ? q.value(0) : QVariant();
}

QList<QSqlRecord> TformDbMain::rows(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params, true);
    QList<QSqlRecord> out;
    while (q.next())
        out.append(q.record());
    return out;
}

void TformDbMain::begin()
{
    if (m_depth++ > 0)
        return;
    m_failed = false;
    try {
        exec(m_dialect->beginWrite());
    } catch (...) {
        m_depth = 0;
        throw;
    }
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
        throw DbError(u"事务中的一步失败，全部操作已撤销"_s);
    }
    try {
        exec(u"COMMIT"_s);
    } catch (...) {
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK"_s);
        throw;
    }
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

void TformDbMain::createSchema()
{
    QFile file(m_dialect->schemaResource());
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"找不到建库脚本 "_s + file.fileName());
    const QString text = QString::fromUtf8(file.readAll());
    Transaction tx(*this);
    QString statement;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"_s))
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        exec(statement.trimmed());
    tx.commit();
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
    serialise(table.toLower());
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
    return prefix + u"%1"_s.arg(serial + 1, 3, 10, QChar(u'0'));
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
