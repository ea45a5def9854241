#include "registrationops.h"

#include "cards/cardops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/courseops.h"
#include "frontdesk/settlementops.h"
#include "students/cardnumber.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace RegistrationOps {

namespace {
// The time of day a slot stores ("18:00:00", "8:30", ...); invalid when it is none.
QTime readTime(const QString &text)
{
    return readTimeOfDay(text).value_or(QTime());
}
} // namespace

namespace {

// More lessons than this in one enrolment is a typing slip, not a course.
constexpr int MaxLessons = 9999;

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

const QStringList &ethnicGroups()
{
    static const QStringList groups{
        u"汉族"_s,       u"蒙古族"_s,   u"回族"_s,     u"藏族"_s,   u"维吾尔族"_s, u"苗族"_s,     u"彝族"_s,
        u"壮族"_s,       u"布依族"_s,   u"朝鲜族"_s,   u"满族"_s,   u"侗族"_s,     u"瑶族"_s,     u"白族"_s,
        u"土家族"_s,     u"哈尼族"_s,   u"哈萨克族"_s, u"傣族"_s,   u"黎族"_s,     u"傈僳族"_s,   u"佤族"_s,
        u"畲族"_s,       u"高山族"_s,   u"拉祜族"_s,   u"水族"_s,   u"东乡族"_s,   u"纳西族"_s,   u"景颇族"_s,
        u"柯尔克孜族"_s, u"土族"_s,     u"达斡尔族"_s, u"仫佬族"_s, u"羌族"_s,     u"布朗族"_s,   u"撒拉族"_s,
        u"毛南族"_s,     u"仡佬族"_s,   u"锡伯族"_s,   u"阿昌族"_s, u"普米族"_s,   u"塔吉克族"_s, u"怒族"_s,
        u"乌孜别克族"_s, u"俄罗斯族"_s, u"鄂温克族"_s, u"德昂族"_s, u"保安族"_s,   u"裕固族"_s,   u"京族"_s,
        u"塔塔尔族"_s,   u"独龙族"_s,   u"鄂伦春族"_s, u"赫哲族"_s, u"门巴族"_s,   u"珞巴族"_s,   u"基诺族"_s,
    };
    return groups;
}

QString weekdayName(int week)
{
    const QString c = CourseOps::weekdayName(week);
    return c.isEmpty() ? QString() : u"星期"_s + c;
}

std::optional<int> lessonCount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<Money> m = Money::parse(text);
    if (!m || m->isNegative() || m->units() % Money::Scale != 0 || m->units() / Money::Scale > MaxLessons)
        return std::nullopt;
    return static_cast<int>(m->units() / Money::Scale);
}

CourseAmounts CourseAmounts::of(Money price, const QString &bought, const QString &free, const QString &rate)
{
    CourseAmounts a;
    a.m_price = price;
    const std::optional<int> b = lessonCount(bought);
    const std::optional<int> f = lessonCount(free);
    std::optional<Money> r = Money::fromInt(100);
    if (!rate.trimmed().isEmpty())
        r = Money::parse(rate);
    a.m_valid = b && f && r;
    if (a.m_valid) {
        a.m_bought = *b;
        a.m_free = *f;
        a.m_rate = *r;
        // A price or rate so large that the amounts leave the range of money is no course either; every
        // later figure is at most these two.
        try {
            a.due();
            a.discount();
        } catch (const std::overflow_error &) {
            a.m_valid = false;
        }
    }
    return a;
}

Money CourseAmounts::listValue() const
{
    return m_price * m_bought;
}

Money CourseAmounts::value() const
{
    return m_price * lessons();
}

Money CourseAmounts::due() const
{
    return listValue().percent(m_rate);
}

Money CourseAmounts::discount() const
{
    // The grade's discount and the free lessons together; taken as the difference so that the bill adds
    // up to the fen fraction whatever the rounding of the rate.
    return value() - due();
}

std::optional<Money> CourseAmounts::average() const
{
    if (lessons() == 0)
        return std::nullopt;
    return due().div(lessons()).roundTo(2);
}

QString CourseAmounts::sumText() const
{
    return m_valid ? due().toString() : QString();
}

QString CourseAmounts::averageText() const
{
    const std::optional<Money> avg = m_valid ? average() : std::nullopt;
    return avg ? avg->format(2) : QString();
}

QList<Money> CourseAmounts::lessonPrices() const
{
    if (!m_valid || lessons() == 0)
        return {};
    return due().shares(lessons());
}

QString payKindText(PayKind kind)
{
    return kind == PayKind::Bank ? u"银行卡"_s : u"现金"_s;
}

PaymentSplit PaymentSplit::of(Money received, Money due, PayKind kind)
{
    PaymentSplit s;
    Money paid = received;
    if (received < due) {
        s.m_arrears = due - received;
    } else if (received > due) {
        s.m_change = received - due;
        paid = due;
    }
    (kind == PayKind::Bank ? s.m_bank : s.m_cash) = paid;
    return s;
}

QString Slot::label() const
{
    return weekdayName(week) + u", "_s + time;
}

bool Slot::sameTime(const Slot &other) const
{
    const QTime a = readTime(time), b = readTime(other.time);
    return week == other.week &&
           (a.isValid() && b.isValid() ? a == b : time.trimmed() == other.time.trimmed());
}

QDateTime Lesson::moment() const
{
    const QTime t = readTime(time);
    return date.isValid() && t.isValid() ? QDateTime(date, t) : QDateTime();
}

QDate firstLessonDate(const QDate &start, int week)
{
    if (!start.isValid() || week < 1 || week > 7)
        return {};
    return start.addDays((week - CourseOps::weekdayOf(start) + 7) % 7);
}

QList<Lesson> timetable(const QDate &start, const QList<Slot> &slots, int lessons)
{
    QList<Lesson> all;
    QList<Slot> taken;
    for (const Slot &s : slots) {
        const QDate first = firstLessonDate(start, s.week);
        // The same weekday and time twice (the teacher's timetable may list it for two rooms) would book
        // the student twice into one session.
        if (!first.isValid() ||
            std::any_of(taken.cbegin(), taken.cend(), [&s](const Slot &t) { return t.sameTime(s); }))
            continue;
        taken.append(s);
        for (int k = 0; k < lessons; ++k)
            all.append({first.addDays(7 * k), s.week, s.time, s.room});
    }
    std::stable_sort(all.begin(), all.end(), [](const Lesson &a, const Lesson &b) {
        if (a.date != b.date)
            return a.date < b.date;
        const QTime ta = readTime(a.time), tb = readTime(b.time);
        if (ta.isValid() && tb.isValid() && ta != tb)
            return ta < tb;
        return a.time < b.time;
    });
    if (all.size() > lessons)
        all.resize(lessons);
    return all;
}

Statement slotStatement(qint64 courseType, qint64 teacher)
{
    return {u"select BEmployeeTime.*, BEmployeeList.BELName,"
            u" case BETWeek when 1 then '星期日' when 2 then '星期一' when 3 then '星期二'"
            u" when 4 then '星期三' when 5 then '星期四' when 6 then '星期五' else '星期六' end as STWeek"
            u" from BEmployeeTime, BEmployeeList"
            u" where BEmployeeTime.BETELNO = BEmployeeList.BELNO and BETSTNO = ? and BETELNO = ?"
            u" order by BETWeek, BETTime"_s,
            {courseType, teacher}};
}

CourseAmounts Enrolment::amounts() const
{
    return CourseAmounts::of(course.price, bought, free, rate);
}

QList<Lesson> Enrolment::lessons() const
{
    const CourseAmounts a = amounts();
    return a.isValid() ? timetable(start, slots, a.lessons()) : QList<Lesson>();
}

std::optional<Money> Enrolment::receivedAmount() const
{
    if (received.trimmed().isEmpty())
        return std::nullopt;
    return Money::typed(received).amount;
}

QString tooLong(const Student &s)
{
    using TextLimit::Field;
    // As stored: trimmed.
    return TextLimit::refusal({Field{u"卡号"_s, s.cardNo.trimmed(), TextLimit::Code},
                               {u"密码"_s, s.password.trimmed(), TextLimit::Password},
                               {u"学生姓名"_s, s.name.trimmed(), TextLimit::Name},
                               {u"字首拼音"_s, s.spelling.trimmed(), TextLimit::Name},
                               {u"证件号"_s, s.idCard.trimmed(), TextLimit::Code},
                               {u"联系电话"_s, s.phone.trimmed(), TextLimit::Phone},
                               {u"民族"_s, s.minZu.trimmed(), TextLimit::Name},
                               {u"如何知道本校"_s, s.zhiDao.trimmed(), TextLimit::Memo},
                               {u"家庭地址"_s, s.address.trimmed(), TextLimit::Address},
                               {u"学习目的"_s, s.muDi.trimmed(), TextLimit::Memo},
                               {u"父亲姓名"_s, s.fatherName.trimmed(), TextLimit::Name},
                               {u"父亲联系电话"_s, s.fatherPhone.trimmed(), TextLimit::Phone},
                               {u"父亲工作单位"_s, s.fatherEmployer.trimmed(), TextLimit::Address},
                               {u"母亲姓名"_s, s.motherName.trimmed(), TextLimit::Name},
                               {u"母亲联系电话"_s, s.motherPhone.trimmed(), TextLimit::Phone},
                               {u"母亲工作单位"_s, s.motherEmployer.trimmed(), TextLimit::Address},
                               {u"学习简历"_s, s.studyRecord.trimmed(), TextLimit::Memo},
                               {u"艺术简历"_s, s.artRecord.trimmed(), TextLimit::Memo},
                               {u"家长的希望和要求"_s, s.parentsWish.trimmed(), TextLimit::Memo},
                               {u"备注"_s, s.memo.trimmed(), TextLimit::Memo}});
}

namespace {

Outcome hint(const QString &text)
{
    return Outcome::refused(text, CaptionHint);
}

} // namespace

Outcome check(const Registration &registration)
{
    const Student &s = registration.student;
    if (s.cardNo.trimmed().isEmpty() || s.name.trimmed().isEmpty() || s.grade == 0)
        return Outcome::refused(TextIncomplete);
    if (const QString text = tooLong(s); !text.isEmpty())
        return Outcome::refused(text);
    if (s.password.trimmed() != s.confirmation.trimmed())
        return hint(TextPassword);
    if (const auto &e = registration.enrolment) {
        const CourseAmounts a = e->amounts();
        // The operator is told what is wrong with the amount, not that the course is incomplete.
        if (!e->received.trimmed().isEmpty() && !e->receivedAmount()) {
            const QString wrong = Money::typed(e->received).refusal;
            return Outcome::refused(wrong == Money::outOfLimit() ? wrong : u"实收"_s + wrong);
        }
        if (e->course.no == 0 || e->bought.trimmed().isEmpty() || e->free.trimmed().isEmpty() ||
            e->slots.isEmpty() || !e->receivedAmount() || !a.isValid() || a.lessons() == 0)
            return Outcome::refused(TextCourseIncomplete);
        const QList<Lesson> lessons = e->lessons();
        if (lessons.size() != a.lessons())
            return Outcome::refused(TextCourseIncomplete);
        for (const Lesson &l : lessons)
            if (!l.moment().isValid())
                return Outcome::refused(TextCourseIncomplete);
        for (const Money m : {*e->receivedAmount(), a.value(), a.due(), a.discount()})
            if (!m.isWithinLimit())
                return Outcome::refused(Money::outOfLimit());
    }
    return Outcome::ok();
}

QList<std::pair<QString, QVariant>> studentColumns(const Student &s)
{
    QList<std::pair<QString, QVariant>> c{{u"BMLName"_s, s.name.trimmed()},
                                          {u"BMLSpelling"_s, s.spelling.trimmed().toUpper()},
                                          {u"BMLSex"_s, s.sex},
                                          {u"BMLIDCard"_s, s.idCard.trimmed()},
                                          {u"BMLPhoneCode"_s, s.phone.trimmed()},
                                          {u"BMLAddress"_s, s.address.trimmed()},
                                          {u"BMLMemo"_s, textOrNull(s.memo.trimmed())},
                                          {u"BMLCTNO"_s, s.grade},
                                          {u"BMMinZu"_s, s.minZu.trimmed()},
                                          {u"BMZhiDao"_s, s.zhiDao.trimmed()},
                                          {u"BMMuDi"_s, s.muDi.trimmed()},
                                          {u"BMFQXM"_s, s.fatherName.trimmed()},
                                          {u"BMFQDW"_s, s.fatherEmployer.trimmed()},
                                          {u"BMFQDH"_s, s.fatherPhone.trimmed()},
                                          {u"BMMQXM"_s, s.motherName.trimmed()},
                                          {u"BMMQDW"_s, s.motherEmployer.trimmed()},
                                          {u"BMMQDH"_s, s.motherPhone.trimmed()},
                                          {u"BMXXJL"_s, s.studyRecord.trimmed()},
                                          {u"BMYSJL"_s, s.artRecord.trimmed()},
                                          {u"BMXW"_s, s.parentsWish.trimmed()}};
    if (s.birthday)
        c.append({u"BMLBirthday"_s, *s.birthday});
    return c;
}

namespace {

// Lessons are written a batch of rows per statement, well inside both databases' limits of bound values.
constexpr qsizetype RowsPerStatement = 200;

// "(?, ?), (?, ?), ..." for rows of that many columns.
QString rowMarks(qsizetype rows, int columns)
{
    const QString row = u"("_s + QString(u"?, "_s).repeated(columns).chopped(2) + u"), "_s;
    return row.repeated(rows).chopped(2);
}

// purchases: the settled bills written with the student, counted as settlement counts its bills.
qint64 insertStudent(TformDbMain &db, const Student &s, const QString &cardNo, int purchases)
{
    QString columns = u"BMLCardNO, BMLpassword, BMLBeginDate, BMLEndDate, BMLTimes, BMPhoto"_s;
    QVariantList values{
        cardNo,      s.password.trimmed(),
        s.beginDate,
        s.beginDate, // the last consumption, which payment advances later
        purchases,   s.photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(s.photo)};
    // Without a ticked birthday the column keeps the database's default.
    for (const auto &[column, value] : studentColumns(s)) {
        columns += u", "_s + column;
        values << value;
    }
    const QString marks = QString(u"?, "_s).repeated(values.size()).chopped(2);
    return db
        .scalar(u"insert into BMemberList ("_s + columns + u") values ("_s + marks + u") returning BMLNO"_s,
                values)
        .toLongLong();
}

QString insertEnrolment(TformDbMain &db, qint64 student, const Enrolment &e, const QString &operatorName)
{
    const CourseAmounts a = e.amounts();
    const PaymentSplit pay = PaymentSplit::of(*e.receivedAmount(), a.due(), e.kind);

    const SettlementOps::SoldCourse sold = SettlementOps::sellCourse(
        db, {student, e.course.no, a.price(), a.bought(), a.free(), a.rate(), a.value(), a.discount(),
             a.due(), pay.cash(), pay.bank(), pay.arrears(), operatorName});

    const QList<Lesson> lessons = e.lessons();
    const QList<Money> prices = a.lessonPrices();
    CourseOps::lockSessions(db, e.course.no);
    // Students of the same course at the same moment share one live session (the oldest, when there
    // are several); the sessions still missing are written together, one per moment.
    QHash<QDateTime, qint64> session;
    QList<const Lesson *> firstAt; // the first lesson of each moment
    QSet<QDateTime> seen;
    for (const Lesson &l : lessons)
        if (!seen.contains(l.moment())) {
            seen.insert(l.moment());
            firstAt << &l;
        }
    for (qsizetype first = 0; first < firstAt.size(); first += RowsPerStatement) {
        const QList<const Lesson *> part = firstAt.mid(first, RowsPerStatement);
        QVariantList params{e.course.no};
        for (const Lesson *l : part)
            params << l->moment();
        for (const QSqlRecord &r :
             db.rows(u"select BSCNO, BSCTime from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"
                     u" and BSCTime"_s +
                         inList(part.size()) + u" order by BSCNO"_s,
                     params)) {
            const QDateTime at = readDateTime(r.value(1));
            if (!session.contains(at))
                session.insert(at, r.value(0).toLongLong());
        }
    }
    QList<const Lesson *> missing;
    for (const Lesson *l : std::as_const(firstAt))
        if (!session.contains(l->moment()))
            missing << l;
    for (qsizetype first = 0; first < missing.size(); first += RowsPerStatement) {
        const QList<const Lesson *> part = missing.mid(first, RowsPerStatement);
        QVariantList params;
        for (const Lesson *l : part)
            params << e.course.no << l->date << l->moment() << l->room << e.course.teacher;
        for (const QSqlRecord &r :
             db.rows(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO) values "_s +
                         rowMarks(part.size(), 5) + u" returning BSCNO, BSCTime"_s,
                     params))
            session.insert(readDateTime(r.value(1)), r.value(0).toLongLong());
    }
    QList<BookingOps::Lesson> booked;
    for (qsizetype i = 0; i < lessons.size(); ++i)
        booked.append({session.value(lessons.at(i).moment()), prices.at(i)});
    BookingOps::bookLessons(db, sold.bill, sold.line, student, booked);
    return sold.bill;
}

} // namespace

Registered save(TformDbMain &db, const Registration &registration, bool acceptArrears)
{
    const auto refused = [](const Outcome &refusal) { return Registered{refusal}; };
    if (const Outcome checked = check(registration); !checked.done)
        return refused(checked);
    if (const auto &e = registration.enrolment) {
        if (PaymentSplit::of(*e->receivedAmount(), e->amounts().due(), e->kind).isShort() && !acceptArrears)
            return refused(Outcome::refused(TextArrears));
    }
    const QString cardNo = registration.student.cardNo.trimmed();
    Registered out{Outcome::ok()};
    try {
        Transaction tx(db);
        if (CardNumber::taken(db, cardNo))
            return refused(hint(TextCardUsed));
        const qint64 student =
            insertStudent(db, registration.student, cardNo, registration.enrolment ? 1 : 0);
        out.key = student;
        if (registration.enrolment)
            out.bill = insertEnrolment(db, student, *registration.enrolment, registration.operatorName);
        tx.commit();
    } catch (const DbError &) {
        if (CardNumber::takenAfterFailure(db, cardNo))
            return refused(hint(TextCardUsed));
        throw;
    }
    return out;
}

} // namespace RegistrationOps
