#include "schoolsim.h"

#include "attendance/dutyops.h"
#include "attendance/officedutyops.h"
#include "attendance/teacherdutyops.h"
#include "cards/cardops.h"
#include "core/pinyin.h"
#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/cashops.h"
#include "frontdesk/courseops.h"
#include "frontdesk/paymentcalc.h"
#include "frontdesk/settlementops.h"
#include "frontdesk/timetableops.h"
#include "inventory/expenseops.h"
#include "inventory/goodsops.h"
#include "inventory/receivingops.h"
#include "staff/employeeops.h"
#include "staff/salaryops.h"
#include "staff/worktypeops.h"
#include "students/cardfundops.h"
#include "students/cardtypeops.h"
#include "students/registrationops.h"
#include "students/withdrawalops.h"

#include <QList>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QStringList Surnames{u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"刘"_s, u"陈"_s, u"杨"_s,
                           u"黄"_s, u"周"_s, u"吴"_s, u"徐"_s, u"孙"_s, u"胡"_s, u"朱"_s,
                           u"高"_s, u"林"_s, u"何"_s, u"郭"_s, u"马"_s, u"罗"_s};
const QStringList Given{u"伟"_s, u"芳"_s, u"娜"_s, u"敏"_s, u"静"_s, u"丽"_s, u"强"_s,
                        u"磊"_s, u"洋"_s, u"艳"_s, u"勇"_s, u"军"_s, u"杰"_s, u"娟"_s,
                        u"涛"_s, u"明"_s, u"超"_s, u"秀"_s, u"霞"_s, u"琪"_s};
} // namespace

QString personName(QRandomGenerator &rng)
{
    QString n = Surnames.at(rng.bounded(Surnames.size())) + Given.at(rng.bounded(Given.size()));
    if (rng.bounded(2))
        n += Given.at(rng.bounded(Given.size()));
    return n;
}

DataSize DataSize::scaled(int years, int students)
{
    const DataSize full;
    const auto part = [&](int of, int floor) {
        return std::max(floor, int(qint64(of) * students / full.students));
    };
    DataSize s;
    s.years = years;
    s.students = students;
    s.staff = part(full.staff, 12);
    s.coursesPerTerm = part(full.coursesPerTerm, 8);
    s.billsPerDay = part(full.billsPerDay, 6);
    s.goods = part(full.goods, 40);
    return s;
}

namespace {

const QStringList CourseTypes{u"钢琴"_s, u"美术"_s,   u"舞蹈"_s, u"声乐"_s,
                              u"书法"_s, u"小提琴"_s, u"古筝"_s, u"围棋"_s};
const QStringList GoodsTypes{u"画材"_s, u"乐器配件"_s, u"教材"_s, u"服装"_s, u"文具"_s, u"其他"_s};
// Articles of each goods type, with their list price.
const QList<QList<std::pair<QString, int>>> Articles{
    {{u"素描铅笔"_s, 12}, {u"水彩颜料"_s, 45}, {u"素描纸"_s, 20}, {u"画板"_s, 68}, {u"油画棒"_s, 35}},
    {{u"钢琴琴弦"_s, 30}, {u"小提琴松香"_s, 18}, {u"古筝指甲"_s, 15}, {u"节拍器"_s, 88}, {u"谱架"_s, 75}},
    {{u"钢琴基础教程"_s, 38}, {u"少儿美术教材"_s, 32}, {u"声乐练习曲"_s, 29}, {u"书法字帖"_s, 16}},
    {{u"舞蹈鞋"_s, 55}, {u"练功服"_s, 98}, {u"演出服"_s, 168}},
    {{u"毛笔"_s, 25}, {u"宣纸"_s, 22}, {u"墨汁"_s, 10}, {u"橡皮"_s, 3}, {u"美工刀"_s, 8}},
    {{u"围棋盒"_s, 120}, {u"书包"_s, 79}, {u"水杯"_s, 26}}};
const QStringList Cities{u"杭州"_s, u"宁波"_s, u"苏州"_s, u"南京"_s,
                         u"上海"_s, u"温州"_s, u"无锡"_s, u"嘉兴"_s};
const QStringList Reasons{u"搬家"_s, u"时间冲突"_s, u"身体原因"_s, u"转学"_s, u"学业繁忙"_s};

// The small classes' weekly hours: after school on weekdays, through the day at the weekend.
const QList<QTime> WeekdayHours{QTime(16, 0), QTime(17, 30), QTime(19, 0)};
const QList<QTime> WeekendHours{QTime(9, 0), QTime(10, 30), QTime(14, 0), QTime(15, 30)};
constexpr int LessonMinutes = 90;

// What refuses here is a fault of the simulation or of the operation: the day cannot go on.
const Outcome &require(const Outcome &outcome, const char *what)
{
    if (!outcome.done)
        throw std::runtime_error(std::string(what) + ": " + outcome.refusal.toStdString());
    return outcome;
}

struct Grade
{
    qint64 no = 0;
    Money serviceRate;
};

struct Teacher
{
    qint64 no = 0;
    qint64 type = 0;
    int rateKind = 0;
    Money rate;
};

struct SmallClass
{
    RegistrationOps::Course course;
    QList<RegistrationOps::Slot> slots;
};

struct PublicClass
{
    qint64 no = 0;
    QDate onSale;
    QDate start;
};

struct Article
{
    qint64 no = 0;
    QString code;
    QString name;
    Money priceIn;
    Money stock; // as the simulation moved it, to restock what runs low
};

struct Student
{
    qint64 no = 0;
    QString card;
    int grade = 0;
};

// A course of the teacher as the course screens fill it in: the teacher's speciality and commission.
CourseOps::CourseForm courseForm(const Teacher &t, const QString &code, const QString &name, int price,
                                 int planned)
{
    CourseOps::CourseForm f;
    f.code = code;
    f.name = name;
    f.type = t.type;
    f.price = QString::number(price);
    f.minutes = QString::number(LessonMinutes);
    f.count = QString::number(planned);
    f.teacher = t.no;
    f.rateKind = t.rateKind;
    f.rate = t.rate.toString();
    f.spelling = spellingOf(name);
    return f;
}

// A line that will be given up on a later day.
struct Giving
{
    qint64 student = 0;
    qint64 course = 0;
};

class Simulation
{
public:
    Simulation(TformDbMain &db, const DataSize &size, const QDate &firstDay, const QDate &lastDay,
               SchoolSim::Ending ending)
        : m_db(db), m_size(size), m_first(firstDay), m_last(lastDay), m_ending(ending), m_rng(20250611)
    {
        m_db.setClock([this] { return m_now; });
    }
    ~Simulation() { m_db.setClock({}); }
    Simulation(const Simulation &) = delete;
    Simulation &operator=(const Simulation &) = delete;

    DataStats run(const std::function<void(const QDate &)> &progress);

private:
    void at(const QDate &day, const QTime &time) { m_now = QDateTime(day, time); }
    int draw(int bound) { return int(m_rng.bounded(bound)); }
    bool oneIn(int n) { return m_rng.bounded(n) == 0; }

    void setUp();
    void planRegistrations();
    void simulate(const QDate &day);

    void registerStudent(const QDate &day);
    void recharge(const Student &student, const QString &amount);
    void sell(const QDate &day);
    void teach(const QSqlRecord &session, const QList<QSqlRecord> &bookings);
    bool missed(QSqlRecord &session, const QList<QSqlRecord> &bookings);
    void giveUp(const QDate &day, const Giving &giving);
    void takeFromCard(const QDate &day);
    void receive(const QDate &day, bool opening);
    void consume(const QDate &day);
    void spend(const QDate &day);
    void officeDay(const QDate &day, bool leaving);
    void salaryEntries(const QDate &day);
    void openPublicClasses(const QDate &day);
    void openTerm(const QDate &day, const QDate &start, int publicClasses);

    qint64 anyStaff() { return m_staff.at(draw(int(m_staff.size()))); }
    qint64 anyOffice() { return m_office.at(draw(int(m_office.size()))); }

    TformDbMain &m_db;
    DataSize m_size;
    QDate m_first;
    QDate m_last;
    SchoolSim::Ending m_ending;
    QRandomGenerator m_rng;
    QDateTime m_now;
    DataStats m_stats;
    OfficeDutyOps::Schedule m_schedule;
    Money m_dibsMax;

    QList<Grade> m_grades;
    QList<qint64> m_types;
    QList<Teacher> m_teachers;
    QList<qint64> m_staff;  // everyone but the reserved row
    QList<qint64> m_office; // office staff
    QList<SmallClass> m_small;
    QList<PublicClass> m_public;
    qsizetype m_publicOnSaleFrom = 0; // the public classes before it have begun
    QList<Article> m_articles;
    QList<qint64> m_suppliers;
    QList<Student> m_students;
    QList<int> m_registering; // students registering on each day, from the first
    std::multimap<QDate, Giving> m_givings;
    std::set<std::pair<qint64, QDateTime>> m_movedTo; // course and moment of each session moved
    int m_missed = 0;                                 // sessions teachers did not give
    int m_receipts = 0;
    int m_codes = 0;
};

DataStats Simulation::run(const std::function<void(const QDate &)> &progress)
{
    {
        Transaction tx(m_db);
        at(m_first, QTime(8, 0));
        setUp();
        tx.commit();
    }
    for (QDate day = m_first; day <= m_last; day = day.addDays(1)) {
        Transaction tx(m_db);
        simulate(day);
        tx.commit();
        if (progress)
            progress(day);
    }
    const auto count = [&](const QString &sql) { return int(m_db.scalar(sql).toLongLong()); };
    m_stats.courses = count(u"select count(*) from BServiceList"_s);
    m_stats.sessions = count(u"select count(*) from BServiceCompose where BSCUnuseful = 0"_s);
    m_stats.bookings = count(u"select count(*) from CCashServiceTime"_s);
    m_stats.fundMoves = count(u"select count(*) from CMemberFund"_s);
    return m_stats;
}

// The catalogues of the school as its office sets them up on the first day: student grades, teacher
// grades, specialities, staff, salary items, goods, suppliers, the small classes with their teachers'
// weekly hours, and the first stock.
void Simulation::setUp()
{
    const QVariant none;
    const QList<std::tuple<QString, int, int>> grades{
        {u"普通学员"_s, 100, 100}, {u"银卡学员"_s, 95, 95}, {u"金卡学员"_s, 90, 90}, {u"钻石学员"_s, 85, 80}};
    for (const auto &[name, goods, service] : grades) {
        const Outcome o = require(
            CardTypeOps::save(m_db, none, {name, QString::number(goods), QString::number(service), {}}),
            "student grade");
        m_grades.append({o.key.toLongLong(), Money::fromInt(service)});
    }
    const QList<WorkTypeOps::WorkType> workTypes{{u"初级教师"_s, u"40"_s, WorkTypeOps::PerLesson, {}},
                                                 {u"中级教师"_s, u"12"_s, WorkTypeOps::PerStudent, {}},
                                                 {u"高级教师"_s, u"30"_s, WorkTypeOps::ShareOfFee, {}}};
    QList<qint64> workTypeKeys;
    for (const WorkTypeOps::WorkType &w : workTypes)
        workTypeKeys << require(WorkTypeOps::save(m_db, none, w), "teacher grade").key.toLongLong();
    for (const QString &type : CourseTypes)
        m_types << require(CourseOps::saveServiceType(m_db, 0, type, type + u"专业"_s), "course type")
                       .key.toLongLong();

    // Every fifth member of staff works in the office; the others teach one speciality each.
    for (int i = 0; i < m_size.staff; ++i) {
        EmployeeOps::Employee e = EmployeeOps::Employee::fresh(m_first);
        e.code = u"E%1"_s.arg(i + 1, 4, 10, QChar(u'0'));
        e.name = personName(m_rng);
        e.spelling = spellingOf(e.name);
        e.sex = oneIn(3) ? u"男"_s : u"女"_s;
        e.birthday = QDate(1970 + draw(30), 1 + draw(12), 1 + draw(28));
        e.inDate = m_first.addDays(-draw(2000));
        e.phone = u"13%1"_s.arg(100000000 + draw(900000000));
        e.office = i % 5 == 0;
        const int workType = i % 3;
        e.workType = e.office ? 0 : int(workTypeKeys.at(workType));
        e.laborage = QString::number(e.office ? 3200 + 100 * draw(10) : 2500 + 100 * draw(10));
        const qint64 type = m_types.at(i % m_types.size());
        const Outcome o = require(
            EmployeeOps::save(m_db, none, e, e.office ? QList<int>{} : QList<int>{int(type)}), "employee");
        const qint64 no = o.key.toLongLong();
        m_staff << no;
        if (e.office) {
            m_office << no;
        } else {
            const WorkTypeOps::WorkType &w = workTypes.at(workType);
            m_teachers.append({no, type, w.rateType, *Money::parse(w.rate)});
        }
    }
    for (const QString &item : {u"奖金"_s, u"补贴"_s, u"扣款"_s})
        require(SalaryOps::saveItem(m_db, none, item, {}), "salary item");

    QList<qint64> goodsTypes;
    for (const QString &type : GoodsTypes)
        goodsTypes << require(GoodsOps::saveGoodsType(m_db, none, {type, {}}), "goods type").key.toLongLong();
    for (int i = 0; i < m_size.goods; ++i) {
        const int t = i % int(Articles.size());
        const auto &[base, price] = Articles.at(t).at((i / Articles.size()) % Articles.at(t).size());
        const int round = i / (int(Articles.size()) * 3);
        GoodsOps::Goods g;
        g.code = u"G%1"_s.arg(i + 1, 5, 10, QChar(u'0'));
        g.name = round == 0 ? base : base + u" %1号"_s.arg(round + 1);
        g.type = int(goodsTypes.at(t));
        g.specs = u"个"_s;
        g.price = QString::number(price + round);
        g.priceIn = (Money::fromInt(price + round).percent(Money::fromInt(60))).toString();
        // Every third article pays its seller a share of the sale, the others a fixed amount.
        g.rateType = i % 3 == 0 ? GoodsOps::rateUnit(GoodsOps::RateKind::Share)
                                : GoodsOps::rateUnit(GoodsOps::RateKind::Fixed);
        g.rate = i % 3 == 0 ? u"5"_s : u"1"_s;
        g.spelling = spellingOf(base);
        const Outcome o = require(GoodsOps::saveGoods(m_db, none, g), "goods");
        m_articles.append({o.key.toLongLong(), g.code, g.name, *Money::parse(g.priceIn), Money()});
    }
    for (const QString &city : Cities) {
        GoodsOps::Provider p;
        p.name = city + u"文教用品公司"_s;
        p.linkman = personName(m_rng);
        p.phoneCode = u"0571-%1"_s.arg(80000000 + draw(9999999));
        p.address = city + u"市"_s;
        p.spelling = spellingOf(p.name);
        m_suppliers << require(GoodsOps::saveProvider(m_db, none, p), "supplier").key.toLongLong();
    }

    // Two classes in three are small classes, each with two weekly hours of its teacher; the rest are
    // public classes, a new series each term.
    const int smallClasses = std::max(1, m_size.coursesPerTerm * 2 / 3);
    std::set<std::tuple<qint64, int, QTime>> taken;
    for (int c = 0; c < smallClasses; ++c) {
        const Teacher &t = m_teachers.at(c % m_teachers.size());
        const int price = 80 + 10 * draw(8);
        const int planned = 4 + draw(5);
        const CourseOps::CourseForm f = courseForm(
            t, u"X%1"_s.arg(++m_codes, 4, 10, QChar(u'0')),
            u"%1小班%2"_s.arg(CourseTypes.at(m_types.indexOf(t.type))).arg(c / m_teachers.size() + 1), price,
            planned);
        const qint64 no = require(CourseOps::saveSmallCourse(m_db, 0, f), "small class").key.toLongLong();
        SmallClass small{{no, t.no, t.type, *Money::parse(f.price)}, {}};
        const QString room = u"%1室"_s.arg(101 + c % 30);
        for (int attempt = 0; small.slots.size() < 2 && attempt < 50; ++attempt) {
            const int week = 1 + draw(7);
            const bool weekend = week == 1 || week == 7;
            const QList<QTime> &hours = weekend ? WeekendHours : WeekdayHours;
            const QTime time = hours.at(draw(int(hours.size())));
            if (!taken.insert({t.no, week, time}).second)
                continue;
            require(TimetableOps::saveSlot(m_db, 0, {t.type, t.no, week, time, room}), "weekly slot");
            small.slots.append({week, time.toString(u"HH:mm:ss"_s), room});
            ++m_stats.slots;
        }
        if (!small.slots.isEmpty())
            m_small << small;
    }
    if (m_small.isEmpty())
        throw std::runtime_error("no small class has a weekly hour");

    const TIniRecord ini = m_db.readIniRecord();
    m_schedule = {ini.OnDutyTime, ini.OffDutyTime};
    m_dibsMax = ini.DibsMax;
    receive(m_first, true);
    planRegistrations();
}

// A third of the students register in the first fortnight, the rest spread over the years.
void Simulation::planRegistrations()
{
    const int days = int(m_first.daysTo(m_last)) + 1;
    m_registering = QList<int>(days, 0);
    const int early = m_size.students / 3;
    for (int i = 0; i < m_size.students; ++i)
        ++m_registering[i < early ? draw(std::min(14, days)) : draw(days)];
}

void Simulation::simulate(const QDate &day)
{
    const int weekday = day.dayOfWeek(); // 1 Monday ... 7 Sunday
    const bool workday = weekday <= 5;
    const bool open = day == m_last && m_ending == SchoolSim::Ending::Open;
    if (day.day() == 1 && day > m_first) {
        // Last month's salaries, once it is over.
        at(day, QTime(8, 30));
        const QDate month = day.addMonths(-1);
        require(SalaryOps::generateMonth(m_db, QString::number(month.year()), QString::number(month.month())),
                "monthly salaries");
        ++m_stats.salaryMonths;
    }
    openPublicClasses(day);
    if (workday)
        officeDay(day, !open);
    salaryEntries(day);

    for (int i = m_registering.at(m_first.daysTo(day)); i > 0; --i)
        registerStudent(day);
    // Cards running low are topped up.
    if (!m_students.isEmpty()) {
        for (int i = std::max(2, int(m_students.size()) / 150); i > 0; --i) {
            const Student &s = m_students.at(draw(int(m_students.size())));
            at(day, QTime(9 + draw(10), draw(60)));
            const std::optional<CardOps::Card> card = CardOps::find(m_db, s.card);
            if (card && card->balance < Money::fromInt(300))
                recharge(s, QString::number(500 * (1 + draw(6))));
        }
        takeFromCard(day);
    }
    for (auto [it, end] = m_givings.equal_range(day); it != end; ++it)
        giveUp(day, it->second);
    m_givings.erase(day);

    if (weekday == 1 || weekday == 4)
        receive(day, false);
    if (weekday <= 3)
        consume(day);
    if (workday)
        spend(day);

    // The sessions of the day, each with the students booked into it; on a day left open nobody has
    // signed in yet.
    if (!open) {
        std::map<std::pair<QString, QDateTime>, QList<QSqlRecord>> booked;
        for (const QSqlRecord &b : DutyOps::studentDay(m_db, day, DutyOps::DayState::Open))
            booked[{b.value(u"BSLCode"_s).toString(), readDateTime(b.value(u"BSCTime"_s))}] << b;
        for (QSqlRecord s : TeacherDutyOps::teacherDay(m_db, day, DutyOps::DayState::Open)) {
            const QList<QSqlRecord> &students =
                booked[{s.value(u"BSLCode"_s).toString(), readDateTime(s.value(u"BSCTime"_s))}];
            if (!missed(s, students))
                teach(s, students);
        }
    }

    const int bills = std::max(1, m_size.billsPerDay + (weekday >= 6 ? m_size.billsPerDay / 2 : 0) -
                                      draw(m_size.billsPerDay / 3 + 1));
    for (int b = 0; b < bills; ++b) {
        at(day, QTime(9 + draw(11), draw(60), draw(60)));
        sell(day);
    }
}

void Simulation::registerStudent(const QDate &day)
{
    const int i = int(m_students.size());
    const int grade = oneIn(2) ? 0 : 1 + draw(int(m_grades.size()) - 1);
    RegistrationOps::Registration r;
    RegistrationOps::Student &s = r.student;
    s.cardNo = u"%1"_s.arg(100001 + i);
    s.name = personName(m_rng);
    s.spelling = spellingOf(s.name);
    s.sex = oneIn(2) ? u"男"_s : u"女"_s;
    s.birthday = QDate(day.year() - 6 - draw(12), 1, 1).addDays(draw(365));
    s.phone = u"13%1"_s.arg(100000000 + draw(900000000));
    s.address = Cities.at(draw(int(Cities.size()))) + u"市文化路%1号"_s.arg(1 + draw(200));
    s.grade = m_grades.at(grade).no;
    s.beginDate = day;
    s.minZu = RegistrationOps::ethnicGroups().first();
    s.fatherName = personName(m_rng);
    s.motherName = personName(m_rng);
    r.operatorName = SchoolSim::OperatorName;
    at(day, QTime(9 + draw(9), draw(60), draw(60)));
    // One in three enrols in a small class at once, from the next week on, paying in full.
    if (oneIn(3)) {
        const SmallClass &c = m_small.at(draw(int(m_small.size())));
        RegistrationOps::Enrolment e;
        e.course = c.course;
        e.bought = QString::number(10 * (1 + draw(3)));
        e.free = oneIn(4) ? u"2"_s : u"0"_s;
        e.rate = m_grades.at(grade).serviceRate.toString();
        e.slots = c.slots.mid(0, 1 + draw(int(c.slots.size())));
        e.start = day.addDays(1 + draw(7));
        e.kind = oneIn(3) ? RegistrationOps::PayKind::Bank : RegistrationOps::PayKind::Cash;
        e.received = (e.amounts().due() + Money::fromInt(1 + draw(100))).roundTo(0).toString();
        r.enrolment = e;
    }
    const RegistrationOps::Registered done = RegistrationOps::save(m_db, r, false);
    require(done, "registration");
    m_students.append({done.key.toLongLong(), s.cardNo, grade});
    ++m_stats.students;
    if (r.enrolment) {
        ++m_stats.enrolments;
        ++m_stats.bills;
        if (oneIn(15))
            m_givings.insert({day.addDays(7 + draw(28)), {m_students.last().no, r.enrolment->course.no}});
    }
    // Most open their card with money on it.
    if (!oneIn(5)) {
        m_now = m_now.addSecs(120);
        recharge(m_students.last(), QString::number(200 * (1 + draw(10))));
    }
}

void Simulation::recharge(const Student &student, const QString &amount)
{
    CardFundOps::Movement m;
    m.direction = CardFundOps::Direction::Recharge;
    m.student = student.no;
    m.cardNo = student.card;
    m.amount = amount;
    m.kind = oneIn(3) ? u"银行卡"_s : u"现金"_s;
    m.operatorName = SchoolSim::OperatorName;
    require(CardFundOps::apply(m_db, m), "recharge");
    ++m_stats.recharges;
}

// A few cards a week have money taken off, in cash or onto a bank card: up to 500, at most what the
// card holds.
void Simulation::takeFromCard(const QDate &day)
{
    for (int n = int(m_students.size()) / 3000 + (oneIn(3) ? 1 : 0); n > 0; --n) {
        const Student &s = m_students.at(draw(int(m_students.size())));
        at(day, QTime(10 + draw(8), draw(60)));
        const std::optional<CardOps::Card> card = CardOps::find(m_db, s.card);
        const Money amount = card ? std::min(card->balance, Money::fromInt(50 * (1 + draw(10)))) : Money();
        if (!amount.isPositive())
            continue;
        CardFundOps::Movement m;
        m.direction = CardFundOps::Direction::Withdraw;
        m.student = s.no;
        m.cardNo = s.card;
        m.amount = amount.toString();
        m.kind = oneIn(4) ? u"银行卡"_s : u"现金"_s;
        m.memo = oneIn(2) ? u"取现"_s : u"退余额"_s;
        m.operatorName = SchoolSim::OperatorName;
        require(CardFundOps::apply(m_db, m), "card withdrawal");
        ++m_stats.cardWithdrawals;
    }
}

// One bill at the front desk: a student (or now and then the walk-in customer) buys goods, some a
// public class of the coming term or lessons of a small class, and pays with the card as far as it
// goes, the rest in cash, by bank card or now and then on account.
void Simulation::sell(const QDate &day)
{
    const bool walkIn = m_students.isEmpty() || oneIn(6);
    const std::optional<CardOps::Card> buyer =
        walkIn ? std::optional<CardOps::Card>(CardOps::walkIn(m_db))
               : CardOps::byStudent(m_db, m_students.at(draw(int(m_students.size()))).no);
    if (!buyer)
        throw std::runtime_error("the buyer's card is not usable");
    const CashOps::Bill bill = CashOps::openBill(m_db, *buyer, SchoolSim::OperatorName);
    for (int n = 1 + draw(3); n > 0; --n) {
        Article &a = m_articles[draw(int(m_articles.size()))];
        const qint64 line = require(CashOps::addGoodsLine(m_db, bill, a.no), "goods line").key.toLongLong();
        int quantity = 1;
        if (oneIn(5)) {
            quantity = 2 + draw(2);
            require(CashOps::changeGoodsQuantity(m_db, bill, line, QString::number(quantity)), "quantity");
        }
        if (!oneIn(3))
            require(CashOps::setGoodsConsultant(m_db, bill, line, anyStaff()), "consultant");
        a.stock -= Money::fromInt(quantity);
        ++m_stats.goodsLines;
    }
    if (!walkIn && oneIn(m_size.courseEvery)) {
        // Public classes on sale: created, not yet begun.
        while (m_publicOnSaleFrom < m_public.size() && m_public.at(m_publicOnSaleFrom).start <= day)
            ++m_publicOnSaleFrom;
        qsizetype onSale = m_publicOnSaleFrom;
        while (onSale < m_public.size() && m_public.at(onSale).onSale <= day)
            ++onSale;
        if (onSale > m_publicOnSaleFrom && oneIn(2)) {
            const PublicClass &p = m_public.at(m_publicOnSaleFrom + draw(int(onSale - m_publicOnSaleFrom)));
            require(CashOps::addPublicCourseLine(m_db, bill, p.no), "public class line");
            if (oneIn(15))
                m_givings.insert({p.start.addDays(7 + draw(35)), {buyer->no, p.no}});
        } else {
            const SmallClass &c = m_small.at(draw(int(m_small.size())));
            const RegistrationOps::Slot &slot = c.slots.at(draw(int(c.slots.size())));
            const qint64 line =
                require(CashOps::addSmallCourseLine(m_db, bill, c.course.no), "small class line")
                    .key.toLongLong();
            const int lessons = 8 + draw(9);
            require(BookingOps::bookSeries(m_db, bill.no, line,
                                           RegistrationOps::firstLessonDate(day.addDays(1), slot.week),
                                           *readTimeOfDay(slot.time), slot.room, 7, lessons),
                    "lessons");
            if (oneIn(15))
                m_givings.insert({day.addDays(7 + draw(28)), {buyer->no, c.course.no}});
        }
    }

    const CashOps::Totals totals = CashOps::readTotals(m_db, bill.no).rounded();
    PaymentCalc pay(totals.discounted, buyer->balance, buyer->isWalkIn(), m_dibsMax);
    if (oneIn(5))
        pay.tick(PaymentCalc::Dibs);
    if (!buyer->isWalkIn() && buyer->balance.isPositive())
        pay.tick(PaymentCalc::Card);
    const Money rest = -pay.change(); // what the card left to pay
    if (rest.isPositive() || !pay.paid().isPositive()) {
        if (!buyer->isWalkIn() && rest.isPositive() && oneIn(12)) {
            // On account: the card goes into debt, to be recharged.
            pay.tick(PaymentCalc::Arrear);
        } else if (oneIn(4)) {
            pay.tick(PaymentCalc::Bank);
        } else {
            pay.tick(PaymentCalc::Cash);
            // Often a round note, with change.
            if (oneIn(2))
                pay.edit(PaymentCalc::Cash, QString::number((rest.units() / Money::Scale / 50 + 1) * 50));
        }
    }
    require(SettlementOps::settle(m_db, {bill.no, bill.member, {}, SchoolSim::OperatorName}, pay),
            "settlement");
    ++m_stats.bills;
}

// A session of the day: the teacher signs in (now and then late, with a fine), the students booked
// sign in by card (a few late), those who do not come are registered absent or on leave, some of them
// with part of the fee back on the card, and once the lesson is over the session is confirmed with
// the teacher's commission.
void Simulation::teach(const QSqlRecord &session, const QList<QSqlRecord> &bookings)
{
    const QDateTime start = readDateTime(session.value(u"BSCTime"_s));
    const qint64 no = session.value(u"BSCNO"_s).toLongLong();
    const bool late = oneIn(30);
    m_now = start.addSecs(late ? 60 * (3 + draw(10)) : -60 * (5 + draw(15)));
    require(TeacherDutyOps::signIn(m_db, no, session.value(u"BSCELNO"_s).toLongLong(), m_now,
                                   late ? u"20"_s : QString(), {}, SchoolSim::OperatorName),
            "teacher sign-in");
    QList<const QSqlRecord *> missing;
    for (const QSqlRecord &b : bookings) {
        const int r = draw(100);
        if (r >= 94) {
            missing << &b;
            continue;
        }
        m_now = start.addSecs(r < 88 ? -60 * (1 + draw(20)) : 60 * (1 + draw(15)));
        require(DutyOps::signIn(m_db, b.value(u"CCTNO"_s).toLongLong(), b.value(u"CCTMLNO"_s).toLongLong(),
                                m_now, SchoolSim::OperatorName),
                "student sign-in");
        ++m_stats.registeredBookings;
    }
    m_now = start.addSecs(60 * 30);
    for (const QSqlRecord *b : std::as_const(missing)) {
        const bool leave = oneIn(2);
        const Money price = Money::fromVariant(b->value(u"CCTPrice"_s));
        // Half of those on leave get half the fee back.
        const Money refund = leave && oneIn(2) ? price.percent(Money::fromInt(50)).roundTo(2) : Money();
        require(DutyOps::registerMissed(m_db, b->value(u"CCTNO"_s).toLongLong(),
                                        leave ? DutyOps::OnLeave : DutyOps::Absent, refund.toString(),
                                        leave ? u"家长请假"_s : QString(), SchoolSim::OperatorName),
                "missed lesson");
        ++m_stats.registeredBookings;
        m_stats.refunds += refund.isPositive();
    }
    m_now = start.addSecs(60 * LessonMinutes);
    require(TeacherDutyOps::confirm(m_db, no), "session confirmed");
    ++m_stats.taughtSessions;
}

// One session in 20 its teacher does not give, on leave or absent with a fine, in turn: it is moved to
// an evening later in the week (and given then), handed to a substitute (of the same speciality when
// there is one), who gives it as planned, or cancelled, the students booked into it first given that
// lesson back with its fee. Returns whether the session is not given today; session then names its
// substitute.
bool Simulation::missed(QSqlRecord &session, const QList<QSqlRecord> &bookings)
{
    if (!oneIn(20))
        return false;
    const QDateTime start = readDateTime(session.value(u"BSCTime"_s));
    const qint64 no = session.value(u"BSCNO"_s).toLongLong();
    const qint64 teacher = session.value(u"BSCELNO"_s).toLongLong();
    const int turn = m_missed++;
    m_now = start.addSecs(-60 * (30 + draw(120)));
    const bool leave = turn % 2 == 1;
    TeacherDutyOps::Missed m;
    m.assess = leave ? DutyOps::OnLeave : DutyOps::AbsentFromWork;
    m.fineText = leave ? QString() : u"50"_s;
    m.memo = leave ? u"病假"_s : QString();
    m.operatorName = SchoolSim::OperatorName;
    m.shownTime = start;
    m.shownTeacher = teacher;
    using TeacherDutyOps::Handling;
    m.handling = std::array{Handling::Move, Handling::Substitute, Handling::Cancel}.at(turn % 3);
    ++m_stats.voidSessions;
    if (m.handling == Handling::Move) {
        // No lesson of the school begins at 20:30, so only a lesson moved there before is in the way
        // (the refusal would undo the day); the session is handed over then.
        m.newDate = start.date().addDays(1 + draw(3));
        m.newTime = QTime(20, 30);
        if (m_movedTo.insert({session.value(u"BSCSLNO"_s).toLongLong(), QDateTime(m.newDate, m.newTime)})
                .second) {
            require(TeacherDutyOps::registerMissed(m_db, no, m), "session moved");
            return true;
        }
        m.handling = Handling::Substitute;
    }
    if (m.handling == Handling::Substitute) {
        qint64 type = 0;
        for (const Teacher &t : std::as_const(m_teachers))
            if (t.no == teacher)
                type = t.type;
        QList<qint64> others;
        QList<qint64> alike;
        for (const Teacher &t : std::as_const(m_teachers)) {
            if (t.no != teacher) {
                others << t.no;
                if (t.type == type)
                    alike << t.no;
            }
        }
        const QList<qint64> &from = alike.isEmpty() ? others : alike;
        if (from.isEmpty())
            throw std::runtime_error("no substitute: the school has one teacher");
        m.substitute = from.at(draw(int(from.size())));
        require(TeacherDutyOps::registerMissed(m_db, no, m), "session handed to a substitute");
        session.setValue(u"BSCELNO"_s, m.substitute);
        return false;
    }
    for (const QSqlRecord &b : bookings) {
        WithdrawalOps::Withdrawal w;
        w.student = b.value(u"CCTMLNO"_s).toLongLong();
        w.lessons = {b.value(u"CCTNO"_s).toLongLong()};
        const Money fee =
            Money::fromVariant(b.value(u"CCTPrice"_s)) - Money::fromVariant(b.value(u"CCTRefundment"_s));
        w.mode = WithdrawalOps::Mode::Total;
        w.amount = fee.toString();
        w.reason = u"课节取消"_s;
        w.operatorName = SchoolSim::OperatorName;
        require(WithdrawalOps::withdraw(m_db, w), "lesson of a cancelled session given back");
        ++m_stats.withdrawnLessons;
        m_stats.courseWithdrawals += fee.isPositive();
    }
    require(TeacherDutyOps::registerMissed(m_db, no, m), "session cancelled");
    return true;
}

// The student gives up the lessons of the course still to come, with 60 to 100% of their fees back.
void Simulation::giveUp(const QDate &day, const Giving &giving)
{
    at(day, QTime(10 + draw(8), draw(60)));
    WithdrawalOps::Withdrawal w;
    w.student = giving.student;
    Money fees;
    for (const WithdrawalOps::Lesson &l : WithdrawalOps::lessons(m_db, giving.student, giving.course)) {
        // Today's lessons are left to the attendance of the day.
        if (l.open && l.time.date() > day) {
            w.lessons << l.no;
            fees += l.price - l.refund;
        }
    }
    if (w.lessons.isEmpty())
        return;
    w.mode = WithdrawalOps::Mode::Total;
    w.amount = fees.percent(Money::fromInt(60 + draw(41))).roundTo(2).toString();
    w.reason = Reasons.at(draw(int(Reasons.size())));
    w.operatorName = SchoolSim::OperatorName;
    require(WithdrawalOps::withdraw(m_db, w), "course withdrawal");
    ++m_stats.courseWithdrawals;
    m_stats.withdrawnLessons += int(w.lessons.size());
}

// Goods come in from a supplier (every tenth receipt without one): what runs low, and a few articles
// more. The opening receipt stocks every article.
void Simulation::receive(const QDate &day, bool opening)
{
    at(day, QTime(opening ? 8 : 10, 30));
    ReceivingOps::Receipt r;
    r.invoice = u"FP%1"_s.arg(++m_receipts, 6, 10, QChar(u'0'));
    r.employee = anyOffice();
    if (m_receipts % 10 != 0)
        r.supplier = m_suppliers.at(draw(int(m_suppliers.size())));
    r.date = day;
    r.operatorName = SchoolSim::OperatorName;
    const auto add = [&](Article &a) {
        const Money amount = Money::fromInt(30 + draw(50));
        require(r.lines.add(a.no, a.code, a.name, u"个"_s, a.priceIn.toString(), amount.toString()),
                "receipt line");
        a.stock += amount;
    };
    for (Article &a : m_articles)
        if (opening || a.stock < Money::fromInt(20))
            add(a);
    if (!opening)
        for (int n = 2; n > 0; --n)
            add(m_articles[draw(int(m_articles.size()))]);
    require(ReceivingOps::storeReceipt(m_db, r), "receipt");
    ++m_stats.receipts;
}

// Goods taken for the school's own use.
void Simulation::consume(const QDate &day)
{
    at(day, QTime(14, draw(60)));
    Article &a = m_articles[draw(int(m_articles.size()))];
    const Money amount = Money::fromInt(1 + draw(3));
    if (a.stock < amount)
        return;
    ReceivingOps::Consumption c;
    c.goods = a.no;
    c.amount = amount.toString();
    c.employee = anyStaff();
    c.date = day;
    c.memo = u"教学用"_s;
    c.operatorName = SchoolSim::OperatorName;
    require(ReceivingOps::storeConsumption(m_db, c), "consumption");
    a.stock -= amount;
    ++m_stats.uses;
}

void Simulation::spend(const QDate &day)
{
    at(day, QTime(16, draw(60)));
    const QStringList categories = ExpenseOps::categories();
    // Wages are not among them: the monthly salaries pay them.
    const QString type = categories.at(1 + draw(int(categories.size()) - 1));
    ExpenseOps::Expense e{type, QString::number(20 + 10 * draw(50)), anyOffice(), day, {}};
    require(ExpenseOps::save(m_db, {}, e, SchoolSim::OperatorName), "expense");
    ++m_stats.expenses;
}

// The office staff come in the morning and, when leaving, leave in the evening: now and then late or
// early, one day in forty on leave.
void Simulation::officeDay(const QDate &day, bool leaving)
{
    for (qint64 e : std::as_const(m_office)) {
        if (oneIn(40)) {
            at(day, QTime(8, 0));
            require(OfficeDutyOps::registerDay(m_db, e, day, DutyOps::OnLeave, m_schedule, {}, u"事假"_s,
                                               SchoolSim::OperatorName),
                    "office leave");
            ++m_stats.dutyDays;
            continue;
        }
        const bool late = oneIn(20);
        at(day, late ? QTime(8, 5 + draw(20)) : QTime(7, 35 + draw(24)));
        require(OfficeDutyOps::signIn(m_db, e, m_now, m_schedule, {}, {}, SchoolSim::OperatorName), "coming");
        ++m_stats.dutyDays;
        if (!leaving)
            continue;
        const bool early = oneIn(25);
        at(day, early ? QTime(16, 30 + draw(25)) : QTime(17, 31 + draw(25)));
        require(OfficeDutyOps::signIn(m_db, e, m_now, m_schedule, {}, {}, SchoolSim::OperatorName),
                "leaving");
    }
}

// Each month every member of staff gets a bonus, every third an allowance, some a deduction.
void Simulation::salaryEntries(const QDate &day)
{
    for (qsizetype i = 0; i < m_staff.size(); ++i) {
        if (day.day() != 5 + int(i % 20))
            continue;
        at(day, QTime(11, 0));
        QList<std::pair<QString, int>> entries{{u"奖金"_s, 100 + 5 * draw(100)}};
        if (i % 3 == 0)
            entries.append({u"补贴"_s, 200});
        if (oneIn(7))
            entries.append({u"扣款"_s, -50});
        for (const auto &[item, amount] : entries) {
            require(SalaryOps::saveEntry(m_db, {}, {item, QString::number(amount), m_staff.at(i), day, {}},
                                         SchoolSim::OperatorName),
                    "salary entry");
            ++m_stats.salaryEntries;
        }
    }
}

// Each term (from the first Saturday of March and of September) brings a new series of public
// classes, put on sale four weeks before it begins: weekly lessons at the weekend.
void Simulation::openPublicClasses(const QDate &day)
{
    const int publicClasses = std::max(1, m_size.coursesPerTerm - m_size.coursesPerTerm * 2 / 3);
    for (int year : {day.year(), day.year() + 1}) {
        for (int month : {3, 9}) {
            QDate start(year, month, 1);
            while (start.dayOfWeek() != 6)
                start = start.addDays(1);
            // On the first day the classes of a term already on sale are there as well.
            const QDate onSale = start.addDays(-28);
            if (onSale == day || (day == m_first && onSale < day && start > day))
                openTerm(day, start, publicClasses);
        }
    }
}

void Simulation::openTerm(const QDate &day, const QDate &start, int publicClasses)
{
    at(day, QTime(8, 45));
    for (int c = 0; c < publicClasses; ++c) {
        const Teacher &t = m_teachers.at((c * 7 + start.year()) % m_teachers.size());
        const int price = 40 + 5 * draw(8);
        const int planned = 20 + draw(20);
        const CourseOps::CourseForm f = courseForm(
            t, u"P%1%2"_s.arg(start.toString(u"yyMM"_s)).arg(c + 1, 3, 10, QChar(u'0')),
            u"%1%2期公共班%3"_s.arg(CourseTypes.at(m_types.indexOf(t.type)), start.toString(u"yyyy年M月"_s))
                .arg(c + 1),
            price, planned);
        const QDate first = start.addDays(c % 2); // Saturday or Sunday
        const QTime time = WeekendHours.at(c % WeekendHours.size()).addSecs(60 * 60 * 2 * (c % 2));
        QList<CourseOps::Session> sessions;
        for (int l = 0; l < m_size.lessonsPerTerm; ++l)
            sessions.append({first.addDays(7 * l), time, u"多功能厅%1"_s.arg(1 + c % 4), {}});
        const qint64 no =
            require(CourseOps::savePublicCourse(m_db, 0, f, sessions), "public class").key.toLongLong();
        m_public.append({no, day, start});
    }
}

} // namespace

namespace SchoolSim {

QDate firstDay(const DataSize &size, const QDate &lastDay)
{
    return lastDay.addYears(-size.years).addDays(1);
}

DataStats run(TformDbMain &db, const DataSize &size, const QDate &firstDay, const QDate &lastDay,
              const std::function<void(const QDate &)> &progress, Ending ending)
{
    if (firstDay > lastDay)
        throw std::invalid_argument("SchoolSim::run: the period ends before it begins");
    Simulation sim(db, size, firstDay, lastDay, ending);
    return sim.run(progress);
}

} // namespace SchoolSim
