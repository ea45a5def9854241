#include "frontdesk/courseops.h"
#include "frontdesk/frontdeskscreens.h"
#include "frontdesk/tformemployeetime.h"
#include "frontdesk/tformeservicecompose.h"
#include "frontdesk/tformservicelist.h"
#include "frontdesk/tformservicelist2.h"
#include "frontdesk/tformservicetype.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/frontdesk/coursefixture.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CourseFixture;
using namespace ScreenKit;

namespace {

const QString Caption = u"系统提示"_s;

QLineEdit *edit(QWidget *f, const QString &name)
{
    return child<QLineEdit>(f, name);
}

void chooseType(QWidget *f, const QString &type)
{
    auto *combo = child<QComboBox>(f, u"BSLType"_s);
    combo->setCurrentIndex(combo->findText(type));
    QCOMPARE(combo->currentText(), type);
}

void addListedSession(QWidget *f, const QDateTime &at, const QString &room)
{
    child<QDateEdit>(f, u"dtpBSCDate"_s)->setDate(at.date());
    child<QTimeEdit>(f, u"dtpBSCTime"_s)->setTime(at.time());
    edit(f, u"edtBSCRoom"_s)->setText(room);
    press(f, u"btnSAdd"_s);
}

// The lesson list as shown: date|weekday|time|room|begun marker.
QStringList listedSessions(QWidget *f)
{
    auto *lv = child<QTreeWidget>(f, u"lvTmp"_s);
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << lv->topLevelItem(i)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

void selectSession(QWidget *f, int row)
{
    auto *lv = child<QTreeWidget>(f, u"lvTmp"_s);
    lv->setCurrentItem(lv->topLevelItem(row));
    QVERIFY(lv->topLevelItem(row)->isSelected());
}

void selectGridRow(QWidget *f, const QString &field, const QVariant &value)
{
    QVERIFY2(selectRow(f, field, value), qPrintable(value.toString()));
}

// A column of the grid as shown.
QStringList gridColumn(QWidget *f, int column)
{
    const QAbstractItemModel *m = child<QTableView>(f, u"dgdtmp"_s)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

QStringList gridTitles(QWidget *f)
{
    return columnTitles(grid(f));
}

QList<qint64> liveSessions(TformDbMain &db, qint64 course)
{
    QList<qint64> out;
    for (const QSqlRecord &r :
         db.rows(u"select BSCNO from BServiceCompose where BSCSLNO = ? and BSCUnuseful = 0"
                 u" order by BSCTime"_s,
                 {course}))
        out << r.value(0).toLongLong();
    return out;
}

qint64 count(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

Money money(const QString &text)
{
    return *Money::parse(text);
}

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm"_s);
}

// Fills every box of a course on the screen in adding state, leaving out `skip`.
void fillCourse(QObject *context, QWidget *f, bool small, const QString &skip)
{
    if (skip != u"code"_s)
        edit(f, u"BSLCode"_s)->setText(u"C01"_s);
    if (skip != u"name"_s)
        edit(f, u"BSLName"_s)->setText(u"素描"_s);
    if (skip == u"name of blanks"_s)
        edit(f, u"BSLName"_s)->setText(u"   "_s);
    chooseType(f, u"美术"_s);
    if (skip != u"teacher"_s) {
        QStringList listed;
        QVERIFY(pickThrough(context, child<QPushButton>(f, u"Button1"_s), u"E01"_s, &listed));
    }
    if (skip == u"type"_s)
        child<QComboBox>(f, u"BSLType"_s)->setCurrentIndex(-1);
    edit(f, u"BSLCount"_s)->setText(skip == u"count"_s ? QString() : u"12"_s);
    edit(f, u"BSLLong"_s)->setText(skip == u"minutes"_s ? QString() : u"90"_s);
    edit(f, u"BSLPrice"_s)->setText(skip == u"price"_s ? QString() : u"40"_s);
    edit(f, u"BSLRate"_s)->setText(skip == u"rate"_s ? QString() : u"5"_s);
    if (!small && skip != u"sessions"_s)
        addListedSession(f, at(u"2024-03-04 09:00"_s), u"A1"_s);
}

} // namespace

class TestCourses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void weekdayNames_data();
    void weekdayNames();
    void screensAreRegistered();

    void typeNameOfBlanksRefused();

    void saveRefusals_data();
    void saveRefusals();
    void publicCourseSaved();
    void totalIsLessonsTimesPrice_data();
    void totalIsLessonsTimesPrice();
    void moneyLimit_data();
    void moneyLimit();
    void rewriteKeepsBegunSessions();
    void sessionsFollowEnrolment_data();
    void sessionsFollowEnrolment();
    void enrolledWhileEditing_data();
    void enrolledWhileEditing();
    void saveIsAllOrNothing_data();
    void saveIsAllOrNothing();
    void teacherPickerFollowsType();
    void smallCourseSaved();
    void gridsListTheirOwnCourses();

    void courseDelete_data();
    void courseDelete();
    void courseDeleteFailure_data();
    void courseDeleteFailure();
};

void TestCourses::weekdayNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<QString>("name");
    QTest::newRow("Sunday") << QDate(2024, 3, 3) << 1 << u"日"_s;
    QTest::newRow("Monday") << QDate(2024, 3, 4) << 2 << u"一"_s;
    QTest::newRow("Friday") << QDate(2024, 3, 8) << 6 << u"五"_s;
    QTest::newRow("Saturday") << QDate(2024, 3, 9) << 7 << u"六"_s;
}

void TestCourses::weekdayNames()
{
    NOT_PER_BACKEND();
    QFETCH(QDate, date);
    QFETCH(int, weekday);
    QFETCH(QString, name);
    QCOMPARE(CourseOps::weekdayOf(date), weekday);
    QCOMPARE(CourseOps::weekdayName(weekday), name);
}

void TestCourses::screensAreRegistered()
{
    NOT_PER_BACKEND();
    registerFrontdeskScreens();
    struct Expected
    {
        QString name;
        ScreenRegistry::Opening opening;
        const QMetaObject *type;
    };
    for (const Expected &e : {Expected{u"TformServiceType"_s, ScreenRegistry::Opening::Modal,
                                       &TformServiceType::staticMetaObject},
                              Expected{u"TformServiceList"_s, ScreenRegistry::Opening::Modal,
                                       &TformServiceList::staticMetaObject},
                              Expected{u"TformServiceList2"_s, ScreenRegistry::Opening::Modal,
                                       &TformServiceList2::staticMetaObject},
                              Expected{u"TformEmployeeTime"_s, ScreenRegistry::Opening::Modal,
                                       &TformEmployeeTime::staticMetaObject},
                              Expected{u"TformEServiceCompose"_s, ScreenRegistry::Opening::Single,
                                       &TformEServiceCompose::staticMetaObject}}) {
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(e.name);
        QVERIFY2(entry, qPrintable(e.name));
        QCOMPARE(entry->opening, e.opening);
        std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
        QCOMPARE(screen->metaObject(), e.type);
    }
}

// Unlike the other name-and-memo catalogues, a name of blanks is no name here.
void TestCourses::typeNameOfBlanksRefused()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    TformServiceType f;
    f.show();
    press(&f, u"btnAdd"_s);
    retype(&f, u"edtName"_s, u"   "_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList{u"名称不能为空！  "_s});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(prompts.shown().first().caption, u"提示"_s);
    QVERIFY(editing(&f));
    QCOMPARE(count(t.db(), u"select count(*) from BServiceType"_s), 0);
}

void TestCourses::saveRefusals_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<bool>("refused");
    for (const char *skip : {"code", "name", "name of blanks", "type", "count", "minutes", "price", "teacher",
                             "rate", "sessions"})
        QTest::newRow(qPrintable(u"public class without "_s + QString::fromUtf8(skip)))
            << false << QString::fromUtf8(skip) << true;
    for (const char *skip : {"code", "name", "type", "minutes", "price", "teacher", "rate"})
        QTest::newRow(qPrintable(u"small class without "_s + QString::fromUtf8(skip)))
            << true << QString::fromUtf8(skip) << true;
    // The planned class size of a small class is optional.
    QTest::newRow("small class without count") << true << u"count"_s << false;
}

void TestCourses::saveRefusals()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, small);
    QFETCH(QString, skip);
    QFETCH(bool, refused);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    std::unique_ptr<TformInheritBase> f;
    if (small)
        f = std::make_unique<TformServiceList2>();
    else
        f = std::make_unique<TformServiceList>();
    f->show();
    press(f.get(), u"btnAdd"_s);
    fillCourse(this, f.get(), small, skip);
    press(f.get(), u"btnSave"_s);

    const qint64 stored = count(t.db(), u"select count(*) from BServiceList"_s);
    if (!refused) {
        QVERIFY(prompts.shown().isEmpty());
        QCOMPARE(stored, 1);
        QVERIFY(t.db().scalar(u"select BSLCount from BServiceList"_s).isNull());
        return;
    }
    QCOMPARE(prompts.texts(), QStringList{u"您填写的信息不全！  "_s});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(prompts.shown().first().caption, Caption);
    QCOMPARE(stored, 0);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose"_s), 0);
    // Still adding, with what was typed.
    QVERIFY(child<QPushButton>(f.get(), u"btnSave"_s)->isEnabled());
    if (skip != u"code"_s)
        QCOMPARE(edit(f.get(), u"BSLCode"_s)->text(), u"C01"_s);
}

void TestCourses::publicCourseSaved()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    QCOMPARE(f.windowTitle(), u"课程设置"_s);
    QCOMPARE(child<QTimeEdit>(&f, u"dtpBSCTime"_s)->time(), QTime(9, 0));
    QCOMPARE(child<QLabel>(&f, u"stbTmpPanel2"_s)->text(), u"上课节数与总学费自动生成。"_s);

    press(&f, u"btnAdd"_s);
    QCOMPARE(edit(&f, u"BSLLong"_s)->text(), u"90"_s);
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"0"_s);
    QVERIFY(edit(&f, u"BSLAmount"_s)->isReadOnly());
    QVERIFY(edit(&f, u"BSLSum"_s)->isReadOnly());
    QVERIFY(edit(&f, u"edtYG"_s)->isReadOnly());
    QVERIFY(!edit(&f, u"BSLName"_s)->isReadOnly());

    // The initials follow the name as it is typed; the operator may still overwrite them.
    typeText(edit(&f, u"BSLName"_s), u"素描基础"_s);
    QCOMPARE(edit(&f, u"BSLSpelling"_s)->text(), u"SMJC"_s);
    const QString code = u"C'01"_s;
    const QString memo = u"'; drop table BServiceList; --"_s;
    typeText(edit(&f, u"BSLCode"_s), code);
    chooseType(&f, u"美术"_s);
    typeText(edit(&f, u"BSLCount"_s), u"2x0"_s); // digits only
    QCOMPARE(edit(&f, u"BSLCount"_s)->text(), u"20"_s);
    typeText(edit(&f, u"BSLPrice"_s), u"33.33"_s);

    QStringList listed;
    QVERIFY(pickThrough(this, child<QPushButton>(&f, u"Button1"_s), u"E01"_s, &listed));
    QCOMPARE(edit(&f, u"edtYG"_s)->text(), u"李老师"_s);
    QCOMPARE(edit(&f, u"edtDJ"_s)->text(), u"高级教师"_s);
    QCOMPARE(child<QComboBox>(&f, u"RateType"_s)->currentText(), u"按交费比例"_s);
    QCOMPARE(child<QLabel>(&f, u"lblRateUnit"_s)->text(), u"%"_s);
    QCOMPARE(edit(&f, u"BSLRate"_s)->text(), u"30"_s);
    edit(&f, u"BSLRate"_s)->setText(u"25"_s);
    edit(&f, u"BSLMemo"_s)->setText(memo);

    addListedSession(&f, at(u"2024-03-03 09:00"_s), u"A1"_s);
    addListedSession(&f, at(u"2024-03-05 14:30"_s), u"B'2"_s);
    addListedSession(&f, at(u"2024-03-09 19:00"_s), u"C3"_s);
    QCOMPARE(listedSessions(&f),
             (QStringList{u"2024-03-03|日|09:00:00|A1|"_s, u"2024-03-05|二|14:30:00|B'2|"_s,
                          u"2024-03-09|六|19:00:00|C3|"_s}));
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"3"_s);
    QCOMPARE(edit(&f, u"BSLSum"_s)->text(), u"99.99"_s);

    press(&f, u"btnSave"_s);
    QVERIFY2(prompts.shown().isEmpty(), qPrintable(prompts.texts().join(u'/')));
    QVERIFY(!child<QPushButton>(&f, u"btnSave"_s)->isEnabled());
    QCOMPARE(counter(&f), u"记录：1/1"_s);

    const QList<QSqlRecord> rows = t.db().rows(u"select * from BServiceList"_s);
    QCOMPARE(rows.size(), 1);
    const QSqlRecord &c = rows.first();
    QCOMPARE(c.value(u"BSLCode"_s).toString(), code);
    QCOMPARE(c.value(u"BSLName"_s).toString(), u"素描基础"_s);
    QCOMPARE(c.value(u"BSLSpelling"_s).toString(), u"SMJC"_s);
    QCOMPARE(c.value(u"BSLType"_s).toLongLong(), typeNo(t.db(), u"美术"_s));
    QCOMPARE(c.value(u"BSLForm"_s).toInt(), 0);
    QCOMPARE(c.value(u"BSLAmount"_s).toInt(), 3);
    QCOMPARE(Money::fromVariant(c.value(u"BSLPrice"_s)), money(u"33.33"_s));
    QCOMPARE(Money::fromVariant(c.value(u"BSLSum"_s)), money(u"99.99"_s));
    QCOMPARE(c.value(u"BSLLong"_s).toInt(), 90);
    QCOMPARE(c.value(u"BSLCount"_s).toInt(), 20);
    QCOMPARE(c.value(u"BSLELNO"_s).toLongLong(), teacherNo(t.db(), u"E01"_s));
    QCOMPARE(c.value(u"BSLRateType"_s).toInt(), 2);
    QCOMPARE(Money::fromVariant(c.value(u"BSLRate"_s)), money(u"25"_s));
    QCOMPARE(c.value(u"BSLMemo"_s).toString(), memo);
    QVERIFY(c.value(u"BSLSElCount"_s).isNull());

    QStringList stored;
    for (const QSqlRecord &s :
         t.db().rows(u"select BSCDate, BSCTime, BSCRoom, BSCELNO, BSCAssess, BSCUnuseful from BServiceCompose"
                     u" where BSCSLNO = ? order by BSCTime"_s,
                     {c.value(u"BSLNO"_s)}))
        stored << dbDate(readDate(s.value(0))) + u'|' + dbDateTime(readDateTime(s.value(1))) + u'|' +
                      s.value(2).toString() + u'|' + s.value(3).toString() + u'|' + s.value(4).toString() +
                      u'|' + s.value(5).toString();
    const QString e01 = QString::number(teacherNo(t.db(), u"E01"_s));
    QCOMPARE(stored, (QStringList{u"2024-03-03|2024-03-03 09:00:00|A1|"_s + e01 + u"||0"_s,
                                  u"2024-03-05|2024-03-05 14:30:00|B'2|"_s + e01 + u"||0"_s,
                                  u"2024-03-09|2024-03-09 19:00:00|C3|"_s + e01 + u"||0"_s}));
    // The screen shows what was stored.
    QCOMPARE(listedSessions(&f).size(), 3);
    QCOMPARE(gridTitles(&f),
             (QStringList{u"编码"_s, u"名称"_s, u"学费"_s, u"计划数"_s, u"报名数"_s, u"开始"_s, u"结束"_s}));
    QCOMPARE(gridColumn(&f, 2), QStringList{u"99.99"_s});
}

void TestCourses::totalIsLessonsTimesPrice_data()
{
    QTest::addColumn<int>("lessons");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("total");
    QTest::newRow("3 x 33.33") << 3 << u"33.33"_s << u"99.99"_s;
    QTest::newRow("12 x 0.1") << 12 << u"0.1"_s << u"1.2"_s;
    QTest::newRow("7 x 12.5") << 7 << u"12.5"_s << u"87.5"_s;
    QTest::newRow("3 x 0.01") << 3 << u"0.01"_s << u"0.03"_s;
    // A price is typed to the fen: the third decimal does not go in.
    QTest::newRow("3 x 0.015") << 3 << u"0.015"_s << u"0.03"_s;
    QTest::newRow("no lessons") << 0 << u"5"_s << u"0"_s;
    QTest::newRow("empty price") << 2 << QString() << u"0"_s;
}

void TestCourses::totalIsLessonsTimesPrice()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, lessons);
    QFETCH(QString, price);
    QFETCH(QString, total);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    press(&f, u"btnAdd"_s);
    fillCourse(this, &f, false, u"sessions"_s);
    // The price is typed after the lessons were listed, and the lessons counted after the price, alike.
    addListedSession(&f, at(u"2024-03-01 09:00"_s), u"A1"_s);
    edit(&f, u"BSLPrice"_s)->clear();
    typeText(edit(&f, u"BSLPrice"_s), price);
    for (int i = 1; i < lessons; ++i)
        addListedSession(&f, at(u"2024-03-01 09:00"_s).addDays(i), u"A1"_s);
    if (lessons == 0) {
        selectSession(&f, 0);
        press(&f, u"btnSDel"_s);
    }
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), QString::number(lessons));
    QCOMPARE(edit(&f, u"BSLSum"_s)->text(), total);
    if (lessons == 0 || price.isEmpty())
        return; // not a course that can be stored

    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(Money::fromVariant(t.db().scalar(u"select BSLSum from BServiceList"_s)), money(total));
    QCOMPARE(t.db().scalar(u"select BSLAmount from BServiceList"_s).toInt(), lessons);
    QCOMPARE(edit(&f, u"BSLSum"_s)->text(), total);
}

// Prices, commissions and a public class's total fee: at the money limit stored, one fen beyond refused
// with nothing stored.
void TestCourses::moneyLimit_data()
{
    QTest::addColumn<int>("lessons"); // 0: a small class
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("stored");
    QTest::newRow("small class at the bound") << 0 << u"99999999.99"_s << u"99999999.99"_s << true;
    QTest::newRow("price a fen beyond") << 0 << u"100000000"_s << u"5"_s << false;
    QTest::newRow("commission a fen beyond") << 0 << u"40"_s << u"100000000"_s << false;
    QTest::newRow("total fee at the bound") << 3 << u"33333333.33"_s << u"5"_s << true;
    QTest::newRow("total fee beyond") << 3 << u"33333333.34"_s << u"5"_s << false;
}

void TestCourses::moneyLimit()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, lessons);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(bool, stored);
    TestDb t(backend);
    seed(t.db());
    const CourseOps::CourseForm form{u"C10"_s,
                                     u"油画"_s,
                                     typeNo(t.db(), u"美术"_s),
                                     price,
                                     u"90"_s,
                                     u"12"_s,
                                     teacherNo(t.db(), u"E01"_s),
                                     0,
                                     rate,
                                     u"YH"_s,
                                     {}};
    QList<CourseOps::Session> sessions;
    for (int i = 0; i < lessons; ++i)
        sessions.append({QDate(2024, 3, 4).addDays(7 * i), QTime(9, 0), u"A1"_s, {}});
    const Outcome out = lessons == 0 ? CourseOps::saveSmallCourse(t.db(), 0, form)
                                     : CourseOps::savePublicCourse(t.db(), 0, form, sessions);
    if (!stored) {
        QCOMPARE(out.refusal, Money::outOfLimit());
        QCOMPARE(count(t.db(), u"select count(*) from BServiceList"_s), 0);
        QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose"_s), 0);
        return;
    }
    QVERIFY2(out.done, qPrintable(out.refusal));
    QCOMPARE(Money::fromVariant(t.db().scalar(u"select BSLPrice from BServiceList"_s)), money(price));
    if (lessons > 0)
        QCOMPARE(Money::fromVariant(t.db().scalar(u"select BSLSum from BServiceList"_s)), Money::Limit);
}

void TestCourses::rewriteKeepsBegunSessions()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    const qint64 course = addCourse(t.db(), u"C01"_s, 0);
    const qint64 begun = addSession(t.db(), course, at(u"2024-03-04 09:00"_s), u"正常"_s);
    const qint64 second = addSession(t.db(), course, at(u"2024-03-06 09:00"_s));
    addSession(t.db(), course, at(u"2024-03-08 09:00"_s));
    // The void record of a lesson that was moved: not listed, not counted, kept.
    const qint64 voided = addSession(t.db(), course, at(u"2024-03-05 09:00"_s), u"旷工"_s, 1);

    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    QCOMPARE(listedSessions(&f),
             (QStringList{u"2024-03-04|一|09:00:00|A1|正常"_s, u"2024-03-06|三|09:00:00|A1|"_s,
                          u"2024-03-08|五|09:00:00|A1|"_s}));
    press(&f, u"btnEdit"_s);

    selectSession(&f, 0);
    press(&f, u"btnSDel"_s);
    QCOMPARE(prompts.texts(), QStringList{u"不能删除,本节课已经开始了。"_s});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Information);
    QCOMPARE(listedSessions(&f).size(), 3);
    prompts.clear();

    selectSession(&f, 2);
    press(&f, u"btnSDel"_s);
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"2"_s);
    addListedSession(&f, at(u"2024-03-10 10:00"_s), u"D4"_s);
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"3"_s);
    QCOMPARE(edit(&f, u"BSLSum"_s)->text(), u"120"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());

    const QList<qint64> live = liveSessions(t.db(), course);
    QCOMPARE(live.size(), 3);
    QCOMPARE(live.at(0), begun);
    QVERIFY(live.at(1) != second); // written again
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose where BSCTime = ?"_s,
                   {at(u"2024-03-04 09:00"_s)}),
             1);
    QCOMPARE(t.db().scalar(u"select BSCAssess from BServiceCompose where BSCNO = ?"_s, {begun}).toString(),
             u"正常"_s);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose where BSCNO = ?"_s, {voided}), 1);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose where BSCTime = ?"_s,
                   {at(u"2024-03-08 09:00"_s)}),
             0);
    QCOMPARE(t.db().scalar(u"select BSCRoom from BServiceCompose where BSCNO = ?"_s, {live.at(2)}).toString(),
             u"D4"_s);
    QCOMPARE(t.db().scalar(u"select BSLAmount from BServiceList where BSLNO = ?"_s, {course}).toInt(), 3);
    QCOMPARE(
        Money::fromVariant(t.db().scalar(u"select BSLSum from BServiceList where BSLNO = ?"_s, {course})),
        money(u"120"_s));
}

void TestCourses::sessionsFollowEnrolment_data()
{
    QTest::addColumn<QVariant>("enrolled");
    QTest::addColumn<bool>("booked");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("never settled") << QVariant() << false << false;
    QTest::newRow("nobody enrolled") << QVariant(0) << false << false;
    QTest::newRow("two enrolled") << QVariant(2) << false << true;
    // A bill still open at the cashier has booked its student into the lessons; rewriting them would
    // leave those bookings pointing at lessons that are gone.
    QTest::newRow("booked on an open bill") << QVariant() << true << true;
}

void TestCourses::sessionsFollowEnrolment()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QVariant, enrolled);
    QFETCH(bool, booked);
    QFETCH(bool, fixed);
    TestDb t(backend);
    seed(t.db());
    const qint64 course = addCourse(t.db(), u"C01"_s, 0, u"美术"_s, u"E01"_s, enrolled);
    const QList<qint64> before{addSession(t.db(), course, at(u"2024-03-04 09:00"_s)),
                               addSession(t.db(), course, at(u"2024-03-06 09:00"_s))};
    if (booked)
        t.db().exec(u"insert into CCashServiceTime (CCTCMNO, CCTMLNO, CCTSCNO) values (?, ?, ?)"_s,
                    {u"20240301001"_s, 2, before.at(1)});

    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    press(&f, u"btnEdit"_s);
    addListedSession(&f, at(u"2024-03-08 09:00"_s), u"A1"_s);
    selectSession(&f, 0);
    press(&f, u"btnSDel"_s);
    const QString refusal = u"此课程已有学员报名,请在调整课程时间表处更改。"_s;
    QCOMPARE(prompts.texts(), fixed ? (QStringList{refusal, refusal}) : QStringList());
    QCOMPARE(listedSessions(&f).size(), 2);
    prompts.clear();

    // Every other field is still stored.
    edit(&f, u"BSLPrice"_s)->setText(u"50"_s);
    edit(&f, u"BSLName"_s)->setText(u"素描提高"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(t.db().scalar(u"select BSLName from BServiceList where BSLNO = ?"_s, {course}).toString(),
             u"素描提高"_s);
    QCOMPARE(
        Money::fromVariant(t.db().scalar(u"select BSLSum from BServiceList where BSLNO = ?"_s, {course})),
        money(u"100"_s));
    const QList<qint64> after = liveSessions(t.db(), course);
    QCOMPARE(after.size(), 2);
    if (fixed)
        QCOMPARE(after, before);
    else
        QVERIFY(!after.contains(before.at(0)) && !after.contains(before.at(1)));
    QCOMPARE(t.db()
                 .scalar(u"select count(*) from BServiceCompose where BSCSLNO = ? and BSCTime = ?"_s,
                         {course, at(u"2024-03-06 09:00"_s)})
                 .toInt(),
             1);
}

void TestCourses::enrolledWhileEditing_data()
{
    QTest::addColumn<bool>("settled");
    QTest::newRow("settled meanwhile") << true;
    QTest::newRow("booked meanwhile") << false;
}

// A student enrols on another workstation while the lesson list is being changed here: the stored
// lessons stay, and the lesson count and the fee are those of the stored lessons, not of the list.
void TestCourses::enrolledWhileEditing()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, settled);
    TestDb t(backend);
    seed(t.db());
    const qint64 course = addCourse(t.db(), u"C01"_s, 0);
    const QList<qint64> before{addSession(t.db(), course, at(u"2024-03-04 09:00"_s)),
                               addSession(t.db(), course, at(u"2024-03-06 09:00"_s))};

    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    press(&f, u"btnEdit"_s);
    edit(&f, u"BSLPrice"_s)->setText(u"50"_s);
    addListedSession(&f, at(u"2024-03-08 09:00"_s), u"A1"_s);
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"3"_s);
    QCOMPARE(edit(&f, u"BSLSum"_s)->text(), u"150"_s);
    if (settled)
        t.db().exec(u"update BServiceList set BSLSElCount = 1 where BSLNO = ?"_s, {course});
    else
        t.db().exec(u"insert into CCashServiceTime (CCTCMNO, CCTMLNO, CCTSCNO) values (?, ?, ?)"_s,
                    {u"20240301001"_s, 2, before.at(0)});
    press(&f, u"btnSave"_s);

    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(liveSessions(t.db(), course), before);
    QCOMPARE(t.db().scalar(u"select BSLAmount from BServiceList where BSLNO = ?"_s, {course}).toInt(), 2);
    QCOMPARE(
        Money::fromVariant(t.db().scalar(u"select BSLSum from BServiceList where BSLNO = ?"_s, {course})),
        money(u"100"_s));
    QCOMPARE(
        Money::fromVariant(t.db().scalar(u"select BSLPrice from BServiceList where BSLNO = ?"_s, {course})),
        money(u"50"_s));
    QCOMPARE(listedSessions(&f).size(), 2);
    QCOMPARE(edit(&f, u"BSLAmount"_s)->text(), u"2"_s);
}

void TestCourses::saveIsAllOrNothing_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("new course") << true;
    QTest::newRow("edited course") << false;
}

void TestCourses::saveIsAllOrNothing()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, adding);
    TestDb t(backend);
    seed(t.db());
    refuse(t, u"insert"_s, u"BServiceCompose"_s, u"new.BSCRoom = 'FAIL'"_s, u"room refused"_s);
    qint64 course = 0;
    QList<qint64> before;
    if (!adding) {
        course = addCourse(t.db(), u"C01"_s, 0);
        before = {addSession(t.db(), course, at(u"2024-03-04 09:00"_s)),
                  addSession(t.db(), course, at(u"2024-03-06 09:00"_s))};
    }

    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    if (adding) {
        press(&f, u"btnAdd"_s);
        fillCourse(this, &f, false, {});
    } else {
        press(&f, u"btnEdit"_s);
        edit(&f, u"BSLName"_s)->setText(u"改过的名称"_s);
    }
    // The database refuses the last lesson, after the course row and the other lessons were written.
    addListedSession(&f, at(u"2024-03-10 09:00"_s), u"FAIL"_s);
    press(&f, u"btnSave"_s);

    QCOMPARE(prompts.shown().size(), 1);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Error);
    QVERIFY(prompts.texts().first().contains(u"room refused"_s));
    QVERIFY(child<QPushButton>(&f, u"btnSave"_s)->isEnabled());
    if (adding) {
        QCOMPARE(count(t.db(), u"select count(*) from BServiceList"_s), 0);
        QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose"_s), 0);
    } else {
        QCOMPARE(t.db().scalar(u"select BSLName from BServiceList where BSLNO = ?"_s, {course}).toString(),
                 u"课程C01"_s);
        QCOMPARE(liveSessions(t.db(), course), before);
    }

    // The operation alone, outside any transaction of the screen, is just as whole.
    CourseOps::CourseForm form{u"C09"_s,
                               u"素描"_s,
                               typeNo(t.db(), u"美术"_s),
                               u"40"_s,
                               u"90"_s,
                               u"12"_s,
                               teacherNo(t.db(), u"E01"_s),
                               0,
                               u"5"_s,
                               u"SM"_s,
                               {}};
    const QList<CourseOps::Session> lessons{{QDate(2024, 3, 4), QTime(9, 0), u"A1"_s, {}},
                                            {QDate(2024, 3, 5), QTime(9, 0), u"FAIL"_s, {}}};
    QVERIFY(!t.db().inTransaction());
    QVERIFY_THROWS_EXCEPTION(DbError, CourseOps::savePublicCourse(t.db(), course, form, lessons));
    QVERIFY_THROWS_EXCEPTION(DbError, CourseOps::savePublicCourse(t.db(), 0, form, lessons));
    QVERIFY(!t.db().inTransaction());
    QCOMPARE(count(t.db(), u"select count(*) from BServiceList where BSLCode = ?"_s, {u"C09"_s}), 0);
    QCOMPARE(liveSessions(t.db(), course), before);
}

void TestCourses::teacherPickerFollowsType()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformServiceList f;
    f.show();
    press(&f, u"btnAdd"_s);
    fillCourse(this, &f, false, u"teacher"_s);
    auto *button = child<QPushButton>(&f, u"Button1"_s);

    // Teachers in service who teach the chosen type; the grade's commission becomes the default.
    QStringList listed;
    QVERIFY(pickThrough(this, button, u"E02"_s, &listed));
    QCOMPARE(listed, (QStringList{u"E01"_s, u"E02"_s}));
    QCOMPARE(edit(&f, u"edtYG"_s)->text(), u"王老师"_s);
    QCOMPARE(edit(&f, u"edtDJ"_s)->text(), u"初级教师"_s);
    QCOMPARE(child<QComboBox>(&f, u"RateType"_s)->currentIndex(), 0);
    QCOMPARE(child<QLabel>(&f, u"lblRateUnit"_s)->text(), u"元"_s);
    QCOMPARE(edit(&f, u"BSLRate"_s)->text(), u"50"_s);

    chooseType(&f, u"舞蹈"_s);
    listed.clear();
    QVERIFY(pickThrough(this, button, u"E03"_s, &listed));
    QCOMPARE(listed, QStringList{u"E03"_s});
    QCOMPARE(edit(&f, u"edtYG"_s)->text(), u"张老师"_s);
    QCOMPARE(child<QLabel>(&f, u"lblRateUnit"_s)->text(), u"%"_s);
    QCOMPARE(edit(&f, u"BSLRate"_s)->text(), u"30"_s);

    // Cancelling the picker keeps the teacher; so does changing the type afterwards.
    listed.clear();
    QVERIFY(pickThrough(this, button, QString(), &listed));
    chooseType(&f, u"美术"_s);
    QCOMPARE(edit(&f, u"edtYG"_s)->text(), u"张老师"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    const QSqlRecord c = t.db().rows(u"select BSLELNO, BSLType, BSLRateType from BServiceList"_s).first();
    QCOMPARE(c.value(0).toLongLong(), teacherNo(t.db(), u"E03"_s));
    QCOMPARE(c.value(1).toLongLong(), typeNo(t.db(), u"美术"_s));
    QCOMPARE(c.value(2).toInt(), 2);
    QCOMPARE(t.db().scalar(u"select BSCELNO from BServiceCompose"_s).toLongLong(),
             teacherNo(t.db(), u"E03"_s));

    // Without any course type there is nobody to choose from.
    t.db().exec(u"delete from BServiceType"_s);
    TformServiceList2 empty;
    empty.show();
    press(&empty, u"btnAdd"_s);
    listed.clear();
    QVERIFY(!pickThrough(this, child<QPushButton>(&empty, u"Button1"_s), u"E01"_s, &listed));
    QCOMPARE(prompts.texts(), QStringList{u"请先选择专业类型！"_s});
    QVERIFY(edit(&empty, u"edtYG"_s)->text().isEmpty());
}

void TestCourses::smallCourseSaved()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformServiceList2 f;
    f.show();
    QCOMPARE(f.windowTitle(), u"小班课程设置"_s);
    press(&f, u"btnAdd"_s);
    typeText(edit(&f, u"BSLName"_s), u"民族舞"_s);
    QCOMPARE(edit(&f, u"BSLSpelling"_s)->text(), u"MZW"_s);
    edit(&f, u"BSLSpelling"_s)->clear();
    typeText(edit(&f, u"BSLSpelling"_s), u"mzw1"_s);
    QCOMPARE(edit(&f, u"BSLSpelling"_s)->text(), u"MZW1"_s);
    edit(&f, u"BSLCode"_s)->setText(u"S01"_s);
    chooseType(&f, u"舞蹈"_s);
    typeText(edit(&f, u"BSLPrice"_s), u"45.5"_s);
    QStringList listed;
    QVERIFY(pickThrough(this, child<QPushButton>(&f, u"Button1"_s), u"E03"_s, &listed));
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());

    const QSqlRecord c = t.db().rows(u"select * from BServiceList"_s).first();
    QCOMPARE(c.value(u"BSLForm"_s).toInt(), 1);
    QCOMPARE(c.value(u"BSLSpelling"_s).toString(), u"MZW1"_s);
    QCOMPARE(Money::fromVariant(c.value(u"BSLPrice"_s)), money(u"45.5"_s));
    QCOMPARE(c.value(u"BSLLong"_s).toInt(), 90);
    QVERIFY(c.value(u"BSLCount"_s).isNull());
    QVERIFY(c.value(u"BSLAmount"_s).isNull());
    QVERIFY(c.value(u"BSLSum"_s).isNull());
    QCOMPARE(c.value(u"BSLRateType"_s).toInt(), 2);
    QCOMPARE(Money::fromVariant(c.value(u"BSLRate"_s)), money(u"30"_s));
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose"_s), 0);
    QCOMPARE(gridColumn(&f, 2), QStringList{u"45.50"_s});
    // The commission kind is shown by its name.
    const int kindColumn = 6;
    auto *grid = child<QTableView>(&f, u"dgdtmp"_s);
    QCOMPARE(delegateText(grid, 0, kindColumn), u"按交费比例"_s);
}

void TestCourses::gridsListTheirOwnCourses()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    addCourse(t.db(), u"P01"_s, 0);
    addCourse(t.db(), u"S01"_s, 1);
    addCourse(t.db(), u"P02"_s, 0, u"书法"_s);
    addCourse(t.db(), u"S02"_s, 1, u"书法"_s);
    // A course whose type was removed is no longer listed.
    t.db().exec(u"delete from BServiceType where BSTName = ?"_s, {u"书法"_s});

    ScriptedPrompts prompts;
    TformServiceList pub;
    pub.show();
    QCOMPARE(gridColumn(&pub, 0), QStringList{u"P01"_s});
    TformServiceList2 small;
    small.show();
    QCOMPARE(gridColumn(&small, 0), QStringList{u"S01"_s});
    QCOMPARE(gridTitles(&small), (QStringList{u"编码"_s, u"名称"_s, u"每节学费"_s, u"每节时长"_s,
                                              u"计划上课数"_s, u"提成"_s, u"提成方式"_s}));
    // The current course is copied into the boxes, read-only.
    QCOMPARE(edit(&small, u"BSLCode"_s)->text(), u"S01"_s);
    QCOMPARE(edit(&small, u"BSLPrice"_s)->text(), u"40"_s);
    QCOMPARE(edit(&small, u"edtYG"_s)->text(), u"李老师"_s);
    QCOMPARE(edit(&small, u"edtDJ"_s)->text(), u"高级教师"_s);
    QCOMPARE(child<QComboBox>(&small, u"BSLType"_s)->currentText(), u"美术"_s);
    QVERIFY(edit(&small, u"BSLCode"_s)->isReadOnly());
    QVERIFY(!child<QPushButton>(&small, u"Button1"_s)->isEnabled());
    QVERIFY(prompts.shown().isEmpty());
}

void TestCourses::courseDelete_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("refused");
    auto row = [&](const char *name, bool small, const QString &use, bool answer, bool refused) {
        QTest::newRow(name) << small << use << answer << refused;
    };
    row("public, unused, Yes", false, {}, true, false);
    row("public, unused, No", false, {}, false, false);
    row("public, lesson begun", false, u"begun"_s, true, true);
    row("public, teacher signed in", false, u"duty"_s, true, true);
    row("public, line on an open bill", false, u"open bill"_s, true, true);
    row("public, line on a settled bill", false, u"settled bill"_s, true, true);
    row("small, unused, Yes", true, {}, true, false);
    row("small, unused, No", true, {}, false, false);
    row("small, line on an open bill", true, u"open bill"_s, true, true);
    row("small, line on a settled bill", true, u"settled bill"_s, true, true);
}

void TestCourses::courseDelete()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, small);
    QFETCH(QString, use);
    QFETCH(bool, answer);
    QFETCH(bool, refused);
    TestDb t(backend);
    seed(t.db());
    const qint64 other = addCourse(t.db(), u"C00"_s, small ? 1 : 0);
    addSession(t.db(), other, at(u"2024-03-04 09:00"_s));
    const qint64 course = addCourse(t.db(), u"C01"_s, small ? 1 : 0);
    const qint64 session =
        addSession(t.db(), course, at(u"2024-03-04 09:00"_s), use == u"begun"_s ? u"正常"_s : QVariant());
    if (use == u"duty"_s)
        t.db().exec(u"update BServiceCompose set BSCDutyTime = ? where BSCNO = ?"_s,
                    {at(u"2024-03-04 08:55"_s), session});
    if (use.endsWith(u"bill"_s))
        t.db().exec(u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSEnd)"
                    u" values ('20240301001', 1, ?, 40, 2, ?)"_s,
                    {course, use == u"settled bill"_s ? 1 : 0});

    ScriptedPrompts prompts;
    prompts.answers = {answer};
    std::unique_ptr<TformInheritBase> f;
    if (small)
        f = std::make_unique<TformServiceList2>();
    else
        f = std::make_unique<TformServiceList>();
    f->show();
    selectGridRow(f.get(), u"BSLNO"_s, course);
    press(f.get(), u"btnDelete"_s);

    const bool gone = !refused && answer;
    QCOMPARE(count(t.db(), u"select count(*) from BServiceList where BSLNO = ?"_s, {course}), gone ? 0 : 1);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose where BSCSLNO = ?"_s, {course}),
             gone ? 0 : 1);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose where BSCSLNO = ?"_s, {other}), 1);
    if (refused) {
        QCOMPARE(prompts.texts(), QStringList{u"不能删除，系统中已经存在此课程的登记记录!    "_s});
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
        return;
    }
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(gridColumn(f.get(), 0), gone ? QStringList{u"C00"_s} : (QStringList{u"C00"_s, u"C01"_s}));
    QCOMPARE(counter(f.get()), gone ? u"记录：1/1"_s : u"记录：2/2"_s);
}

void TestCourses::courseDeleteFailure_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("message");
    QTest::newRow("public") << false << u"删除失败。 "_s;
    QTest::newRow("small") << true << u"删除失败, 可能是其它模块用了此服务。 "_s;
}

void TestCourses::courseDeleteFailure()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, small);
    QFETCH(QString, message);
    TestDb t(backend);
    seed(t.db());
    const qint64 course = addCourse(t.db(), u"C01"_s, small ? 1 : 0);
    addSession(t.db(), course, at(u"2024-03-04 09:00"_s));
    refuse(t, u"delete"_s, u"BServiceList"_s, {}, u"course kept"_s);

    ScriptedPrompts prompts;
    std::unique_ptr<TformInheritBase> f;
    if (small)
        f = std::make_unique<TformServiceList2>();
    else
        f = std::make_unique<TformServiceList>();
    f->show();
    press(f.get(), u"btnDelete"_s);
    QCOMPARE(prompts.texts(), (QStringList{u"确定要删除吗?"_s, message}));
    QCOMPARE(int(prompts.shown().at(1).icon), int(Prompt::Icon::Warning));
    QCOMPARE(count(t.db(), u"select count(*) from BServiceList"_s), 1);
    QCOMPARE(count(t.db(), u"select count(*) from BServiceCompose"_s), 1);
    QCOMPARE(gridColumn(f.get(), 0), QStringList{u"C01"_s});
}

QTEST_MAIN(TestCourses)
#include "tst_courses.moc"
