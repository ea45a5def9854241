#include "migrationops.h"

#include "admin/maintenanceops.h"
#include "data/reserved.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace MigrationOps {

namespace {

struct Column
{
    QString name;
    bool money = false;
    bool key = false; // the integer key the database draws
};

struct Table
{
    QString name;       // as the source names it
    QString targetName; // as the target names it
    QList<Column> columns;
};

Migration refused(const QString &text)
{
    Migration m;
    static_cast<Outcome &>(m) = Outcome::refused(text);
    return m;
}

// Table names of a connection by their lower-case form.
QHash<QString, QString> tablesOf(TformDbMain &db)
{
    QHash<QString, QString> out;
    for (const QSqlRecord &r : db.rows(db.dialect().tables())) {
        const QString name = r.value(0).toString();
        requireIdentifier(name);
        out.insert(name.toLower(), name);
    }
    return out;
}

QList<Column> columnsOf(TformDbMain &db, const QString &table)
{
    QList<Column> out;
    for (const QSqlRecord &r : db.rows(db.dialect().columns(), {table})) {
        Column c;
        c.name = r.value(0).toString();
        requireIdentifier(c.name);
        c.money = r.value(1).toString() == u"NUMERIC"_s;
        c.key = r.value(2).toInt() == 1;
        out << c;
    }
    return out;
}

// Rows a new database holds from its creation: what a table holds beyond them is data.
QString beyondNew(const QString &table)
{
    static const QHash<QString, QString> kept{
        {u"ini"_s, {}},
        {u"sysversion"_s, {}},
        {u"boperator"_s, u"BOPNO <> %1"_s.arg(Reserved::AdminOperator)},
        {u"bmemberlist"_s, u"BMLNO <> %1"_s.arg(Reserved::WalkInStudent)},
        {u"bemployeelist"_s, u"BELNO <> %1"_s.arg(Reserved::NoStaff)},
    };
    const auto found = kept.find(table);
    if (found == kept.end())
        return u"select count(*) from "_s + table;
    return found->isEmpty() ? QString() : u"select count(*) from "_s + table + u" where "_s + *found;
}

QString columnList(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    return names.join(u", "_s);
}

// Many rows a statement: a round trip per row would make the move of a school's years slow.
class Inserter
{
public:
    Inserter(TformDbMain &db, const QString &table, const QList<Column> &columns)
        : m_db(db), m_head(u"insert into "_s + table + u" ("_s + columnList(columns) + u") values "_s),
          m_width(columns.size()),
          m_batch(std::clamp<qsizetype>(30000 / std::max<qsizetype>(m_width, 1), 1, 250))
    {
        QStringList marks(m_width, u"?"_s);
        m_row = u'(' + marks.join(u", "_s) + u')';
    }
    void add(const QVariantList &row)
    {
        m_params << row;
        if (++m_rows == m_batch)
            flush();
    }
    void flush()
    {
        if (m_rows == 0)
            return;
        QStringList rows(m_rows, m_row);
        m_db.exec(m_head + rows.join(u", "_s), m_params);
        m_params.clear();
        m_rows = 0;
    }

private:
    TformDbMain &m_db;
    QString m_head;
    QString m_row;
    qsizetype m_width;
    qsizetype m_batch;
    qsizetype m_rows = 0;
    QVariantList m_params;
};

// Rows and money sums of a table as one database holds it.
TableCheck countOf(TformDbMain &db, const QString &table, const QList<Column> &columns)
{
    TableCheck check;
    QList<Column> money;
    for (const Column &c : columns)
        if (c.money)
            money << c;
    if (money.isEmpty()) {
        check.sourceRows = db.scalar(u"select count(*) from "_s + table).toLongLong();
        return check;
    }
    for (const Column &c : money)
        check.sums << ColumnSum{c.name, {}, {}};
    // Summed here, exactly: SQLite adds NUMERIC values as doubles.
    QSqlQuery q = db.stream(u"select "_s + columnList(money) + u" from "_s + table);
    while (q.next()) {
        ++check.sourceRows;
        for (int i = 0; i < money.size(); ++i)
            check.sums[i].source += Money::fromVariant(q.value(i));
    }
    return check;
}

} // namespace

bool TableCheck::matches() const
{
    return sourceRows == targetRows &&
           std::all_of(sums.begin(), sums.end(), [](const ColumnSum &s) { return s.source == s.target; });
}

QStringList tablesHoldingData(TformDbMain &db)
{
    QStringList holding;
    const QHash<QString, QString> tables = tablesOf(db);
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const QString count = beyondNew(it.key());
        if (!count.isEmpty() && db.scalar(count).toLongLong() > 0)
            holding << it.value();
    }
    holding.sort();
    return holding;
}

Migration migrate(TformDbMain &from, TformDbMain &to)
{
    // Workstations still on the old database would write where nobody reads any more.
    SoleUse sourceAlone(from);
    if (!sourceAlone.taken())
        return refused(MaintenanceOps::othersConnected(u"迁移数据库"_s));
    SoleUse targetAlone(to);
    if (!targetAlone.taken())
        return refused(MaintenanceOps::othersConnected(u"迁移数据库"_s));
    from.upgradeSchema();

    Transaction read(from);
    if (!from.dialect().snapshot().isEmpty())
        from.exec(from.dialect().snapshot());
    Transaction write(to);
    if (to.schemaVersion() == 0)
        to.createSchema();
    else
        to.upgradeSchema();

    const QHash<QString, QString> sourceTables = tablesOf(from);
    const QHash<QString, QString> targetTables = tablesOf(to);
    QStringList names = sourceTables.keys();
    if (QSet<QString>(names.begin(), names.end()) !=
        QSet<QString>(targetTables.keyBegin(), targetTables.keyEnd()))
        return refused(u"两个数据库的数据表不同，请先用同一版本的程序打开它们。"_s);
    if (const QStringList holding = tablesHoldingData(to); !holding.isEmpty())
        return refused(
            u"目标数据库中已有数据（%1），只能迁移到新建的空数据库。"_s.arg(holding.join(u", "_s)));
    // Bill lines refer to their bill: bills first, then by name.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool billA = a == u"ccashmain"_s, billB = b == u"ccashmain"_s;
        return billA != billB ? billA : a < b;
    });

    Migration migration;
    for (const QString &name : std::as_const(names)) {
        Table table{sourceTables.value(name), targetTables.value(name),
                    columnsOf(from, sourceTables.value(name))};
        to.exec(u"delete from "_s + table.targetName);
        TableCheck check;
        check.table = table.name;
        for (const Column &c : table.columns)
            if (c.money)
                check.sums << ColumnSum{c.name, {}, {}};
        const auto key =
            std::find_if(table.columns.begin(), table.columns.end(), [](const Column &c) { return c.key; });
        qint64 lastKey = 0;
        {
            Inserter insert(to, table.targetName, table.columns);
            QSqlQuery rows = from.stream(u"select "_s + columnList(table.columns) + u" from "_s + table.name);
            while (rows.next()) {
                QVariantList row;
                row.reserve(table.columns.size());
                int sum = 0;
                for (int i = 0; i < table.columns.size(); ++i) {
                    const Column &c = table.columns.at(i);
                    const QVariant v = rows.value(i);
                    if (c.money && !v.isNull()) {
                        const Money m = Money::fromVariant(v);
                        check.sums[sum].source += m;
                        row << QVariant::fromValue(m);
                    } else {
                        row << v;
                    }
                    if (c.money)
                        ++sum;
                    if (c.key)
                        lastKey = std::max(lastKey, v.toLongLong());
                }
                ++check.sourceRows;
                insert.add(row);
            }
            insert.flush();
        }
        if (key != table.columns.end()) {
            const SqlStatement last = from.dialect().lastKey(table.name, key->name);
            lastKey = std::max(lastKey, from.scalar(last.sql, last.params).toLongLong());
            for (const SqlStatement &st : to.dialect().continueKeys(table.targetName, key->name, lastKey))
                to.exec(st.sql, st.params);
        }
        const TableCheck copied = countOf(to, table.targetName, table.columns);
        check.targetRows = copied.sourceRows;
        for (int i = 0; i < check.sums.size(); ++i)
            check.sums[i].target = copied.sums.at(i).source;
        migration.tables << check;
    }
    QStringList differing;
    for (const TableCheck &check : std::as_const(migration.tables))
        if (!check.matches())
            differing << check.table;
    if (!differing.isEmpty()) {
        Migration failed =
            refused(u"迁移后核对不符（%1），没有写入任何数据。"_s.arg(differing.join(u", "_s)));
        failed.tables = migration.tables;
        return failed;
    }
    write.commit();
    read.commit();
    migration.done = true;
    return migration;
}

QStringList report(const Migration &migration)
{
    QStringList lines;
    for (const TableCheck &t : migration.tables) {
        QString line = u"%1  rows %2 -> %3"_s.arg(t.table, -20).arg(t.sourceRows).arg(t.targetRows);
        for (const ColumnSum &s : t.sums)
            line += u"  %1 %2 -> %3"_s.arg(s.column, s.source.toString(), s.target.toString());
        line += t.matches() ? u"  ok"_s : u"  DIFFERENT"_s;
        lines << line;
    }
    return lines;
}

} // namespace MigrationOps
