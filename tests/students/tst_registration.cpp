#include "frontdesk/bookingops.h"
#include "frontdesk/courseops.h"
#include "students/cardfundops.h"
#include "students/cardscreens.h"
#include "students/cardserviceops.h"
#include "students/cardtypeops.h"
#include "students/registrationops.h"
#include "students/tformmemberadd.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/textlimits.h"
#include "tests/fixtures/typing.h"
#include "tests/students/cardfixture.h"
#include "ui/report.h"
#include "ui/screenregistry.h"
#include "ui/tforminheritbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CardFixture;
using namespace RegistrationOps;
using namespace ScreenKit;

Q_DECLARE_METATYPE(RegistrationOps::Slot)

namespace {

const QDate Today(2024, 3, 4); // a Monday
const QDate Tuesday(2024, 3, 5);

void fixClock(TformDbMain &db)
{
    db.setClock([] { return QDateTime(Today, QTime(10, 30)); });
}

QStringList texts(const QList<Money> &amounts)
{
    QStringList out;
    for (const Money &m : amounts)
        out << m.toString();
    return out;
}

QStringList repeated(const QString &text, int n)
{
    return QStringList(n, text);
}

Student student(qint64 grade, const QString &card = u"N001"_s, const QString &name = u"O'Brien"_s)
{
    Student s;
    s.cardNo = card;
    s.password = u"666"_s;
    s.confirmation = u"666"_s;
    s.name = name;
    s.spelling = u"OBRIEN"_s;
    s.sex = u"女"_s;
    s.grade = grade;
    s.beginDate = Today;
    s.minZu = u"汉族"_s;
    return s;
}

// The two weekly slots of the fixture, as the picker gives them.
const QList<Slot> TuesdayAndFriday{{3, u"18:00:00"_s, u"A1"_s}, {6, u"18:00:00"_s, u"B2"_s}};

Enrolment makeEnrolment(qint64 course, const QString &price, const QString &bought, const QString &free,
                        const QString &rate, const QString &received, PayKind kind = PayKind::Cash)
{
    Enrolment e;
    e.course = {course, 0, 0, *Money::parse(price)};
    e.bought = bought;
    e.free = free;
    e.rate = rate;
    e.slots = TuesdayAndFriday;
    e.start = Today;
    e.kind = kind;
    e.received = received;
    return e;
}

Enrolment makeEnrolment(const Seeded &s, qint64 course, const QString &price, const QString &bought,
                        const QString &free, const QString &rate, const QString &received,
                        PayKind kind = PayKind::Cash)
{
    Enrolment e = makeEnrolment(course, price, bought, free, rate, received, kind);
    e.course.teacher = s.teacher;
    e.course.type = s.type;
    return e;
}

// The texts the students' operations store; each is read back from the newest row.
using StudentText = TextLimits::Stored<Seeded>;

QList<StudentText> studentTexts()
{
    using TextLimits::newest;
    QList<StudentText> out;
    TextLimits::addBoxes<Student>(out, u"BMemberList"_s, u"BMLNO"_s, u"registration"_s,
                                  {{&Student::cardNo, u"卡号"_s, 30, u"BMLCardNO"_s},
                                   {&Student::password, u"密码"_s, 30, u"BMLpassword"_s},
                                   {&Student::name, u"学生姓名"_s, 50, u"BMLName"_s},
                                   {&Student::spelling, u"字首拼音"_s, 50, u"BMLSpelling"_s},
                                   {&Student::idCard, u"证件号"_s, 30, u"BMLIDCard"_s},
                                   {&Student::phone, u"联系电话"_s, 30, u"BMLPhoneCode"_s},
                                   {&Student::minZu, u"民族"_s, 50, u"BMMinZu"_s},
                                   {&Student::zhiDao, u"如何知道本校"_s, 500, u"BMZhiDao"_s},
                                   {&Student::address, u"家庭地址"_s, 200, u"BMLAddress"_s},
                                   {&Student::muDi, u"学习目的"_s, 500, u"BMMuDi"_s},
                                   {&Student::fatherName, u"父亲姓名"_s, 50, u"BMFQXM"_s},
                                   {&Student::fatherPhone, u"父亲联系电话"_s, 30, u"BMFQDH"_s},
                                   {&Student::fatherEmployer, u"父亲工作单位"_s, 200, u"BMFQDW"_s},
                                   {&Student::motherName, u"母亲姓名"_s, 50, u"BMMQXM"_s},
                                   {&Student::motherPhone, u"母亲联系电话"_s, 30, u"BMMQDH"_s},
                                   {&Student::motherEmployer, u"母亲工作单位"_s, 200, u"BMMQDW"_s},
                                   {&Student::studyRecord, u"学习简历"_s, 500, u"BMXXJL"_s},
                                   {&Student::artRecord, u"艺术简历"_s, 500, u"BMYSJL"_s},
                                   {&Student::parentsWish, u"家长的希望和要求"_s, 500, u"BMXW"_s},
                                   {&Student::memo, u"备注"_s, 500, u"BMLMemo"_s}},
                                  [](TformDbMain &db, const Seeded &s, auto member, const QString &text) {
                                      Registration r{student(s.grade), std::nullopt, u"张会计"_s};
                                      r.student.*member = text;
                                      if (member == &Student::password)
                                          r.student.confirmation = text;
                                      return save(db, r, true).refusal;
                                  });
    out.append({{u"新密码"_s, 30},
                u"BMemberList"_s,
                newest(u"BMLpassword"_s, u"BMemberList"_s, u"BMLNO"_s),
                [](TformDbMain &db, const Seeded &s, const QString &text) {
                    const auto out = CardServiceOps::changePassword(db, s.student, text, text);
                    return out.done ? QString() : out.refusal;
                }});
    out.append({{u"新卡号"_s, 30},
                u"BMemberList"_s,
                newest(u"BMLCardNO"_s, u"BMemberList"_s, u"BMLNO"_s),
                [](TformDbMain &db, const Seeded &s, const QString &text) {
                    const auto out = CardServiceOps::replaceCard(db, s.student, text);
                    return out.done ? QString() : out.refusal;
                }});
    out.append({{u"备注"_s, 500, u"recharge"_s},
                u"CMemberFund"_s,
                u"select CMFMemo from CMemberFund"_s,
                [](TformDbMain &db, const Seeded &s, const QString &text) {
                    using namespace CardFundOps;
                    return apply(db, {Direction::Recharge, s.student, u"C100"_s, u"10"_s, u"现金"_s, text,
                                      u"张会计"_s})
                        .refusal;
                }});
    using CardTypeOps::CardType;
    TextLimits::addBoxes<CardType>(
        out, u"BCardType"_s, u"BCTNO"_s, u"grade"_s,
        {{&CardType::name, u"等级名称"_s, 50, u"BCTName"_s}, {&CardType::memo, u"备注"_s, 500, u"BCTMemo"_s}},
        [](TformDbMain &db, const Seeded &, auto field, const QString &text) {
            CardType grade{u"金卡"_s, u"90"_s, u"80"_s, {}};
            grade.*field = text;
            return CardTypeOps::save(db, {}, grade).refusal;
        });
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void initTestCase()
    {
        Report::setTemplateDir(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/report"_s);
        CurOperator.Name = u"张会计"_s;
    }

    // What the course page shows and the bill books, and the lesson prices that add up exactly.
    void amounts_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("bought");
        QTest::addColumn<QString>("free");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("listValue");
        QTest::addColumn<QString>("value"); // every lesson booked, the bill's course value
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("prices");
        QTest::newRow("10 at 100, rate 90, 2 free")
            << u"100"_s << u"10"_s << u"2"_s << u"90"_s << u"900"_s << u"75.00"_s << u"1000"_s << u"1200"_s
            << u"300"_s << repeated(u"75"_s, 12);
        QTest::newRow("2 at 50, 1 free: the first lesson carries the remainder")
            << u"50"_s << u"2"_s << u"1"_s << u"100"_s << u"100"_s << u"33.33"_s << u"100"_s << u"150"_s
            << u"50"_s << QStringList{u"33.34"_s, u"33.33"_s, u"33.33"_s};
        QTest::newRow("average rounded up: the first lesson is the lower one")
            << u"200"_s << u"1"_s << u"2"_s << u"100"_s << u"200"_s << u"66.67"_s << u"200"_s << u"600"_s
            << u"400"_s << QStringList{u"66.66"_s, u"66.67"_s, u"66.67"_s};
        QTest::newRow("no grade rate counts as full price")
            << u"40"_s << u"3."_s << u""_s << u""_s << u"120"_s << u"40.00"_s << u"120"_s << u"120"_s
            << u"0"_s << repeated(u"40"_s, 3);
        QTest::newRow("rate with decimals keeps four places in the sum")
            << u"33.33"_s << u"3"_s << u"0"_s << u"85.5"_s << u"85.4914"_s << u"28.50"_s << u"99.99"_s
            << u"99.99"_s << u"14.4986"_s << QStringList{u"28.4914"_s, u"28.5"_s, u"28.5"_s};
        QTest::newRow("free lessons only") << u"100"_s << u"0"_s << u"2"_s << u"90"_s << u"0"_s << u"0.00"_s
                                           << u"0"_s << u"200"_s << u"200"_s << repeated(u"0"_s, 2);
        // 0.75 over 100 lessons averages 0.01 once rounded; the remainder would make the first lesson
        // negative, so the amount is spread a cent at a time instead.
        QTest::newRow("tiny amount over many lessons never books a negative lesson")
            << u"0.75"_s << u"1"_s << u"99"_s << u"100"_s << u"0.75"_s << u"0.01"_s << u"0.75"_s << u"75"_s
            << u"74.25"_s << repeated(u"0.01"_s, 75) + repeated(u"0"_s, 25);
    }
    void amounts()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, price);
        QFETCH(QString, bought);
        QFETCH(QString, free);
        QFETCH(QString, rate);
        const CourseAmounts a = CourseAmounts::of(*Money::parse(price), bought, free, rate);
        QVERIFY(a.isValid());
        QTEST(a.sumText(), "sum");
        QTEST(a.averageText(), "average");
        QTEST(a.listValue().toString(), "listValue");
        QTEST(a.value().toString(), "value");
        QTEST(a.discount().toString(), "discount");
        // The bill adds up: course value less discount is what is due.
        QCOMPARE(a.value() - a.discount(), a.due());
        const QList<Money> prices = a.lessonPrices();
        QTEST(texts(prices), "prices");
        Money total;
        for (const Money &p : prices)
            total += p;
        QCOMPARE(total, a.due());
    }

    // A lesson count must be a whole number; nothing is computed from a fraction.
    void lessonCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: no count
        QTest::newRow("empty") << u""_s << 0;
        QTest::newRow("whole") << u"12"_s << 12;
        QTest::newRow("trailing point") << u"3."_s << 3;
        QTest::newRow("fraction") << u"2.5"_s << -1;
        QTest::newRow("absurd") << u"100000"_s << -1;
    }
    void lessonCounts()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, text);
        QFETCH(int, count);
        const std::optional<int> n = lessonCount(text);
        QCOMPARE(n.value_or(-1), count);
        const CourseAmounts a = CourseAmounts::of(Money::fromInt(100), text, u"0"_s, u"100"_s);
        QCOMPARE(a.isValid(), count >= 0);
        if (count < 0)
            QCOMPARE(a.sumText(), QString());
    }

    // Amounts beyond the range of money (a mistyped course price or grade rate) leave the course
    // incomplete instead of ending the program while the operator types.
    void amountsOutOfRange_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("bought");
        QTest::addColumn<QString>("free");
        QTest::addColumn<QString>("rate");
        QTest::newRow("price times lessons") << u"100000000000"_s << u"9999"_s << u"0"_s << u"100"_s;
        QTest::newRow("grade rate") << u"100"_s << u"10"_s << u"0"_s << u"99999999999999"_s;
        QTest::newRow("free lessons") << u"100000000000000"_s << u"0"_s << u"9999"_s << u"100"_s;
    }
    void amountsOutOfRange()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, price);
        QFETCH(QString, bought);
        QFETCH(QString, free);
        QFETCH(QString, rate);
        const CourseAmounts a = CourseAmounts::of(*Money::parse(price), bought, free, rate);
        QVERIFY(!a.isValid());
        QCOMPARE(a.sumText(), QString());
        QCOMPARE(a.averageText(), QString());
        QVERIFY(a.lessonPrices().isEmpty());

        Registration r;
        r.student.cardNo = u"N1"_s;
        r.student.name = u"王"_s;
        r.student.grade = 1;
        Enrolment e;
        e.course = {1, 1, 1, *Money::parse(price)};
        e.bought = bought;
        e.free = free;
        e.rate = rate;
        e.slots = {{3, u"18:00:00"_s, u"A1"_s}};
        e.start = QDate(2024, 3, 4);
        e.received = u"100"_s;
        r.enrolment = e;
        QCOMPARE(check(r).refusal, TextCourseIncomplete);
    }

    void paymentSplit_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("arrears");
        QTest::addColumn<QString>("change");
        QTest::newRow("exact, cash") << u"900"_s << u"900"_s << 0 << u"900"_s << u"0"_s << u"0"_s << u"0"_s;
        QTest::newRow("above: the due amount is booked, the rest is change")
            << u"1000"_s << u"900"_s << 0 << u"900"_s << u"0"_s << u"0"_s << u"100"_s;
        QTest::newRow("below, bank card: arrears")
            << u"800"_s << u"900"_s << 1 << u"0"_s << u"800"_s << u"100"_s << u"0"_s;
        QTest::newRow("below with decimals")
            << u"85.4"_s << u"85.4915"_s << 0 << u"85.4"_s << u"0"_s << u"0.0915"_s << u"0"_s;
    }
    void paymentSplit()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, received);
        QFETCH(QString, due);
        QFETCH(int, kind);
        const PaymentSplit s = PaymentSplit::of(*Money::parse(received), *Money::parse(due), PayKind(kind));
        QTEST(s.cash().toString(), "cash");
        QTEST(s.bank().toString(), "bank");
        QTEST(s.arrears().toString(), "arrears");
        QTEST(s.change().toString(), "change");
        QCOMPARE(s.isShort(), s.arrears().isPositive());
    }

    // The earliest n lessons over all chosen slots.
    void lessonTimetable_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<Slot>>("slots");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<QStringList>("moments");
        QTest::newRow("Tuesday and Friday, 4 lessons from a Monday")
            << Today << TuesdayAndFriday << 4
            << QStringList{u"2024-03-05 18:00 A1"_s, u"2024-03-08 18:00 B2"_s, u"2024-03-12 18:00 A1"_s,
                           u"2024-03-15 18:00 B2"_s};
        QTest::newRow("a start on the slot's weekday is the first lesson")
            << Tuesday << QList<Slot>{{3, u"18:00:00"_s, u"A1"_s}} << 2
            << QStringList{u"2024-03-05 18:00 A1"_s, u"2024-03-12 18:00 A1"_s};
        QTest::newRow("Sunday is weekday 1") << QDate(2024, 3, 9) << QList<Slot>{{1, u"9:30:00"_s, u"C3"_s}}
                                             << 1 << QStringList{u"2024-03-10 09:30 C3"_s};
        QTest::newRow("the same day ordered by time, not by choice")
            << Today << QList<Slot>{{7, u"14:00:00"_s, u"A1"_s}, {7, u"09:30:00"_s, u"B2"_s}} << 3
            << QStringList{u"2024-03-09 09:30 B2"_s, u"2024-03-09 14:00 A1"_s, u"2024-03-16 09:30 B2"_s};
        // The teacher's timetable may list one weekday and time for two rooms: one lesson a week, not
        // two bookings into the same session.
        QTest::newRow("the same weekday and time in another room adds nothing")
            << Tuesday << QList<Slot>{{3, u"18:00:00"_s, u"A1"_s}, {3, u"18:00"_s, u"B2"_s}} << 2
            << QStringList{u"2024-03-05 18:00 A1"_s, u"2024-03-12 18:00 A1"_s};
    }
    void lessonTimetable()
    {
        NOT_PER_BACKEND();
        QFETCH(QDate, start);
        QFETCH(QList<Slot>, slots);
        QFETCH(int, lessons);
        QStringList got;
        for (const Lesson &l : timetable(start, slots, lessons)) {
            QCOMPARE(l.week, CourseOps::weekdayOf(l.date));
            got << l.moment().toString(u"yyyy-MM-dd HH:mm"_s) + u' ' + l.room;
        }
        QTEST(got, "moments");
    }

    // Every text the students' operations store: at its limit stored, one character more refused with
    // nothing written.
    void textLimits_data() { TextLimits::addRows(studentTexts()); }
    void textLimits()
    {
        const TextLimits::Row r = TextLimits::row();
        TestDb t(r.backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        TextLimits::verify(t.db(), r, studentTexts().at(r.at), s);
    }

    // Refusals before the database is asked, in the order the operator is told.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("caption");
        Student longName = student(1);
        longName.name = QString(51, u'名');
        const QString hint = CaptionHint;
        QTest::newRow("no card number") << u"card"_s << TextIncomplete << QString();
        QTest::newRow("blank name") << u"name"_s << TextIncomplete << QString();
        QTest::newRow("no grade") << u"grade"_s << TextIncomplete << QString();
        QTest::newRow("confirmation differs") << u"password"_s << TextPassword << hint;
        QTest::newRow("confirmation differs only in blanks") << u"blanks"_s << QString() << QString();
        QTest::newRow("course without slots") << u"slots"_s << TextCourseIncomplete << QString();
        QTest::newRow("course without amount received") << u"received"_s << TextCourseIncomplete << QString();
        QTest::newRow("course with fractional lessons") << u"fraction"_s << TextCourseIncomplete << QString();
        QTest::newRow("course without lessons") << u"none"_s << TextCourseIncomplete << QString();
        QTest::newRow("name past its limit") << u"long name"_s << tooLong(longName) << QString();
        QTest::newRow("amount received at the money limit") << u"received at"_s << QString() << QString();
        QTest::newRow("amount received a fen beyond")
            << u"received beyond"_s << Money::outOfLimit() << QString();
        QTest::newRow("course fee beyond the limit") << u"fee beyond"_s << Money::outOfLimit() << QString();
        // The operator is told what is wrong with the amount, not that the course is incomplete.
        QTest::newRow("amount received negative")
            << u"received -1"_s << u"实收"_s + Money::negative() << QString();
        QTest::newRow("amount received no number")
            << u"received abc"_s << u"实收"_s + Money::notANumber() << QString();
        QTest::newRow("amount received finer than a fen")
            << u"received 0.001"_s << u"实收"_s + Money::finerThanFen() << QString();
    }
    void refusals()
    {
        NOT_PER_BACKEND();
        QFETCH(QString, what);
        Registration r{student(1), makeEnrolment(2, u"100"_s, u"10"_s, u"2"_s, u"90"_s, u"900"_s), u"x"_s};
        Student &s = r.student;
        Enrolment &e = *r.enrolment;
        if (what == u"card")
            s.cardNo = u"  "_s;
        else if (what == u"name")
            s.name = u" "_s;
        else if (what == u"grade")
            s.grade = 0;
        else if (what == u"password")
            s.confirmation = u"667"_s;
        else if (what == u"blanks")
            s.confirmation = u" 666 "_s;
        else if (what == u"slots")
            e.slots.clear();
        else if (what == u"received")
            e.received.clear();
        else if (what == u"fraction")
            e.bought = u"2.5"_s;
        else if (what == u"none")
            e.bought = e.free = u"0"_s;
        else if (what == u"long name")
            s.name = QString(51, u'名');
        else if (what == u"received at")
            e.received = u"99999999.99"_s;
        else if (what == u"received beyond")
            e.received = u"100000000"_s;
        else if (what.startsWith(u"received "_s))
            e.received = what.mid(9);
        else if (what == u"fee beyond")
            e.course.price =
                *Money::parse(u"10000000"); // ten lessons at 90 %: 90000000 due, 100000000 listed
        QFETCH(QString, refusal);
        QFETCH(QString, caption);
        const Outcome checked = check(r);
        QCOMPARE(checked.done, refusal.isEmpty());
        QCOMPARE(checked.refusal, refusal);
        QCOMPARE(checked.caption, caption);
    }

    // The bill, its course line, the sessions and one booking per lesson, all together.
    void enrolment_data()
    {
        QTest::addColumn<bool>("watercolor");
        QTest::addColumn<QString>("bought");
        QTest::addColumn<QString>("free");
        QTest::addColumn<bool>("fullPrice");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("bill"); // service, discount, cash, bank, arrears
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QStringList>("prices");
        QTest::newRow("10 at 100, rate 90, 2 free, paid exactly")
            << false << u"10"_s << u"2"_s << false << u"900"_s << 0
            << QStringList{u"1200"_s, u"300"_s, u"900"_s, u"0"_s, u"0"_s} << u"900"_s
            << repeated(u"75"_s, 12);
        QTest::newRow("2 at 50, 1 free, bank card")
            << true << u"2"_s << u"1"_s << true << u"100"_s << 1
            << QStringList{u"150"_s, u"50"_s, u"0"_s, u"100"_s, u"0"_s} << u"100"_s
            << QStringList{u"33.34"_s, u"33.33"_s, u"33.33"_s};
        QTest::newRow("received above the amount due books the amount due")
            << false << u"10"_s << u"2"_s << false << u"1000"_s << 0
            << QStringList{u"1200"_s, u"300"_s, u"900"_s, u"0"_s, u"0"_s} << u"900"_s
            << repeated(u"75"_s, 12);
        QTest::newRow("received below the amount due leaves arrears")
            << false << u"10"_s << u"2"_s << false << u"800"_s << 0
            << QStringList{u"1200"_s, u"300"_s, u"800"_s, u"0"_s, u"100"_s} << u"900"_s
            << repeated(u"75"_s, 12);
    }
    void enrolment()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, watercolor);
        QFETCH(bool, fullPrice);
        QFETCH(QStringList, prices);
        QFETCH(QString, bought);
        QFETCH(QString, free);
        QFETCH(QString, received);
        QFETCH(int, kind);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        const qint64 course = watercolor ? s.watercolor : s.sketch;
        Registration r{student(fullPrice ? s.fullGrade : s.grade),
                       makeEnrolment(s, course, watercolor ? u"50"_s : u"100"_s, bought, free,
                                     fullPrice ? u"100"_s : u"90"_s, received, PayKind(kind)),
                       u"张会计"_s};
        const Registered out = save(t.db(), r, true);
        QVERIFY(out.done);
        QCOMPARE(out.bill, u"20240304001"_s);

        const QSqlRecord bill = t.db().rows(u"select * from CCashMain"_s).value(0);
        QCOMPARE(bill.value(u"CCMNO"_s).toString(), out.bill);
        QCOMPARE(bill.value(u"CCMMLNO"_s).toLongLong(), out.key.toLongLong());
        QStringList amounts;
        for (const char *c : {"CCMService", "CCMDiscount", "CCMCashPay", "CCMBankPay", "CCMArrear"})
            amounts << money(bill.value(QLatin1StringView(c))).toString();
        QTEST(amounts, "bill");
        QCOMPARE(money(bill.value(u"CCMGoods"_s)), Money());
        QCOMPARE(bill.value(u"CCMEnd"_s).toInt(), 1);
        QCOMPARE(bill.value(u"CCMOPName"_s).toString(), u"张会计"_s);
        QCOMPARE(readDateTime(bill.value(u"CCMCashTime"_s)), QDateTime(Today, QTime(10, 30)));
        // The settled bill is the card's first purchase, counted as settlement counts its bills.
        QCOMPARE(t.db().scalar(u"select BMLTimes from BMemberList where BMLNO = ?"_s, {out.key}).toInt(), 1);

        const QSqlRecord line = t.db().rows(u"select * from CCashService"_s).value(0);
        QCOMPARE(line.value(u"CCSCMNO"_s).toString(), out.bill);
        QCOMPARE(line.value(u"CCSSLNO"_s).toLongLong(), course);
        QCOMPARE(line.value(u"CCSAmount"_s).toString(), r.enrolment->bought);
        QCOMPARE(line.value(u"CCSPresent"_s).toString(), r.enrolment->free);
        QCOMPARE(money(line.value(u"CCSDiscount"_s)).toString(), r.enrolment->rate);
        QTEST(money(line.value(u"CCSSubtotal"_s)).toString(), "subtotal");
        // Goods + courses - discount is what the bill charged, as the statistics add it up.
        QCOMPARE(money(bill.value(u"CCMGoods"_s)) + money(bill.value(u"CCMService"_s)) -
                     money(bill.value(u"CCMDiscount"_s)),
                 money(line.value(u"CCSSubtotal"_s)));
        QCOMPARE(line.value(u"CCSEnd"_s).toInt(), 1);

        // One booking per lesson, in time order, each in its own new session of the course's teacher.
        const QList<QSqlRecord> booked = t.db().rows(
            u"select CCTPrice, CCTCSNO, CCTMLNO, CCTCMNO, BSCTime, BSCDate, BSCRoom, BSCELNO, BSCSLNO"
            u" from CCashServiceTime join BServiceCompose on BSCNO = CCTSCNO order by BSCTime"_s);
        QCOMPARE(booked.size(), prices.size());
        QCOMPARE(count(t.db(), u"BServiceCompose"_s), prices.size());
        const QList<Lesson> lessons = r.enrolment->lessons();
        QStringList got;
        Money total;
        for (int i = 0; i < booked.size(); ++i) {
            const QSqlRecord &b = booked.at(i);
            got << money(b.value(0)).toString();
            total += money(b.value(0));
            QCOMPARE(b.value(1).toLongLong(), line.value(u"CCSNO"_s).toLongLong());
            QCOMPARE(b.value(2).toLongLong(), out.key.toLongLong());
            QCOMPARE(b.value(3).toString(), out.bill);
            QCOMPARE(readDateTime(b.value(4)), lessons.at(i).moment());
            QCOMPARE(readDate(b.value(5)), lessons.at(i).date);
            QCOMPARE(b.value(6).toString(), lessons.at(i).room);
            QCOMPARE(b.value(7).toLongLong(), s.teacher);
            QCOMPARE(b.value(8).toLongLong(), course);
        }
        QCOMPARE(got, prices);
        QCOMPARE(total, money(line.value(u"CCSSubtotal"_s)));

        // The printout reads the same bookings back.
        const QList<BookingOps::Line> printable = BookingOps::printableLines(t.db(), out.bill, 0, true);
        QCOMPARE(printable.size(), 1);
        const QList<QSqlRecord> printed = BookingOps::timetableRows(t.db(), printable.first());
        QCOMPARE(printed.size(), prices.size());
        QCOMPARE(readDateTime(printed.first().value(u"BSCTime"_s)), lessons.first().moment());
        QCOMPARE(printed.first().value(u"SCWeek"_s).toString(), u"二"_s);
        QCOMPARE(printed.first().value(u"BELName"_s).toString(), u"李老师"_s);
        QCOMPARE(printed.first().value(u"BSLLong"_s).toInt(), 90);
    }

    // Arrears are booked only after the operator agreed; otherwise nothing at all is written.
    void arrearsDeclined()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        const qint64 students = count(t.db(), u"BMemberList"_s);
        const Registration r{student(s.grade),
                             makeEnrolment(s, s.sketch, u"100"_s, u"10"_s, u"2"_s, u"90"_s, u"800"_s),
                             u"x"_s};
        QCOMPARE(save(t.db(), r, false).refusal, TextArrears);
        QCOMPARE(count(t.db(), u"BMemberList"_s), students);
        QCOMPARE(count(t.db(), u"CCashMain"_s), 0);
    }

    // Students of one course at one moment share the live session; a void one is not booked into. Each
    // enrolment counts in the course's number of students enrolled, as a settled bill's line does.
    void sessionsShared()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        const QDateTime firstTuesday(Tuesday, QTime(18, 0));
        const qint64 voided =
            insert(t.db(),
                   u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCUnuseful)"
                   u" values (?, ?, ?, 'A1', ?, 1) returning BSCNO"_s,
                   {s.sketch, Tuesday, firstTuesday, s.teacher});
        Registration first{student(s.grade, u"N001"_s),
                           makeEnrolment(s, s.sketch, u"100"_s, u"3"_s, u"1"_s, u"90"_s, u"270"_s), u"x"_s};
        const auto enrolled = [&] {
            return t.db()
                .scalar(u"select BSLSElCount from BServiceList where BSLNO = ?"_s, {s.sketch})
                .toInt();
        };
        QVERIFY(save(t.db(), first, true).done);
        QCOMPARE(count(t.db(), u"BServiceCompose"_s), 5);
        QCOMPARE(enrolled(), 1);
        Registration second{student(s.grade, u"N002"_s, u"李雷"_s), first.enrolment, u"x"_s};
        QVERIFY(save(t.db(), second, true).done);
        QCOMPARE(count(t.db(), u"BServiceCompose"_s), 5);
        QCOMPARE(enrolled(), 2);
        QCOMPARE(
            t.db().scalar(u"select count(*) from CCashServiceTime where CCTSCNO = ?"_s, {voided}).toInt(), 0);
        QCOMPARE(t.db()
                     .scalar(u"select count(distinct CCTSCNO) from CCashServiceTime"
                             u" join BServiceCompose on BSCNO = CCTSCNO where BSCTime = ?"_s,
                             {firstTuesday})
                     .toInt(),
                 1);
        QCOMPARE(count(t.db(), u"CCashServiceTime"_s), 8);
        QCOMPARE(t.db().scalar(u"select count(*) from CCashMain"_s).toInt(), 2);
    }

    // Which session each lesson is booked into, and at what price, when sessions of the course already
    // exist at some of the lessons' moments. existing: sessions written first, "live N" or "void N" at the
    // moment of lesson N (a room of their own); joins: per lesson the existing session it is booked
    // into, -1 for a new one.
    void lessonSessions_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QList<Slot>>("slots");
        QTest::addColumn<QString>("bought");
        QTest::addColumn<QString>("free");
        QTest::addColumn<QList<int>>("joins");
        QTest::addColumn<QStringList>("prices");
        const QList<Slot> twoRooms{{3, u"18:00:00"_s, u"A1"_s}, {3, u"18:00"_s, u"B2"_s}};
        QTest::newRow("lessons meeting live sessions share them, whatever the room")
            << QStringList{u"live 0"_s, u"live 2"_s} << TuesdayAndFriday << u"3"_s << u"0"_s
            << QList<int>{0, -1, 1} << QStringList{u"90"_s, u"90"_s, u"90"_s};
        QTest::newRow("the oldest of two live sessions at one moment")
            << QStringList{u"live 1"_s, u"live 1"_s} << TuesdayAndFriday << u"2"_s << u"1"_s
            << QList<int>{-1, 0, -1} << QStringList{u"60"_s, u"60"_s, u"60"_s};
        QTest::newRow("a void session is not joined")
            << QStringList{u"void 0"_s, u"void 1"_s, u"live 1"_s} << TuesdayAndFriday << u"2"_s << u"0"_s
            << QList<int>{-1, 2} << QStringList{u"90"_s, u"90"_s};
        QTest::newRow("two slots at one moment give one session per lesson")
            << QStringList{u"live 1"_s} << twoRooms << u"3"_s << u"0"_s << QList<int>{-1, 0, -1}
            << QStringList{u"90"_s, u"90"_s, u"90"_s};
        QTest::newRow("uneven prices stay with their lessons, first one the rest")
            << QStringList{u"live 0"_s} << TuesdayAndFriday << u"3"_s << u"4"_s
            << QList<int>{0, -1, -1, -1, -1, -1, -1}
            << QStringList{u"38.58"_s, u"38.57"_s, u"38.57"_s, u"38.57"_s,
                           u"38.57"_s, u"38.57"_s, u"38.57"_s};
        QTest::newRow("more lessons than one statement's rows") << QStringList{u"live 250"_s, u"void 260"_s}
                                                                << TuesdayAndFriday << u"300"_s << u"0"_s <<
            [] {
                QList<int> j(300, -1);
                j[250] = 0;
                return j;
            }() << repeated(u"90"_s, 300);
    }
    void lessonSessions()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, existing);
        QFETCH(QList<Slot>, slots);
        QFETCH(QString, bought);
        QFETCH(QString, free);
        QFETCH(QList<int>, joins);
        QFETCH(QStringList, prices);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        Enrolment e = makeEnrolment(s, s.sketch, u"100"_s, bought, free, u"90"_s, u"100000"_s);
        e.slots = slots;
        const QList<Lesson> lessons = e.lessons();
        QCOMPARE(lessons.size(), joins.size());
        QList<qint64> keys;
        for (const QString &x : existing) {
            const Lesson &at = lessons.at(x.section(u' ', 1).toInt());
            keys << insert(
                t.db(),
                u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCUnuseful)"
                u" values (?, ?, ?, 'Z9', ?, ?) returning BSCNO"_s,
                {s.sketch, at.date, at.moment(), s.teacher, x.startsWith(u"void"_s) ? 1 : 0});
        }
        const Outcome out = save(t.db(), Registration{student(s.grade), e, u"x"_s}, true);
        QVERIFY2(out.done, qPrintable(out.refusal));

        // In booking order: one per lesson, in lesson order, at the lesson's moment and price.
        const QList<QSqlRecord> booked =
            t.db().rows(u"select CCTSCNO, CCTPrice, BSCTime, BSCRoom, BSCUnuseful from CCashServiceTime"
                        u" join BServiceCompose on BSCNO = CCTSCNO order by CCTNO"_s);
        QCOMPARE(booked.size(), lessons.size());
        QStringList got;
        QSet<qint64> created;
        for (int i = 0; i < booked.size(); ++i) {
            const QSqlRecord &b = booked.at(i);
            got << money(b.value(1)).toString();
            QCOMPARE(readDateTime(b.value(2)), lessons.at(i).moment());
            QCOMPARE(b.value(4).toInt(), 0);
            const qint64 session = b.value(0).toLongLong();
            if (joins.at(i) >= 0) {
                QCOMPARE(session, keys.at(joins.at(i)));
            } else {
                QVERIFY(!keys.contains(session));
                QCOMPARE(b.value(3).toString(), lessons.at(i).room);
                QVERIFY2(!created.contains(session), "a new session booked twice");
                created.insert(session);
            }
        }
        QCOMPARE(got, prices);
        QCOMPARE(count(t.db(), u"BServiceCompose"_s), existing.size() + created.size());
        QCOMPARE(count(t.db(), u"CCashServiceTime"_s), lessons.size());
    }

    // A card number held by any row is refused, whatever the state of that card; nothing is written.
    void cardNumberUsed_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("notDel");
        QTest::newRow("enabled card") << 1 << 1;
        QTest::newRow("disabled card") << 0 << 1;
        QTest::newRow("deleted card") << 1 << 0;
    }
    void cardNumberUsed()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, use);
        QFETCH(int, notDel);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        addStudent(t.db(), u"N001"_s, u"旧卡"_s, u"0"_s, u"1"_s, u""_s, use, notDel);
        const qint64 students = count(t.db(), u"BMemberList"_s);
        // Blanks around the number do not make it another number.
        const Registration r{student(s.grade, u" N001 "_s),
                             makeEnrolment(s, s.sketch, u"100"_s, u"10"_s, u"2"_s, u"90"_s, u"900"_s),
                             u"x"_s};
        QCOMPARE(save(t.db(), r, true).refusal, TextCardUsed);
        QCOMPARE(count(t.db(), u"BMemberList"_s), students);
        QCOMPARE(count(t.db(), u"CCashMain"_s) + count(t.db(), u"BServiceCompose"_s), 0);
    }

    // Two workstations register the same number at once: the second one is told the number is used,
    // not shown the database's unique-key error, and none of its rows stay.
    void cardNumberRace()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        const Registration r{student(s.grade, u"N777"_s),
                             makeEnrolment(s, s.sketch, u"100"_s, u"10"_s, u"2"_s, u"90"_s, u"900"_s),
                             u"x"_s};
        Registered out;
        QString ourError;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            t,
            [](TformDbMain &other) {
                other.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('N777', ?)"_s, {u"先到"_s});
            },
            [&] {
                try {
                    out = save(t.db(), r, true);
                } catch (const DbError &e) {
                    ourError = e.message();
                }
            },
            &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(ourError.isEmpty(), qPrintable(ourError));
        QVERIFY(sawUsWaiting);
        QCOMPARE(out.refusal, TextCardUsed);
        QCOMPARE(t.db().scalar(u"select BMLName from BMemberList where BMLCardNO = 'N777'"_s).toString(),
                 u"先到"_s);
        QCOMPARE(count(t.db(), u"CCashMain"_s) + count(t.db(), u"CCashService"_s) +
                     count(t.db(), u"BServiceCompose"_s),
                 0);
    }

    // A failure part way leaves nothing: no student without a bill, no bill without bookings.
    void allOrNothing()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        refuse(t, u"insert"_s, u"BServiceCompose"_s, u"new.BSCRoom = 'FAIL'"_s, u"room refused"_s);
        Registration r{student(s.grade),
                       makeEnrolment(s, s.sketch, u"100"_s, u"4"_s, u"0"_s, u"90"_s, u"360"_s), u"x"_s};
        r.enrolment->slots[1].room = u"FAIL"_s; // the second lesson's session is refused
        const qint64 students = count(t.db(), u"BMemberList"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, save(t.db(), r, true));
        QCOMPARE(count(t.db(), u"BMemberList"_s), students);
        for (const QString &table :
             {u"CCashMain"_s, u"CCashService"_s, u"BServiceCompose"_s, u"CCashServiceTime"_s})
            QCOMPARE(count(t.db(), table), 0);
        QVERIFY(!t.db().inTransaction());
    }

    // The student row: values stored as typed (trimmed), the birthday only when ticked, an empty
    // password allowed, the photo as JPEG bytes or NULL, the rest at the defaults the other screens need.
    void studentRow_data()
    {
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<bool>("photo");
        QTest::newRow("birthday ticked, photo") << true << true;
        QTest::newRow("birthday unticked, no photo") << false << false;
    }
    void studentRow()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(bool, birthday);
        QFETCH(bool, photo);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        Student st = student(s.grade, u" N001 "_s, u" O'Brien '; drop table x; -- "_s);
        st.password = st.confirmation = u"  "_s;
        if (birthday)
            st.birthday = QDate(2015, 6, 1);
        const QByteArray jpeg = photo ? QByteArray("\xFF\xD8\xFF\xE0 not really a picture") : QByteArray();
        st.photo = jpeg;
        st.memo = u"周末上课"_s;
        st.fatherName = u"王父"_s;
        st.parentsWish = u"多练习"_s;
        const Registered out = save(t.db(), {st, std::nullopt, u"x"_s}, true);
        QVERIFY(out.done);
        QVERIFY(out.bill.isEmpty());
        QCOMPARE(count(t.db(), u"CCashMain"_s), 0);
        const QSqlRecord r =
            t.db().rows(u"select * from BMemberList where BMLNO = ?"_s, {out.key.toLongLong()}).value(0);
        QCOMPARE(r.value(u"BMLCardNO"_s).toString(), u"N001"_s);
        QCOMPARE(r.value(u"BMLName"_s).toString(), u"O'Brien '; drop table x; --"_s);
        QCOMPARE(r.value(u"BMLpassword"_s).toString(), QString());
        QVERIFY(!r.value(u"BMLpassword"_s).isNull());
        QCOMPARE(r.value(u"BMLBirthday"_s).isNull(), !birthday);
        if (birthday)
            QCOMPARE(readDate(r.value(u"BMLBirthday"_s)), QDate(2015, 6, 1));
        QCOMPARE(r.value(u"BMPhoto"_s).isNull(), !photo);
        QCOMPARE(r.value(u"BMPhoto"_s).toByteArray(), jpeg);
        QCOMPARE(readDate(r.value(u"BMLBeginDate"_s)), Today);
        QCOMPARE(readDate(r.value(u"BMLEndDate"_s)), Today);
        QCOMPARE(r.value(u"BMLCTNO"_s).toLongLong(), s.grade);
        QCOMPARE(r.value(u"BMLSex"_s).toString(), u"女"_s);
        QCOMPARE(r.value(u"BMMinZu"_s).toString(), u"汉族"_s);
        QCOMPARE(r.value(u"BMLMemo"_s).toString(), u"周末上课"_s);
        QCOMPARE(r.value(u"BMFQXM"_s).toString(), u"王父"_s);
        QCOMPARE(r.value(u"BMXW"_s).toString(), u"多练习"_s);
        QCOMPARE(money(r.value(u"BMLCash"_s)), Money());
        QCOMPARE(r.value(u"BMLUse"_s).toInt(), 1);
        QCOMPARE(r.value(u"BMLNotDel"_s).toInt(), 1);
        QCOMPARE(r.value(u"BMLTimes"_s).toInt(), 0);
    }

    void ethnicGroupsAndSlots()
    {
        NOT_PER_BACKEND();
        const QStringList groups = ethnicGroups();
        QCOMPARE(groups.size(), 56);
        QCOMPARE(groups.first(), u"汉族"_s);
        QCOMPARE(groups.last(), u"基诺族"_s);
        QCOMPARE(QSet<QString>(groups.begin(), groups.end()).size(), 56);
        QCOMPARE(Slot({3, u"18:00:00"_s, u"A1"_s}).label(), u"星期二, 18:00:00"_s);
    }

    // The slot statement lists the teacher's slots of the course's type, with the weekday names.
    void slotStatementRuns()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const qint64 other =
            insert(t.db(), u"insert into BServiceType (BSTName) values ('舞蹈') returning BSTNO"_s, {});
        t.db().exec(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom)"
                    u" values (?, ?, 1, '08:00:00', 'Z9')"_s,
                    {s.teacher, other});
        const Statement st = slotStatement(s.type, s.teacher);
        QStringList got;
        for (const QSqlRecord &r : t.db().rows(st.sql, st.params))
            got << r.value(u"STWeek"_s).toString() + u' ' + r.value(u"BETTime"_s).toString() + u' ' +
                       r.value(u"BELName"_s).toString();
        QCOMPARE(got, (QStringList{u"星期二 18:00:00 李老师"_s, u"星期五 18:00:00 李老师"_s}));
    }

    // The default photo beside the program: its bytes are stored when the operator keeps it; without the
    // file the box shows a placeholder and nothing is stored. A chosen picture replaces it as JPEG.
    void defaultPhoto()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const QString beside = QCoreApplication::applicationDirPath() + u"/wu.jpg"_s;
        QVERIFY2(!QFile::exists(beside), "a wu.jpg beside the test program would hide the missing case");
        {
            TformMemberAdd screen(nullptr, &t.db());
            QVERIFY(screen.photoBytes().isEmpty());
            QVERIFY(!child<QLabel>(&screen, u"Image1"_s)->pixmap().isNull());
        }
        const QByteArray shipped = readAll(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/assets/wu.jpg"_s);
        QVERIFY(!shipped.isEmpty());
        QVERIFY(QFile::copy(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/assets/wu.jpg"_s, beside));
        auto cleanup = qScopeGuard([&] { QFile::remove(beside); });
        TformMemberAdd screen(nullptr, &t.db());
        QCOMPARE(screen.photoBytes(), shipped);

        QTemporaryDir dir;
        QImage png(20, 30, QImage::Format_RGB32);
        png.fill(Qt::red);
        QVERIFY(png.save(dir.filePath(u"p.png"_s)));
        screen.setPhotoChooser([&] { return dir.filePath(u"p.png"_s); });
        screen.show();
        QTest::mouseClick(child<QLabel>(&screen, u"Image1"_s), Qt::LeftButton);
        QVERIFY(screen.photoBytes().startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(screen.photoBytes()).size(), QSize(20, 30));
    }

    // The whole registration with a course, through the real screen: typed, picked, saved, previewed.
    void throughTheScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        seed(t.db());
        ScriptedPrompts prompts;
        QList<Report::Document> previews;
        Report::setPreviewHandler([&](const Report::Document &doc) { previews << doc; });
        auto restore = qScopeGuard([] { Report::setPreviewHandler({}); });

        registerStudentCardScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMemberAdd"_s);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Modal);
        std::unique_ptr<QWidget> w(entry->create(nullptr, 0));
        auto *screen = qobject_cast<TformMemberAdd *>(w.get());
        QVERIFY(screen);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QCOMPARE(screen->windowTitle(), u"新增学生卡"_s);

        typeText(child<QLineEdit>(screen, u"BMLName"_s), u"王小红"_s);
        QCOMPARE(child<QLineEdit>(screen, u"BMLSpelling"_s)->text(), u"WXH"_s);
        QCOMPARE(child<QComboBox>(screen, u"BMLSex"_s)->currentText(), u"女"_s);
        QCOMPARE(child<QComboBox>(screen, u"BMMinZu"_s)->count(), 56);
        typeText(child<QLineEdit>(screen, u"BMLCardNO"_s), u"N900"_s);
        typeText(child<QLineEdit>(screen, u"BMLpassword"_s), u"888"_s);
        typeText(child<QLineEdit>(screen, u"BMLpassword2"_s), u"888"_s);
        auto *grade = child<QComboBox>(screen, u"BMLCTNO"_s);
        QCOMPARE(grade->currentIndex(), -1);
        grade->setCurrentIndex(grade->findText(u"普通"_s));
        QCOMPARE(child<QLineEdit>(screen, u"BCTServiceRate"_s)->text(), u"90"_s);
        QCOMPARE(child<QLineEdit>(screen, u"BCTGoodsRate"_s)->text(), u"95"_s);

        auto *next = child<QPushButton>(screen, u"btnNext"_s);
        QCOMPARE(next->text(), u"下一步"_s);
        next->click();
        QCOMPARE(child<QTabWidget>(screen, u"PageControl1"_s)->tabText(1), u"小班课程报名"_s);
        QCOMPARE(next->text(), u"上一步"_s);

        // No slot before a course and a number of lessons.
        child<QPushButton>(screen, u"btnTime"_s)->click();
        QCOMPARE(prompts.texts(), QStringList{TextPickCourseFirst});
        prompts.clear();

        QVERIFY(pickThrough(child<QPushButton>(screen, u"btnService"_s), u"李老师"_s));
        QCOMPARE(child<QLineEdit>(screen, u"edtService"_s)->text(), u"素描, 李老师"_s);
        QCOMPARE(child<QLineEdit>(screen, u"edtPrice"_s)->text(), u"100"_s);
        typeText(child<QLineEdit>(screen, u"edtCount"_s), u"10"_s);
        auto *present = child<QLineEdit>(screen, u"edtPresent"_s);
        present->selectAll();
        typeText(present, u"2"_s);
        QCOMPARE(present->text(), u"2"_s);
        QCOMPARE(child<QLineEdit>(screen, u"edtSum"_s)->text(), u"900"_s);
        QCOMPARE(child<QLineEdit>(screen, u"edtAvg"_s)->text(), u"75.00"_s);

        child<QDateEdit>(screen, u"dtpBegin"_s)->setDate(Today);
        QVERIFY(pickThrough(child<QPushButton>(screen, u"btnTime"_s), u"星期五"_s));
        QVERIFY(pickThrough(child<QPushButton>(screen, u"btnTime"_s), u"星期二"_s));
        QCOMPARE(child<QPlainTextEdit>(screen, u"edtTime"_s)->toPlainText(),
                 u"星期五, 18:00:00\n星期二, 18:00:00"_s);
        auto *grid = child<QTableView>(screen, u"dgdTime"_s);
        QCOMPARE(grid->model()->rowCount(), 12);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), u"星期二"_s);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), u"2024-03-05"_s);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), u"星期五"_s);
        QCOMPARE(grid->model()->index(11, 1).data().toString(), u"2024-04-12"_s);

        // Reselect empties the slots; choosing again brings the timetable back.
        child<QPushButton>(screen, u"btnDel"_s)->click();
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(child<QPlainTextEdit>(screen, u"edtTime"_s)->toPlainText().isEmpty());
        QVERIFY(pickThrough(child<QPushButton>(screen, u"btnTime"_s), u"星期二"_s));
        QVERIFY(pickThrough(child<QPushButton>(screen, u"btnTime"_s), u"星期五"_s));
        QCOMPARE(grid->model()->rowCount(), 12);

        typeText(child<QLineEdit>(screen, u"BMLCash"_s), u"1000"_s);
        child<QPushButton>(screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.texts(), (QStringList{TextChange + u"100.00"_s, TextAdded}));
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QVERIFY(!screen->isVisible());

        const QSqlRecord stored =
            t.db().rows(u"select * from BMemberList where BMLCardNO = 'N900'"_s).value(0);
        QCOMPARE(stored.value(u"BMLName"_s).toString(), u"王小红"_s);
        QCOMPARE(stored.value(u"BMLpassword"_s).toString(), u"888"_s);
        QVERIFY(stored.value(u"BMLBirthday"_s).isNull());
        QVERIFY(stored.value(u"BMPhoto"_s).isNull()); // no wu.jpg beside the test program
        const QSqlRecord bill = t.db().rows(u"select * from CCashMain"_s).value(0);
        QCOMPARE(money(bill.value(u"CCMCashPay"_s)), Money::fromInt(900));
        QCOMPARE(bill.value(u"CCMOPName"_s).toString(), u"张会计"_s);
        QCOMPARE(money(t.db().scalar(u"select sum(CCTPrice) from CCashServiceTime"_s)), Money::fromInt(900));

        QCOMPARE(previews.size(), 1);
        const Report::Document &doc = previews.first();
        QCOMPARE(doc.name, u"ServiceTime.rmf"_s);
        const QString printed = doc.plainText();
        for (const QString &expected : {u"课程：素描"_s, u"教师：李老师"_s, u"每节：90 分钟"_s,
                                        u"2024-03-05 18:00"_s, u"2024-04-12 18:00"_s, u"共 12 节课"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" missing in:\n"_s + printed));
        QCOMPARE(printed.count(u"\n二\n"_s) + printed.count(u"\n五\n"_s), 12);
    }

    // A day reads the same in every picker: the birthday as the card's date, year first in full.
    void datesInOneForm()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        TformMemberAdd screen(nullptr, &t.db());
        const QDate day(2026, 12, 13);
        QStringList shown;
        for (const QString &picker : {u"BMLBirthday"_s, u"BMLBeginDate"_s, u"dtpBegin"_s}) {
            auto *d = child<QDateEdit>(&screen, picker);
            d->setDate(day);
            shown << d->text();
        }
        QCOMPARE(shown, QStringList(3, u"2026-12-13"_s));
    }

    // Leaving with Escape or "返回" after entering something asks first, No by default; No keeps what
    // was entered, Yes throws it away. Nothing entered: it closes without asking.
    void discardAsks_data()
    {
        QTest::addColumn<QString>("entry"); // "", "name" or "grade"
        QTest::addColumn<bool>("escape");   // else the button 返回
        QTest::addColumn<bool>("answer");   // to the question, when one is asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing entered, Escape") << QString() << true << false << false << true;
        QTest::newRow("nothing entered, 返回") << QString() << false << false << false << true;
        QTest::newRow("name typed, Escape, No") << u"name"_s << true << false << true << false;
        QTest::newRow("name typed, Escape, Yes") << u"name"_s << true << true << true << true;
        QTest::newRow("grade chosen, 返回, No") << u"grade"_s << false << false << true << false;
    }
    void discardAsks()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(QString, entry);
        QFETCH(bool, escape);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        TestDb t(u"sqlite"_s);
        seed(t.db());
        ScriptedPrompts prompts;
        prompts.answers = {answer};
        TformMemberAdd screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *name = child<QLineEdit>(&screen, u"BMLName"_s);
        if (entry == u"name"_s)
            typeText(name, u"王小红"_s);
        if (entry == u"grade"_s)
            child<QComboBox>(&screen, u"BMLCTNO"_s)->setCurrentIndex(0);
        if (escape)
            QTest::keyClick(screen.focusWidget() ? screen.focusWidget() : &screen, Qt::Key_Escape);
        else
            child<QPushButton>(&screen, u"btnBack"_s)->click();
        QCOMPARE(prompts.shown().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(prompts.shown().first().text, TformInheritBase::DiscardQuestion);
            QVERIFY(prompts.shown().first().question);
            QVERIFY(!prompts.shown().first().defaultYes);
        }
        QCOMPARE(screen.isVisible(), !closed);
        if (!closed && entry == u"name"_s)
            QCOMPARE(name->text(), u"王小红"_s);
        prompts.answers.clear(); // Yes: the test leaves no window open
        screen.close();
    }

    // Refusals on the screen keep every entry; a taken card number empties only the card box.
    void screenRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        fixClock(t.db());
        const Seeded s = seed(t.db());
        ScriptedPrompts prompts;
        int previews = 0;
        Report::setPreviewHandler([&](const Report::Document &) { ++previews; });
        auto restore = qScopeGuard([] { Report::setPreviewHandler({}); });
        TformMemberAdd screen(nullptr, &t.db());
        screen.show();
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.shown().value(0).text, TextIncomplete);
        QCOMPARE(prompts.shown().value(0).caption, u"系统提示"_s);

        child<QLineEdit>(&screen, u"BMLName"_s)->setText(u"王小红"_s);
        child<QLineEdit>(&screen, u"BMLCardNO"_s)->setText(u"C100"_s);
        child<QComboBox>(&screen, u"BMLCTNO"_s)->setCurrentIndex(0);
        child<QLineEdit>(&screen, u"BMLpassword"_s)->setText(u"1"_s);
        prompts.clear();
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.shown().value(0).text, TextPassword);
        QCOMPARE(prompts.shown().value(0).caption, CaptionHint);

        child<QLineEdit>(&screen, u"BMLpassword2"_s)->setText(u"1"_s);
        child<QCheckBox>(&screen, u"chkBirthday"_s)->setChecked(true);
        prompts.clear();
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.texts(), QStringList{TextCardUsed});
        QCOMPARE(prompts.shown().value(0).caption, CaptionHint);
        QVERIFY(child<QLineEdit>(&screen, u"BMLCardNO"_s)->text().isEmpty());
        QCOMPARE(child<QLineEdit>(&screen, u"BMLName"_s)->text(), u"王小红"_s);
        QVERIFY(screen.isVisible());

        // Received less than due: No to the question writes nothing.
        child<QLineEdit>(&screen, u"BMLCardNO"_s)->setText(u"N901"_s);
        QVERIFY(pickThrough(child<QPushButton>(&screen, u"btnService"_s), u"李老师"_s));
        child<QLineEdit>(&screen, u"edtCount"_s)->setText(u"2"_s);
        QVERIFY(pickThrough(child<QPushButton>(&screen, u"btnTime"_s), u"星期二"_s));
        child<QLineEdit>(&screen, u"BMLCash"_s)->setText(u"100"_s);
        prompts.clear();
        prompts.answers = {false};
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.texts(), QStringList{TextArrears});
        QVERIFY(prompts.shown().first().question);
        QCOMPARE(int(prompts.shown().first().icon), int(Prompt::Icon::Warning));
        QCOMPARE(t.db().scalar(u"select count(*) from BMemberList where BMLCardNO = 'N901'"_s).toInt(), 0);
        QVERIFY(screen.isVisible());

        // Yes books the rest as arrears; the ticked birthday is stored.
        prompts.clear();
        prompts.answers = {true};
        child<QPushButton>(&screen, u"btnSave"_s)->click();
        QCOMPARE(prompts.texts(), (QStringList{TextArrears, TextAdded}));
        QCOMPARE(money(t.db().scalar(u"select CCMArrear from CCashMain"_s)), Money::fromInt(80));
        QVERIFY(!t.db().scalar(u"select BMLBirthday from BMemberList where BMLCardNO = 'N901'"_s).isNull());
        QCOMPARE(previews, 1);
        Q_UNUSED(s);
    }
};

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
