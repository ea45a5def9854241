#include "tformdbmain.h"

#include "data/schemaversion.h"

#include <QSqlRecord>
#include <cmath>

using namespace Qt::StringLiterals;

TIniRecord IniRecord;
TOperator CurOperator;

namespace {

TformDbMain *g_instance = nullptr;

int toFlag(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toString().toInt(&ok);
    return ok ? i : static_cast<int>(std::lround(v.toDouble()));
}
} // namespace

TformDbMain::TformDbMain(const ConnectionSettings &settings, QObject *parent)
    : QObject(parent), Connection(settings), m_locks(*this)
{
    setObjectName(u"formDbMain"_s);
    if (!g_instance)
        g_instance = this;
}

TformDbMain::~TformDbMain()
{
    // While the locks are still there to be let go of.
    close();
    if (g_instance == this)
        g_instance = nullptr;
}

TformDbMain *TformDbMain::instance()
{
    return g_instance;
}

QDateTime TformDbMain::now() const
{
    const QDateTime t = m_clock ? m_clock() : QDateTime::currentDateTime();
    // Whole seconds: the stored form has no fractions.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

void TformDbMain::createSchema(int version)
{
    SchemaVersion::create(*this, version);
}

int TformDbMain::schemaVersion()
{
    return SchemaVersion::read(*this);
}

void TformDbMain::upgradeSchema()
{
    SchemaVersion::upgrade(*this);
}

QString TformDbMain::NewRecordNO(const QString &table, const QString &keyColumn)
{
    return RecordNumbers::draw(*this, today(), table, keyColumn);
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
