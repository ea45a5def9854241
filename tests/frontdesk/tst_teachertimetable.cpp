#include "frontdesk/tformemployeetime.h"
#include "frontdesk/tformeservicecompose.h"
#include "frontdesk/timetableops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/frontdesk/coursefixture.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CourseFixture;
using namespace ScreenKit;

namespace {

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
}

// Rows of a grid as shown, the given columns joined by '|'.
QStringList shown(QTableView *grid, const QList<int> &columns)
{
    const QAbstractItemModel *m = grid->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

// Lessons around 2024-03-05 for the period tests: the course codes say when and whose they are.
void seedLessons(TformDbMain &db)
{
    const qint64 pub = addCourse(db, u"P01"_s, 0, u"美术"_s, u"E01"_s);
    const qint64 small = addCourse(db, u"S01"_s, 1, u"舞蹈"_s, u"E03"_s);
    addSession(db, pub, at(u"2024-03-04 23:59:59"_s));
    addSession(db, pub, at(u"2024-03-05 00:00:00"_s));
    addSession(db, small, at(u"2024-03-05 23:59:59"_s), {}, 0, u"E03"_s);
    addSession(db, pub, at(u"2024-03-06 00:00:00"_s));
    // Never listed: a void record, and a lesson of the reserved "nobody".
    addSession(db, pub, at(u"2024-03-05 10:00:00"_s), u"旷工"_s, 1);
    const qint64 nobody = addSession(db, pub, at(u"2024-03-05 11:00:00"_s));
    db.exec(u"update BServiceCompose set BSCELNO = 1 where BSCNO = ?"_s, {nobody});
}

} // namespace

class TestTeacherTimetable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void period_data();
    void period();
    void opensOnToday();
    void namePart_data();
    void namePart();

    void slotSaved();
    void slotRefusals_data();
    void slotRefusals();
    void slotDelete_data();
    void slotDelete();
};

void TestTeacherTimetable::period_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one day, midnight to before the next")
        << QDate(2024, 3, 5) << QDate(2024, 3, 5)
        << QStringList{u"E01|李老师|美术|P01|2024-03-05 00:00:00"_s,
                       u"E03|张老师|舞蹈|S01|2024-03-05 23:59:59"_s};
    QTest::newRow("two days") << QDate(2024, 3, 4) << QDate(2024, 3, 5)
                              << QStringList{u"E01|李老师|美术|P01|2024-03-04 23:59:59"_s,
                                             u"E01|李老师|美术|P01|2024-03-05 00:00:00"_s,
                                             u"E03|张老师|舞蹈|S01|2024-03-05 23:59:59"_s};
    QTest::newRow("the next day alone") << QDate(2024, 3, 6) << QDate(2024, 3, 6)
                                        << QStringList{u"E01|李老师|美术|P01|2024-03-06 00:00:00"_s};
    QTest::newRow("end before begin") << QDate(2024, 3, 6) << QDate(2024, 3, 5) << QStringList();
}

void TestTeacherTimetable::period()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, expected);
    TestDb t(backend);
    seed(t.db());
    seedLessons(t.db());

    ScriptedPrompts prompts;
    TformEServiceCompose f;
    f.show();
    child<QDateEdit>(&f, u"dtBegin"_s)->setDate(first);
    child<QDateEdit>(&f, u"dtEnd"_s)->setDate(last);
    child<QPushButton>(&f, u"btnSearch"_s)->click();
    QVERIFY(prompts.shown().isEmpty());

    auto *grid = child<QTableView>(&f, u"dbgTmpA"_s);
    QCOMPARE(shown(grid, {0, 1, 2, 3, 5}), expected);
    auto *footer = f.findChild<FooterGrid *>();
    QCOMPARE(footer->text(0), u"合计:"_s);
    QCOMPARE(footer->text(1), QString::number(expected.size()));

    // The statement on its own gives the same lessons.
    const TimetableOps::Statement st = TimetableOps::teacherTimetable(first, last.addDays(1));
    QCOMPARE(t.db().rows(st.sql, st.params).size(), expected.size());
}

void TestTeacherTimetable::opensOnToday()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    seedLessons(t.db());
    t.db().setClock([] { return at(u"2024-03-05 15:20:00"_s); });

    ScriptedPrompts prompts;
    TformEServiceCompose f;
    f.show();
    QCOMPARE(f.windowTitle(), u"教师课程表"_s);
    QCOMPARE(child<QTabWidget>(&f, u"pctmp"_s)->tabText(0), u"教师课程表"_s);
    auto *grid = child<QTableView>(&f, u"dbgTmpA"_s);
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"员工编码"_s, u"授课员工"_s, u"专业名称"_s, u"课程编码"_s, u"课程名称"_s,
                                  u"上课时间"_s, u"教室"_s, u"授完"_s}));
    QCOMPARE(shown(grid, {3, 5, 6, 7}),
             (QStringList{u"P01|2024-03-05 00:00:00|A1|0"_s, u"S01|2024-03-05 23:59:59|A1|0"_s}));
    QVERIFY(prompts.shown().isEmpty());
}

void TestTeacherTimetable::namePart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("expected");
    auto row = [&](const char *name, const QString &part, const QStringList &expected) {
        QTest::newRow(name) << part << expected;
    };
    const QStringList all{u"王%芳"_s,  u"王五芳"_s, u"李_明"_s, u"李大明"_s,
                          u"O'Neil"_s, u"Li Lei"_s, u"A\\B"_s};
    row("no name", {}, all);
    row("blanks only", u"  "_s, all);
    row("middle of a name", u"五"_s, {u"王五芳"_s});
    row("family name", u"王"_s, {u"王%芳"_s, u"王五芳"_s});
    row("percent sign is literal", u"%"_s, {u"王%芳"_s});
    row("underscore is literal", u"_"_s, {u"李_明"_s});
    row("backslash is literal", u"\\"_s, {u"A\\B"_s});
    row("quote", u"O'N"_s, {u"O'Neil"_s});
    row("letters in either case", u"li"_s, {u"Li Lei"_s});
    row("injection attempt", u"' or '1'='1"_s, {});
}

void TestTeacherTimetable::namePart()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, part);
    QFETCH(QStringList, expected);
    TestDb t(backend);
    seed(t.db());
    const qint64 type = typeNo(t.db(), u"美术"_s);
    const QStringList names{u"王%芳"_s,  u"王五芳"_s, u"李_明"_s, u"李大明"_s,
                            u"O'Neil"_s, u"Li Lei"_s, u"A\\B"_s};
    for (int i = 0; i < names.size(); ++i) {
        const QString code = u"T%1"_s.arg(i);
        t.db().exec(u"insert into BEmployeeList (BELCode, BELName, BELStay, BELWTNO) values (?, ?, 1, 0)"_s,
                    {code, names.at(i)});
        const qint64 course =
            t.db()
                .scalar(u"insert into BServiceList (BSLCode, BSLName, BSLType, BSLForm, BSLELNO)"
                        u" values (?, ?, ?, 0, ?) returning BSLNO"_s,
                        {QString(u"C"_s + code), names.at(i), type, teacherNo(t.db(), code)})
                .toLongLong();
        addSession(t.db(), course, at(u"2024-03-05 09:00:00"_s).addSecs(60 * i), {}, 0, code);
    }

    ScriptedPrompts prompts;
    TformEServiceCompose f;
    f.show();
    child<QDateEdit>(&f, u"dtBegin"_s)->setDate(QDate(2024, 3, 5));
    child<QDateEdit>(&f, u"dtEnd"_s)->setDate(QDate(2024, 3, 5));
    typeText(child<QLineEdit>(&f, u"edtName"_s), part);
    child<QPushButton>(&f, u"btnSearch"_s)->click();
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(shown(child<QTableView>(&f, u"dbgTmpA"_s), {1}), expected);
}

void TestTeacherTimetable::slotSaved()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformEmployeeTime f;
    f.show();
    QCOMPARE(f.windowTitle(), u"教师上课时间表(小班)"_s);
    QCOMPARE(child<QTimeEdit>(&f, u"BETTime"_s)->time(), QTime(9, 0));
    QVERIFY(!child<QComboBox>(&f, u"BSLType"_s)->isEnabled());

    press(&f, u"btnAdd"_s);
    auto *type = child<QComboBox>(&f, u"BSLType"_s);
    QCOMPARE(type->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(&f, u"BETWeek"_s)->currentText(), u"日"_s);

    // No type yet: the operator is asked to choose one instead of seeing every teacher.
    auto *button = child<QPushButton>(&f, u"btnYG"_s);
    QStringList listed;
    QVERIFY(!pickThrough(this, button, u"E01"_s, &listed));
    QCOMPARE(prompts.texts(), QStringList{u"请先选择专业类型！"_s});
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    prompts.clear();

    type->setCurrentIndex(type->findText(u"舞蹈"_s));
    QVERIFY(pickThrough(this, button, u"E03"_s, &listed));
    QCOMPARE(listed, QStringList{u"E03"_s});
    QCOMPARE(child<QLineEdit>(&f, u"edtYG"_s)->text(), u"张老师"_s);
    child<QTimeEdit>(&f, u"BETTime"_s)->setTime(QTime(18, 30));
    typeText(child<QLineEdit>(&f, u"BETRoom"_s), u"舞蹈室'1"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());

    const QSqlRecord s = t.db().rows(u"select * from BEmployeeTime"_s).first();
    QCOMPARE(s.value(u"BETSTNO"_s).toLongLong(), typeNo(t.db(), u"舞蹈"_s));
    QCOMPARE(s.value(u"BETELNO"_s).toLongLong(), teacherNo(t.db(), u"E03"_s));
    QCOMPARE(s.value(u"BETWeek"_s).toInt(), 1);
    QCOMPARE(s.value(u"BETTime"_s).toString(), u"18:30:00"_s);
    QCOMPARE(s.value(u"BETRoom"_s).toString(), u"舞蹈室'1"_s);

    // The same teacher may have the same hour twice.
    press(&f, u"btnAdd"_s);
    type->setCurrentIndex(type->findText(u"舞蹈"_s));
    QVERIFY(pickThrough(this, button, u"E03"_s, &listed));
    child<QComboBox>(&f, u"BETWeek"_s)->setCurrentIndex(6);
    child<QLineEdit>(&f, u"BETRoom"_s)->setText(u"B2"_s);
    press(&f, u"btnSave"_s);
    press(&f, u"btnAdd"_s);
    type->setCurrentIndex(type->findText(u"舞蹈"_s));
    QVERIFY(pickThrough(this, button, u"E03"_s, &listed));
    child<QComboBox>(&f, u"BETWeek"_s)->setCurrentIndex(6);
    child<QLineEdit>(&f, u"BETRoom"_s)->setText(u"B2"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    QCOMPARE(t.db()
                 .scalar(u"select count(*) from BEmployeeTime where BETWeek = 7 and BETTime = '18:30:00'"_s)
                 .toInt(),
             2);

    // Sunday first, weekdays by name; the teacher and type by name.
    auto *grid = child<QTableView>(&f, u"dgdtmp"_s);
    QCOMPARE(shown(grid, {0, 1, 3, 4}),
             (QStringList{u"舞蹈|张老师|18:30:00|舞蹈室'1"_s, u"舞蹈|张老师|18:30:00|B2"_s,
                          u"舞蹈|张老师|18:30:00|B2"_s}));
    QStringList weekdays;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        weekdays << delegateText(grid, r, 2);
    QCOMPARE(weekdays, (QStringList{u"日"_s, u"六"_s, u"六"_s}));

    // A type changed after the teacher was chosen keeps the teacher.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    press(&f, u"btnEdit"_s);
    type->setCurrentIndex(type->findText(u"美术"_s));
    QCOMPARE(child<QLineEdit>(&f, u"edtYG"_s)->text(), u"张老师"_s);
    press(&f, u"btnSave"_s);
    QVERIFY(prompts.shown().isEmpty());
    const QSqlRecord edited =
        t.db()
            .rows(u"select BETSTNO, BETELNO from BEmployeeTime where BETRoom = ?"_s, {u"舞蹈室'1"_s})
            .first();
    QCOMPARE(edited.value(0).toLongLong(), typeNo(t.db(), u"美术"_s));
    QCOMPARE(edited.value(1).toLongLong(), teacherNo(t.db(), u"E03"_s));
    QCOMPARE(t.db().scalar(u"select count(*) from BEmployeeTime"_s).toInt(), 3);
}

void TestTeacherTimetable::slotRefusals_data()
{
    QTest::addColumn<QString>("skip");
    for (const char *skip : {"type", "teacher", "weekday", "room", "room of blanks"})
        QTest::newRow(qPrintable(u"without "_s + QString::fromUtf8(skip))) << QString::fromUtf8(skip);
}

void TestTeacherTimetable::slotRefusals()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, skip);
    TestDb t(backend);
    seed(t.db());
    ScriptedPrompts prompts;
    TformEmployeeTime f;
    f.show();
    press(&f, u"btnAdd"_s);
    auto *type = child<QComboBox>(&f, u"BSLType"_s);
    type->setCurrentIndex(type->findText(u"美术"_s));
    if (skip != u"teacher"_s) {
        QStringList listed;
        QVERIFY(pickThrough(this, child<QPushButton>(&f, u"btnYG"_s), u"E01"_s, &listed));
    }
    if (skip == u"type"_s)
        type->setCurrentIndex(-1);
    if (skip == u"weekday"_s)
        child<QComboBox>(&f, u"BETWeek"_s)->setCurrentIndex(-1);
    child<QLineEdit>(&f, u"BETRoom"_s)
        ->setText(skip == u"room"_s             ? QString()
                  : skip == u"room of blanks"_s ? u"  "_s
                                                : u"A1"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList{u"您填写的信息不全！  "_s});
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(t.db().scalar(u"select count(*) from BEmployeeTime"_s).toInt(), 0);
    QVERIFY(child<QPushButton>(&f, u"btnSave"_s)->isEnabled());
}

void TestTeacherTimetable::slotDelete_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestTeacherTimetable::slotDelete()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, answer);
    TestDb t(backend);
    seed(t.db());
    for (const auto &[week, time] : {std::pair{2, u"14:00:00"_s}, std::pair{5, u"08:30:00"_s}})
        t.db().exec(
            u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) values (?, ?, ?, ?, ?)"_s,
            {teacherNo(t.db(), u"E01"_s), typeNo(t.db(), u"美术"_s), week, time, u"A1"_s});
    ScriptedPrompts prompts;
    prompts.answers = {answer};
    TformEmployeeTime f;
    f.show();
    // The first slot is copied into the boxes.
    QCOMPARE(child<QComboBox>(&f, u"BSLType"_s)->currentText(), u"美术"_s);
    QCOMPARE(child<QLineEdit>(&f, u"edtYG"_s)->text(), u"李老师"_s);
    QCOMPARE(child<QComboBox>(&f, u"BETWeek"_s)->currentText(), u"一"_s);
    QCOMPARE(child<QTimeEdit>(&f, u"BETTime"_s)->time(), QTime(14, 0));

    press(&f, u"btnDelete"_s);
    QCOMPARE(prompts.texts(), QStringList{u"确定要删除吗?"_s});
    QCOMPARE(t.db().scalar(u"select count(*) from BEmployeeTime"_s).toInt(), answer ? 1 : 2);
    QCOMPARE(t.db().scalar(u"select count(*) from BEmployeeTime where BETWeek = 2"_s).toInt(),
             answer ? 0 : 1);
    QCOMPARE(child<QTableView>(&f, u"dgdtmp"_s)->model()->rowCount(), answer ? 1 : 2);
    if (answer)
        QCOMPARE(child<QTimeEdit>(&f, u"BETTime"_s)->time(), QTime(8, 30));
}

QTEST_MAIN(TestTeacherTimetable)
#include "tst_teachertimetable.moc"
