#include "datagen.h"

#include "core/pinyin.h"
#include "data/tformdbmain.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {
const QStringList Surnames{u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"刘"_s, u"陈"_s, u"杨"_s,
                           u"黄"_s, u"周"_s, u"吴"_s, u"徐"_s, u"孙"_s, u"胡"_s, u"朱"_s,
                           u"高"_s, u"林"_s, u"何"_s, u"郭"_s, u"马"_s, u"罗"_s};
const QStringList Given{u"伟"_s, u"芳"_s, u"娜"_s, u"敏"_s, u"静"_s, u"丽"_s, u"强"_s,
                        u"磊"_s, u"洋"_s, u"艳"_s, u"勇"_s, u"军"_s, u"杰"_s, u"娟"_s,
                        u"涛"_s, u"明"_s, u"超"_s, u"秀"_s, u"霞"_s, u"琪"_s};

QString name(QRandomGenerator &rng)
{
    QString n = Surnames.at(rng.bounded(Surnames.size())) + Given.at(rng.bounded(Given.size()));
    if (rng.bounded(2))
        n += Given.at(rng.bounded(Given.size()));
    return n;
}
} // namespace

DataStats generateSchoolData(TformDbMain &db, const DataSize &size, QDate lastDay)
{
    QRandomGenerator rng(20241211);
    DataStats stats;
    const QDate firstDay = lastDay.addYears(-size.years);

    Transaction tx(db);
    for (int i = 0; i < 4; ++i)
        db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, ?, ?)"_s,
                {u"等级%1"_s.arg(i), 100 - i * 5, 100 - i * 10});
    for (int i = 0; i < 8; ++i)
        db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {u"专业%1"_s.arg(i)});
    for (int i = 0; i < 6; ++i)
        db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"类别%1"_s.arg(i)});
    for (int i = 0; i < size.staff; ++i) {
        const QString n = name(rng);
        db.exec(
            u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELSex, BELBirthday, BELInDate, "
            u"BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage) values (?, ?, ?, '女', '9999-12-30', ?, "
            u"'9999-12-30', 1, ?, 0, 3000)"_s,
            {u"E%1"_s.arg(i + 1, 4, 10, QChar(u'0')), n, PinyinInitials(n).toUpper(), firstDay, i % 5 == 0});
        db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (?, ?)"_s, {i + 2, 1 + i % 8});
    }
    for (int i = 0; i < size.goods; ++i) {
        const QString n = u"商品"_s + name(rng);
        db.exec(u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, "
                u"BGLPriceIn, "
                u"BGLStockpile, BGLRate, BGLRateType) values (?, ?, ?, ?, '个', ?, ?, 100, 1, '元')"_s,
                {u"G%1"_s.arg(i + 1, 5, 10, QChar(u'0')), n, PinyinInitials(n).toUpper(), 1 + i % 6,
                 Money::fromInt(10 + i % 90), Money::fromInt(5 + i % 40)});
    }
    for (int i = 0; i < size.courses; ++i) {
        const QString n = u"课程"_s + name(rng);
        db.exec(
            u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice, "
            u"BSLAmount, BSLSum, BSLCount, BSLLong, BSLRate, BSLRateType) values (?, ?, ?, ?, ?, ?, 100, 10, "
            u"1000, "
            u"20, 90, 30, 0)"_s,
            {u"C%1"_s.arg(i + 1, 4, 10, QChar(u'0')), n, PinyinInitials(n).toUpper(), 1 + i % 8, i % 2,
             2 + i % size.staff});
    }
    for (int i = 0; i < size.students; ++i) {
        const QString n = name(rng);
        const QDate begin = firstDay.addDays(rng.bounded(firstDay.daysTo(lastDay) + 1));
        db.exec(u"insert into BMemberList (BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLSex, BMLCTNO, "
                u"BMLBeginDate, BMLEndDate, BMLCash) values (?, '', ?, ?, '男', ?, ?, ?, ?)"_s,
                {u"%1"_s.arg(100000 + i), n, PinyinInitials(n).toUpper(), 1 + i % 4, begin, begin,
                 Money::fromInt(rng.bounded(2000))});
    }
    stats.students = size.students;

    // Each course meets once a week at its own hour for the whole period.
    for (int c = 0; c < size.courses; ++c) {
        const int teacher = 2 + c % size.staff;
        QDate day = firstDay.addDays(c % 7);
        const QTime at(8 + c % 12, 0);
        for (; day <= lastDay; day = day.addDays(7)) {
            const bool past = day < lastDay;
            db.exec(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCAssess, "
                    u"BSCEnd) "
                    u"values (?, ?, ?, ?, ?, ?, ?)"_s,
                    {c + 1, day, QDateTime(day, at), u"%1室"_s.arg(100 + c % 30), teacher,
                     past ? QVariant(u"正常"_s) : QVariant(QMetaType::fromType<QString>()), past ? 1 : 0});
            ++stats.sessions;
        }
    }

    // Bills: goods and course lines, bookings into the course's sessions, card movements.
    int serialDay = -1;
    int serial = 0;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        if (day.toJulianDay() != serialDay) {
            serialDay = int(day.toJulianDay());
            serial = 0;
        }
        for (int b = 0; b < size.billsPerDay; ++b) {
            const QString no = day.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(++serial, 3, 10, QChar(u'0'));
            const int student = 2 + rng.bounded(size.students);
            const QDateTime at(day, QTime(8 + rng.bounded(12), rng.bounded(60), rng.bounded(60)));
            const int goods = 1 + rng.bounded(size.goods);
            const Money price = Money::fromInt(10 + (goods - 1) % 90);
            db.exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMCashPay, CCMCashTime, CCMEnd, "
                    u"CCMOPName) "
                    u"values (?, ?, ?, ?, ?, 1, 'admin')"_s,
                    {no, student, price, price, at});
            db.exec(
                u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount, "
                u"CCGSubtotal, CCGELNO, CCGRate, CCGDate, CCGEnd) values (?, ?, ?, 1, ?, 100, ?, 1, 0, ?, 1)"_s,
                {no, student, goods, price, price, at});
            ++stats.bills;
            ++stats.goodsLines;
            if (b % 10 == 0) {
                const int course = 1 + rng.bounded(size.courses);
                const QVariant line = db.scalar(
                    u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSDiscount, "
                    u"CCSSubtotal, CCSDate, CCSEnd) values (?, ?, ?, 100, 10, 100, 1000, ?, 1) returning CCSNO"_s,
                    {no, student, course, at});
                const QList<QSqlRecord> sessions = db.rows(
                    u"select BSCNO from BServiceCompose where BSCSLNO = ? and BSCTime >= ? order by BSCTime "
                    u"limit 10"_s,
                    {course, day});
                for (const QSqlRecord &s : sessions) {
                    db.exec(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice) "
                            u"values (?, "
                            u"?, ?, ?, 100)"_s,
                            {no, line, student, s.value(0)});
                    ++stats.bookings;
                }
                db.exec(u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFOPName) "
                        u"values (?, "
                        u"1000, '现金', 0, ?, 'admin')"_s,
                        {student, day});
                ++stats.fundMoves;
            }
        }
    }
    tx.commit();
    return stats;
}

BenchDatabase::BenchDatabase(const QStringList &args, QTextStream &out)
{
    ConnectionSettings settings;
    settings.file = m_dir.filePath(u"bench.db"_s);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--postgres"_s)
            settings = parseConninfo(args[i + 1]);
        else if (args[i] == u"--years"_s)
            m_size.years = args[i + 1].toInt();
        else if (args[i] == u"--students"_s)
            m_size.students = args[i + 1].toInt();
    }
    m_db = std::make_unique<TformDbMain>(settings);
    m_db->open();
    if (settings.provider == ConnectionSettings::PostgreSQL) {
        m_schema = u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 0, 16);
        m_db->exec(u"create schema "_s + m_schema);
        m_db->setSearchPath(m_schema);
    }
    m_db->createSchema();
    QElapsedTimer gen;
    gen.start();
    const DataStats stats = generateSchoolData(*m_db, m_size, lastDay());
    out << "database: " << (m_schema.isEmpty() ? u"SQLite"_s : u"PostgreSQL"_s) << ", " << m_size.years
        << " years: " << stats.students << " students, " << stats.bills << " bills, " << stats.goodsLines
        << " goods lines, " << stats.sessions << " sessions, " << stats.bookings << " bookings, "
        << stats.fundMoves << " card movements; generated in " << gen.elapsed() / 1000 << " s\n";
    out.flush();
    if (!m_schema.isEmpty())
        m_db->exec(u"analyze"_s);
    const QDateTime evening(lastDay(), QTime(18, 0));
    m_db->setClock([evening] { return evening; });
}

BenchDatabase::~BenchDatabase()
{
    if (!m_schema.isEmpty())
        m_db->exec(u"drop schema "_s + m_schema + u" cascade"_s);
}
