#include "staff/employeeops.h"
#include "staff/staffscreens.h"
#include "staff/tformemployeelist.h"
#include "staff/tformworktype.h"
#include "staff/worktypeops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/textlimits.h"
#include "tests/fixtures/typing.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

const QDate Today(2024, 3, 5);
const QDate NoDate(9999, 12, 30);

void fixClock(TformDbMain &db)
{
    ScreenKit::fixClock(db, QDateTime(Today, QTime(10, 30)));
}

// Makes the row whose field holds value current, as a click in the grid does.
void select(QWidget *screen, const QString &field, const QVariant &value)
{
    if (!selectRow(screen, field, value))
        qFatal("no row with %s = %s", qPrintable(field), qPrintable(value.toString()));
}

// Fills line edits from "objectName=text" pairs.
void fill(QWidget *screen, const QStringList &fields)
{
    for (const QString &f : fields) {
        const qsizetype at = f.indexOf(u'=');
        child<QLineEdit>(screen, f.left(at))->setText(f.mid(at + 1));
    }
}

QVariant addGrade(TformDbMain &db, const QString &name, const QString &rate, int rateType)
{
    return db.scalar(u"insert into BWorkType (BWTName, BWTRate, BWTRateTyp, BWTMemo) values (?, ?, ?, ?) "
                     u"returning BWTNO"_s,
                     {name, *Money::parse(rate), rateType, QString()});
}

void addCourseTypes(TformDbMain &db)
{
    for (const QString &name : {u"美术"_s, u"舞蹈"_s, u"音乐"_s})
        db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {name});
}

struct Staff
{
    QString name;
    bool stay = true;
    QDate outDate = NoDate;
    QString sex = u"男"_s;
    int workType = 0;
    bool office = false;
};

QVariant addEmployee(TformDbMain &db, const Staff &s, const QList<int> &specialities = {})
{
    const QVariant key = db.scalar(
        u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELSex, BELBirthday, BELInDate, "
        u"BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage, BELPhoneCode) "
        u"values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning BELNO"_s,
        {QString(u"E"_s + s.name), s.name, u"X"_s, s.sex, QDate(1990, 5, 1), QDate(2020, 9, 1), s.outDate,
         s.stay ? 1 : 0, s.office ? 1 : 0, s.workType, *Money::parse(u"3000"), u"139"_s});
    for (int type : specialities)
        db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (?, ?)"_s, {key, type});
    return key;
}

QList<int> specialitiesOf(TformDbMain &db, const QVariant &key)
{
    QList<int> out;
    for (const QSqlRecord &r :
         db.rows(u"select BESSTNO from BEmployeeServiceType where BESELNO = ? order by BESSTNO"_s, {key}))
        out << r.value(0).toInt();
    return out;
}

QList<int> checkedLines(QWidget *screen)
{
    auto *lv = child<QTreeWidget>(screen, u"lvTmp"_s);
    QList<int> out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << lv->topLevelItem(i)->text(0).toInt();
    return out;
}

qint64 count(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// A new employee 赵六 at 4500, with one field set.
QString saveEmployee(TformDbMain &db, QString EmployeeOps::Employee::*field, const QString &text)
{
    EmployeeOps::Employee e = EmployeeOps::Employee::fresh(Today);
    e.name = u"赵六"_s;
    e.laborage = u"4500"_s;
    e.*field = text;
    return EmployeeOps::save(db, {}, e, {}).refusal;
}

// A teacher grade 高级 at 30 per lesson, with one field set.
QString saveGrade(TformDbMain &db, QString WorkTypeOps::WorkType::*field, const QString &text)
{
    WorkTypeOps::WorkType grade{u"高级"_s, u"30"_s, WorkTypeOps::PerLesson, {}};
    grade.*field = text;
    return WorkTypeOps::save(db, {}, grade).refusal;
}

// The texts the staff operations store.
QList<TextLimits::Stored<>> staffTexts()
{
    using EmployeeOps::Employee, WorkTypeOps::WorkType;
    QList<TextLimits::Stored<>> out;
    TextLimits::addBoxes<Employee>(out, u"BEmployeeList"_s, u"BELNO"_s, u"employee"_s,
                                   {{&Employee::code, u"员工工号"_s, 30, u"BELCode"_s},
                                    {&Employee::name, u"员工姓名"_s, 50, u"BELName"_s},
                                    {&Employee::idCard, u"身份证号"_s, 30, u"BELIDCard"_s},
                                    {&Employee::phone, u"联系电话"_s, 30, u"BELPhoneCode"_s},
                                    {&Employee::spelling, u"字首拼音"_s, 50, u"BELSpelling"_s},
                                    {&Employee::address, u"联系地址"_s, 200, u"BELAddress"_s},
                                    {&Employee::memo, u"简介"_s, 500, u"BELMemo"_s}},
                                   [](TformDbMain &db, const std::monostate &, auto field,
                                      const QString &text) { return saveEmployee(db, field, text); });
    TextLimits::addBoxes<WorkType>(
        out, u"BWorkType"_s, u"BWTNO"_s, u"grade"_s,
        {{&WorkType::name, u"等级名称"_s, 50, u"BWTName"_s}, {&WorkType::memo, u"备注"_s, 500, u"BWTMemo"_s}},
        [](TformDbMain &db, const std::monostate &, auto field, const QString &text) {
            return saveGrade(db, field, text);
        });
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStaffLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    void registration();
    void saveRefusals_data();
    void saveRefusals();
    void decimalBoxes_data();
    void decimalBoxes();
    void gradeRulesAndUnit();
    void gradeDelete_data();
    void gradeDelete();
    void deleteFailureShown_data();
    void deleteFailureShown();
    void listsAndReservedEmployee();
    void newEmployeeDefaults();
    void outDateRule();
    void specialitiesRewritten_data();
    void specialitiesRewritten();
    void initialsAndNamesAsTyped_data();
    void initialsAndNamesAsTyped();
    void photoRoundTrip();
    void rowWithoutPhotoSavesNull_data();
    void rowWithoutPhotoSavesNull();
    void employeeDelete_data();
    void employeeDelete();
    void failedSaveWritesNothing_data();
    void failedSaveWritesNothing();
    void textLimits_data();
    void textLimits();
    void amountLimits_data();
    void amountLimits();
};

void TestStaffLists::registration()
{
    NOT_PER_BACKEND();
    registerStaffScreens();
    for (const auto &[name, title] : {std::pair{u"TformWorkType"_s, u"教师等级设置"_s},
                                      std::pair{u"TformEmployeeList"_s, u"员工设置"_s}}) {
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(name);
        QVERIFY2(entry, qPrintable(name));
        QCOMPARE(entry->opening, ScreenRegistry::Opening::Modal);
        std::unique_ptr<QWidget> screen(entry->create(nullptr, 0));
        QVERIFY(qobject_cast<QDialog *>(screen.get()));
        QCOMPARE(QString::fromUtf8(screen->metaObject()->className()), name);
        QCOMPARE(screen->windowTitle(), title);
    }
}

void TestStaffLists::saveRefusals_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("warning");

    const QString grade = u"名称、提成不能为空！  "_s;
    const QString staff = u"姓名\\基本工资不能为空！  "_s;
    auto row = [&](const char *name, const QString &screen, const QStringList &fields,
                   const QString &warning) { QTest::newRow(name) << screen << fields << warning; };
    row("grade without name", u"grade"_s, {u"BWTRate=12"_s}, grade);
    row("grade with a blank name", u"grade"_s, {u"BWTName=  "_s, u"BWTRate=12"_s}, grade);
    row("grade without rate", u"grade"_s, {u"BWTName=初级"_s}, grade);
    row("grade with a pasted lone point", u"grade"_s, {u"BWTName=初级"_s, u"BWTRate=."_s}, grade);
    row("grade saved", u"grade"_s, {u"BWTName=初级"_s, u"BWTRate=12"_s}, QString());
    row("employee without name", u"staff"_s, {u"BELLaborage=3000"_s}, staff);
    row("employee with a blank name", u"staff"_s, {u"BELName= "_s}, staff);
    row("employee without salary", u"staff"_s, {u"BELName=张三"_s, u"BELLaborage="_s}, staff);
    // A salary that is typed but no amount is named as such.
    row("employee with a pasted lone point", u"staff"_s, {u"BELName=张三"_s, u"BELLaborage=."_s},
        u"基本工资"_s + Money::notANumber());
    row("employee saved", u"staff"_s, {u"BELName=张三"_s}, QString());
}

void TestStaffLists::saveRefusals()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, screen);
    QFETCH(QStringList, fields);
    QFETCH(QString, warning);

    TestDb t(backend);
    fixClock(t.db());
    ScriptedPrompts prompts;
    const bool isGrade = screen == u"grade"_s;
    std::unique_ptr<TformInheritBase> f;
    if (isGrade)
        f = std::make_unique<TformWorkType>();
    else
        f = std::make_unique<TformEmployeeList>();
    f->show();
    const QString rowsSql =
        isGrade ? u"select count(*) from BWorkType"_s : u"select count(*) from BEmployeeList"_s;
    const qint64 before = count(t.db(), rowsSql);

    press(f.get(), u"btnAdd"_s);
    fill(f.get(), fields);
    press(f.get(), u"btnSave"_s);

    if (warning.isEmpty()) {
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(count(t.db(), rowsSql), before + 1);
        QVERIFY(!editing(f.get()));
        QCOMPARE(counter(f.get()), u"记录：1/1"_s);
        return;
    }
    QCOMPARE(prompts.texts(), QStringList{warning});
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Warning);
    QCOMPARE(count(t.db(), rowsSql), before);
    QVERIFY(editing(f.get()));
    QCOMPARE(counter(f.get()), u"没有记录"_s);
}

void TestStaffLists::decimalBoxes_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rate: point into an empty box") << u"grade"_s << u"BWTRate"_s << u".5."_s << u"0.5"_s;
    QTest::newRow("rate: letters") << u"grade"_s << u"BWTRate"_s << u"1a2"_s << u"12"_s;
    // A new employee's salary starts at "0".
    QTest::newRow("salary: digit replaces the zero") << u"staff"_s << u"BELLaborage"_s << u"5"_s << u"5"_s;
    QTest::newRow("salary: zero stays one zero") << u"staff"_s << u"BELLaborage"_s << u"00"_s << u"0"_s;
    QTest::newRow("salary: minus refused") << u"staff"_s << u"BELLaborage"_s << u"-3"_s << u"3"_s;
}

void TestStaffLists::decimalBoxes()
{
    ONLY_ON_BACKEND("sqlite");
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    TestDb t(u"sqlite"_s);
    std::unique_ptr<TformInheritBase> f;
    if (screen == u"grade"_s)
        f = std::make_unique<TformWorkType>();
    else
        f = std::make_unique<TformEmployeeList>();
    f->show();
    press(f.get(), u"btnAdd"_s);
    auto *edit = child<QLineEdit>(f.get(), box);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), expected);
}

void TestStaffLists::gradeRulesAndUnit()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    const QVariant lesson = addGrade(t.db(), u"初级"_s, u"30"_s, 0);
    const QVariant student = addGrade(t.db(), u"中级"_s, u"8.5"_s, 1);
    const QVariant share = addGrade(t.db(), u"高级"_s, u"12.25"_s, 2);

    TformWorkType f;
    f.show();
    auto *rule = child<QComboBox>(&f, u"cbbRateType"_s);
    auto *unit = child<QLabel>(&f, u"BWTRateTyp"_s);
    auto *rate = child<QLineEdit>(&f, u"BWTRate"_s);
    QCOMPARE(rule->count(), 3);
    QCOMPARE(rule->itemText(0), u"每节固定金额"_s);
    QCOMPARE(rule->itemText(1), u"每人固定金额"_s);
    QCOMPARE(rule->itemText(2), u"按交费比例"_s);
    QVERIFY(!rule->isEnabled());
    QVERIFY(rate->isReadOnly());

    // Titles, and the rule's text where the table keeps its code.
    const QAbstractItemModel *m = grid(&f)->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"名称"_s, u"提成"_s, u"方式"_s, u"备注"_s}));
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 2);
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grid(&f)->itemDelegateForIndex(i));
        QVERIFY(delegate);
        shown << delegate->displayText(i.data(), QLocale());
    }
    QCOMPARE(shown, (QStringList{u"每节固定金额"_s, u"每人固定金额"_s, u"按交费比例"_s}));

    struct Expect
    {
        QVariant key;
        int rule;
        QString unit, rate;
    };
    for (const Expect &e : {Expect{share, 2, u"%"_s, u"12.25"_s}, Expect{lesson, 0, u"元"_s, u"30"_s},
                            Expect{student, 1, u"元"_s, u"8.5"_s}}) {
        select(&f, u"BWTNO"_s, e.key);
        QCOMPARE(rule->currentIndex(), e.rule);
        QCOMPARE(unit->text(), e.unit);
        QCOMPARE(rate->text(), e.rate);
    }

    // The unit follows the drop-down while editing; the rule is stored as its position.
    press(&f, u"btnEdit"_s);
    QVERIFY(rule->isEnabled());
    rule->setCurrentIndex(2);
    QCOMPARE(unit->text(), u"%"_s);
    rule->setCurrentIndex(0);
    QCOMPARE(unit->text(), u"元"_s);
    rule->setCurrentIndex(2);
    rate->setText(u"7.125"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    const QSqlRecord stored =
        t.db().rows(u"select BWTRateTyp, BWTRate from BWorkType where BWTNO = ?"_s, {student}).first();
    QCOMPARE(stored.value(0).toInt(), 2);
    QCOMPARE(Money::fromVariant(stored.value(1)), *Money::parse(u"7.125"));

    // A new grade keeps the rule shown before; names go in as typed.
    press(&f, u"btnAdd"_s);
    QCOMPARE(rule->currentIndex(), 2);
    QCOMPARE(child<QLineEdit>(&f, u"BWTName"_s)->text(), QString());
    fill(&f, {u"BWTName=O'Brien 级"_s, u"BWTRate=5"_s, u"BWTMemo='; drop table BWorkType; --"_s});
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(count(t.db(),
                   u"select count(*) from BWorkType where BWTName = ? and BWTMemo = ? and BWTRateTyp = 2"_s,
                   {u"O'Brien 级"_s, u"'; drop table BWorkType; --"_s}),
             1);
    QCOMPARE(counter(&f), u"记录：4/4"_s);
    QCOMPARE(unit->text(), u"%"_s);
}

void TestStaffLists::gradeDelete_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("held by an employee who left")
        << true << true << QStringList{u"不能删除，系统中已经存在此等级的员工!    "_s} << false;
    QTest::newRow("free, answered No") << false << false << QStringList{u"确定要删除吗?"_s} << false;
    QTest::newRow("free, answered Yes") << false << true << QStringList{u"确定要删除吗?"_s} << true;
}

void TestStaffLists::gradeDelete()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, held);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, deleted);

    TestDb t(backend);
    const QVariant other = addGrade(t.db(), u"初级"_s, u"30"_s, 0);
    const QVariant grade = addGrade(t.db(), u"高级"_s, u"10"_s, 2);
    // The other grade's employee never blocks this one.
    addEmployee(t.db(), {.name = u"甲"_s, .workType = other.toInt()});
    if (held)
        addEmployee(
            t.db(),
            {.name = u"乙"_s, .stay = false, .outDate = QDate(2023, 1, 1), .workType = grade.toInt()});

    ScriptedPrompts prompts;
    prompts.answers = {answer};
    TformWorkType f;
    f.show();
    select(&f, u"BWTNO"_s, grade);
    press(&f, u"btnDelete"_s);

    QCOMPARE(prompts.texts(), texts);
    QCOMPARE(count(t.db(), u"select count(*) from BWorkType where BWTNO = ?"_s, {grade}), deleted ? 0 : 1);
    QCOMPARE(count(t.db(), u"select count(*) from BWorkType"_s), deleted ? 1 : 2);
    QCOMPARE(counter(&f), deleted ? u"记录：1/1"_s : u"记录：2/2"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BWTName"_s)->text(), deleted ? u"初级"_s : u"高级"_s);
}

void TestStaffLists::deleteFailureShown_data()
{
    QTest::addColumn<bool>("grade");
    QTest::newRow("grade") << true;
    QTest::newRow("employee") << false;
}

// A database failure while deleting is reported as "删除失败。 " and leaves the row and its
// specialities in place.
void TestStaffLists::deleteFailureShown()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, grade);
    TestDb t(backend);
    addCourseTypes(t.db());
    std::unique_ptr<TformInheritBase> f;
    QVariant employee;
    if (grade) {
        addGrade(t.db(), u"初级"_s, u"30"_s, 0);
        f = std::make_unique<TformWorkType>();
    } else {
        employee = addEmployee(t.db(), {.name = u"乙"_s}, {1, 2});
        f = std::make_unique<TformEmployeeList>();
    }
    ScriptedPrompts prompts;
    f->show();
    if (grade) {
        t.db().exec(u"drop table BWorkType"_s);
    } else {
        // The employee row goes first; the failure on his specialities must bring it back.
        refuse(t, u"delete"_s, u"BEmployeeServiceType"_s, {}, u"links kept"_s);
    }
    press(f.get(), u"btnDelete"_s);

    QCOMPARE(prompts.texts(), (QStringList{u"确定要删除吗?"_s, u"删除失败。 "_s}));
    QCOMPARE(prompts.shown().at(1).caption, u"系统提示"_s);
    QCOMPARE(int(prompts.shown().at(1).icon), int(Prompt::Icon::Warning));
    QCOMPARE(counter(f.get()), u"记录：1/1"_s);
    if (!grade) {
        QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList where BELNO = ?"_s, {employee}), 1);
        QCOMPARE(count(t.db(), u"select count(*) from BEmployeeServiceType where BESELNO = ?"_s, {employee}),
                 2);
    }
}

void TestStaffLists::listsAndReservedEmployee()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    addCourseTypes(t.db());
    addGrade(t.db(), u"初级"_s, u"30"_s, 0);
    addGrade(t.db(), u"高级"_s, u"10"_s, 2);
    ScriptedPrompts prompts;
    {
        TformEmployeeList f;
        f.show();
        QCOMPARE(f.windowTitle(), u"员工设置"_s);
        QCOMPARE(counter(&f), u"没有记录"_s);
        press(&f, u"btnDelete"_s);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList where BELNO = 1"_s), 1);

        auto *grades = child<QComboBox>(&f, u"BELWTNO"_s);
        QCOMPARE(grades->count(), 3);
        QCOMPARE(grades->itemText(0), u"无"_s);
        QCOMPARE(grades->itemData(0).toInt(), 0);
        QCOMPARE(grades->itemText(1), u"初级"_s);
        QCOMPARE(grades->itemText(2), u"高级"_s);
        QCOMPARE(grades->itemData(2).toInt(), 2);

        auto *lv = child<QTreeWidget>(&f, u"lvTmp"_s);
        QCOMPARE(lv->headerItem()->text(1), u"授课专业"_s);
        QCOMPARE(lv->topLevelItemCount(), 3);
        QCOMPARE(lv->topLevelItem(1)->text(0), u"2"_s);
        QCOMPARE(lv->topLevelItem(1)->text(1), u"舞蹈"_s);
        QVERIFY(!lv->isEnabled());
    }

    addEmployee(t.db(), {.name = u"甲"_s, .workType = 2});
    addEmployee(t.db(), {.name = u"乙"_s, .sex = u"女"_s});
    TformEmployeeList f;
    f.show();
    const QAbstractItemModel *m = grid(&f)->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"工号"_s, u"姓名"_s, u"性别"_s, u"基本工资"_s, u"电话"_s}));
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{u"E甲|甲|男|3000.00|139"_s, u"E乙|乙|女|3000.00|139"_s}));
    QCOMPARE(counter(&f), u"记录：1/2"_s);
    QCOMPARE(child<QComboBox>(&f, u"BELWTNO"_s)->currentText(), u"高级"_s);
    select(&f, u"BELName"_s, u"乙"_s);
    QCOMPARE(child<QComboBox>(&f, u"BELWTNO"_s)->currentText(), u"无"_s);
    QCOMPARE(child<QComboBox>(&f, u"BELSex"_s)->currentText(), u"女"_s);
}

void TestStaffLists::newEmployeeDefaults()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db());
    addCourseTypes(t.db());
    const QVariant grade = addGrade(t.db(), u"高级"_s, u"10"_s, 2);
    // The row shown before Add: a woman in the office who left, with a grade, a photo and courses.
    const QVariant before = addEmployee(t.db(),
                                        {.name = u"甲"_s,
                                         .stay = false,
                                         .outDate = QDate(2023, 7, 1),
                                         .sex = u"女"_s,
                                         .workType = grade.toInt(),
                                         .office = true},
                                        {1, 3});
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&b, "JPG"));
    }
    t.db().exec(u"update BEmployeeList set BELPhoto = ? where BELNO = ?"_s, {jpeg, before});

    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();
    QCOMPARE(f.photoBytes(), jpeg);
    press(&f, u"btnAdd"_s);

    QCOMPARE(child<QLineEdit>(&f, u"BELName"_s)->text(), QString());
    QCOMPARE(child<QLineEdit>(&f, u"BELCode"_s)->text(), QString());
    QCOMPARE(child<QLineEdit>(&f, u"BELSpelling"_s)->text(), QString());
    QCOMPARE(child<QPlainTextEdit>(&f, u"BELMemo"_s)->toPlainText(), QString());
    QCOMPARE(child<QComboBox>(&f, u"BELSex"_s)->currentText(), u"男"_s);
    QCOMPARE(child<QDateEdit>(&f, u"BELBirthday"_s)->date(), NoDate);
    QCOMPARE(child<QDateEdit>(&f, u"BELInDate"_s)->date(), Today);
    QCOMPARE(child<QDateEdit>(&f, u"BELOutDate"_s)->date(), NoDate);
    QVERIFY(!child<QDateEdit>(&f, u"BELOutDate"_s)->isEnabled());
    QCOMPARE(child<QLineEdit>(&f, u"BELLaborage"_s)->text(), u"0"_s);
    QVERIFY(child<QCheckBox>(&f, u"BELStay"_s)->isChecked());
    QVERIFY(!child<QCheckBox>(&f, u"BELOffice"_s)->isChecked());
    QCOMPARE(child<QComboBox>(&f, u"BELWTNO"_s)->currentText(), u"无"_s);
    QCOMPARE(checkedLines(&f), QList<int>());
    QVERIFY(f.photoBytes().isEmpty());
    QVERIFY(child<QTreeWidget>(&f, u"lvTmp"_s)->isEnabled());

    typeText(child<QLineEdit>(&f, u"BELName"_s), u"王五"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QVERIFY(!editing(&f));
    QCOMPARE(counter(&f), u"记录：2/2"_s);

    const QList<QSqlRecord> rows =
        t.db().rows(u"select * from BEmployeeList where BELName = ?"_s, {u"王五"_s});
    QCOMPARE(rows.size(), 1);
    const QSqlRecord r = rows.first();
    QCOMPARE(r.value(u"BELSpelling"_s).toString(), u"WW"_s);
    QCOMPARE(r.value(u"BELSex"_s).toString(), u"男"_s);
    QCOMPARE(readDate(r.value(u"BELBirthday"_s)), NoDate);
    QCOMPARE(readDate(r.value(u"BELInDate"_s)), Today);
    QCOMPARE(readDate(r.value(u"BELOutDate"_s)), NoDate);
    QCOMPARE(Money::fromVariant(r.value(u"BELLaborage"_s)), Money());
    QCOMPARE(r.value(u"BELStay"_s).toInt(), 1);
    QCOMPARE(r.value(u"BELOffice"_s).toInt(), 0);
    QCOMPARE(r.value(u"BELWTNO"_s).toInt(), 0);
    QVERIFY(r.value(u"BELPhoto"_s).isNull());
    QCOMPARE(specialitiesOf(t.db(), r.value(u"BELNO"_s)), QList<int>());
    QCOMPARE(specialitiesOf(t.db(), before), (QList<int>{1, 3}));
}

void TestStaffLists::outDateRule()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    fixClock(t.db());
    const QVariant employed = addEmployee(t.db(), {.name = u"甲"_s});
    const QVariant left =
        addEmployee(t.db(), {.name = u"乙"_s, .stay = false, .outDate = QDate(2023, 6, 30)});
    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();
    auto *out = child<QDateEdit>(&f, u"BELOutDate"_s);
    auto *stay = child<QCheckBox>(&f, u"BELStay"_s);
    auto *office = child<QCheckBox>(&f, u"BELOffice"_s);

    // Showing a row shows its stored date; the click rule is the operator's.
    select(&f, u"BELNO"_s, left);
    QVERIFY(!stay->isChecked());
    QCOMPARE(out->date(), QDate(2023, 6, 30));
    QVERIFY(!stay->isEnabled());
    QVERIFY(out->isReadOnly());
    press(&f, u"btnEdit"_s);
    QVERIFY(out->isEnabled());
    QVERIFY(!out->isReadOnly());
    QCOMPARE(out->date(), QDate(2023, 6, 30));
    press(&f, u"btnCancel"_s);

    select(&f, u"BELNO"_s, employed);
    press(&f, u"btnEdit"_s);
    QVERIFY(!out->isEnabled());
    stay->click();
    QCOMPARE(out->date(), Today);
    QVERIFY(out->isEnabled());
    out->setDate(QDate(2024, 1, 31));
    // 行政 applies the same rule.
    office->click();
    QCOMPARE(out->date(), Today);
    QVERIFY(out->isEnabled());
    stay->click();
    QCOMPARE(out->date(), NoDate);
    QVERIFY(!out->isEnabled());
    stay->click();
    out->setDate(QDate(2024, 2, 29));
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QSqlRecord r =
        t.db()
            .rows(u"select BELStay, BELOffice, BELOutDate from BEmployeeList where BELNO = ?"_s, {employed})
            .first();
    QCOMPARE(r.value(0).toInt(), 0);
    QCOMPARE(r.value(1).toInt(), 1);
    QCOMPARE(readDate(r.value(2)), QDate(2024, 2, 29));

    // Taken on again: no out-date.
    press(&f, u"btnEdit"_s);
    QVERIFY(out->isEnabled());
    stay->click();
    press(&f, u"btnSave"_s);
    r = t.db().rows(u"select BELStay, BELOutDate from BEmployeeList where BELNO = ?"_s, {employed}).first();
    QCOMPARE(r.value(0).toInt(), 1);
    QCOMPARE(readDate(r.value(1)), NoDate);
    QCOMPARE(out->date(), NoDate);
}

void TestStaffLists::specialitiesRewritten_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("checked");
    QTest::newRow("one kept, one dropped, one added") << QList<int>{1, 2} << QList<int>{2, 3};
    QTest::newRow("none checked removes all") << QList<int>{1, 2} << QList<int>{};
    QTest::newRow("first ones") << QList<int>{} << QList<int>{1};
    QTest::newRow("unchanged") << QList<int>{3} << QList<int>{3};
}

void TestStaffLists::specialitiesRewritten()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, checked);
    TestDb t(backend);
    addCourseTypes(t.db());
    const QVariant other = addEmployee(t.db(), {.name = u"甲"_s}, {1, 3});
    const QVariant teacher = addEmployee(t.db(), {.name = u"乙"_s}, before);
    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();
    select(&f, u"BELNO"_s, teacher);
    QCOMPARE(checkedLines(&f), before);

    press(&f, u"btnEdit"_s);
    auto *lv = child<QTreeWidget>(&f, u"lvTmp"_s);
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(0, checked.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    press(&f, u"btnSave"_s);

    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(specialitiesOf(t.db(), teacher), checked);
    QCOMPARE(specialitiesOf(t.db(), other), (QList<int>{1, 3}));
    QCOMPARE(checkedLines(&f), checked);
    select(&f, u"BELNO"_s, other);
    QCOMPARE(checkedLines(&f), (QList<int>{1, 3}));
}

void TestStaffLists::initialsAndNamesAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("Chinese") << u"张三丰"_s << u"ZSF"_s;
    QTest::newRow("blanks around") << u"  李 四 "_s << u"LS"_s;
    QTest::newRow("quote") << u"O'Brien"_s << u"OBRIEN"_s;
    QTest::newRow("statement-like") << u"'; drop table BEmployeeList; --"_s << u"DROPTABLEBEMPLOYEELIST--"_s;
}

void TestStaffLists::initialsAndNamesAsTyped()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    TestDb t(backend);
    const QVariant key = addEmployee(t.db(), {.name = u"旧名"_s});
    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();
    auto *edtName = child<QLineEdit>(&f, u"BELName"_s);
    auto *edtSpelling = child<QLineEdit>(&f, u"BELSpelling"_s);
    QCOMPARE(edtSpelling->text(), u"X"_s); // as stored, not recomputed on showing

    press(&f, u"btnEdit"_s);
    edtName->selectAll();
    QTest::keyClick(edtName, Qt::Key_Backspace);
    QCOMPARE(edtSpelling->text(), QString());
    typeText(edtName, name);
    QCOMPARE(edtName->text(), name);
    QCOMPARE(edtSpelling->text(), initials);
    press(&f, u"btnSave"_s);

    QCOMPARE(prompts.texts(), QStringList());
    const QSqlRecord r =
        t.db().rows(u"select BELName, BELSpelling from BEmployeeList where BELNO = ?"_s, {key}).first();
    QCOMPARE(r.value(0).toString(), name);
    QCOMPARE(r.value(1).toString(), initials);
    QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList"_s), 2);
    QCOMPARE(rowsOf(&f)->index(0, 1).data().toString(), name);
}

void TestStaffLists::photoRoundTrip()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    const QVariant a = addEmployee(t.db(), {.name = u"甲"_s});
    const QVariant b = addEmployee(t.db(), {.name = u"乙"_s});

    QTemporaryDir dir;
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const QString jpegPath = dir.filePath(u"photo.jpg"_s);
    QVERIFY(image.save(jpegPath, "JPG"));
    const QByteArray jpeg = readAll(jpegPath);
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    // A picture of another kind under a .jpg name is stored as a JPEG all the same.
    const QString pngPath = dir.filePath(u"really-png.jpg"_s);
    QVERIFY(image.scaled(8, 6).save(pngPath, "PNG"));
    const QString textPath = dir.filePath(u"notes.jpg"_s);
    {
        QFile f(textPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }

    ScriptedPrompts prompts;
    TformEmployeeList f;
    int asked = 0;
    QString chosen = jpegPath;
    f.setPhotoChooser([&] {
        ++asked;
        return chosen;
    });
    f.show();
    auto *photoBox = child<QLabel>(&f, u"Image1"_s);

    // Browsing: the box opens nothing.
    QTest::mouseClick(photoBox, Qt::LeftButton);
    QCOMPARE(asked, 0);

    select(&f, u"BELNO"_s, a);
    press(&f, u"btnEdit"_s);
    QTest::mouseClick(photoBox, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(f.photoBytes(), jpeg);
    // Nothing is written before Save.
    QVERIFY(t.db().scalar(u"select BELPhoto from BEmployeeList where BELNO = ?"_s, {a}).isNull());
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    const QByteArray stored =
        t.db().scalar(u"select BELPhoto from BEmployeeList where BELNO = ?"_s, {a}).toByteArray();
    QCOMPARE(stored, jpeg);
    QCOMPARE(QImage::fromData(stored).size(), QSize(16, 12));

    select(&f, u"BELNO"_s, b);
    QVERIFY(f.photoBytes().isEmpty());
    select(&f, u"BELNO"_s, a);
    QCOMPARE(f.photoBytes(), jpeg);
    QVERIFY(!photoBox->pixmap().isNull());

    // Giving up, or a file that holds no picture, keeps the photo.
    press(&f, u"btnEdit"_s);
    chosen.clear();
    QTest::mouseClick(photoBox, Qt::LeftButton);
    QCOMPARE(f.photoBytes(), jpeg);
    chosen = textPath;
    QTest::mouseClick(photoBox, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{u"无法读取此图片文件！  "_s});
    QCOMPARE(f.photoBytes(), jpeg);

    chosen = pngPath;
    QTest::mouseClick(photoBox, Qt::LeftButton);
    QVERIFY(f.photoBytes().startsWith("\xFF\xD8"));
    press(&f, u"btnSave"_s);
    const QByteArray converted =
        t.db().scalar(u"select BELPhoto from BEmployeeList where BELNO = ?"_s, {a}).toByteArray();
    QVERIFY(converted.startsWith("\xFF\xD8"));
    QCOMPARE(QImage::fromData(converted, "JPG").size(), QSize(8, 6));
    QCOMPARE(asked, 4);
}

void TestStaffLists::rowWithoutPhotoSavesNull_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("bytes that are no picture") << QByteArray("garbage\0bytes", 13);
}

void TestStaffLists::rowWithoutPhotoSavesNull()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, stored);
    TestDb t(backend);
    const QVariant key = addEmployee(t.db(), {.name = u"甲"_s});
    if (!stored.isEmpty())
        t.db().exec(u"update BEmployeeList set BELPhoto = ? where BELNO = ?"_s, {stored, key});
    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();

    QVERIFY(f.photoBytes().isEmpty());
    // A neutral placeholder fills the box.
    QVERIFY(!child<QLabel>(&f, u"Image1"_s)->pixmap().isNull());
    press(&f, u"btnEdit"_s);
    child<QLineEdit>(&f, u"BELPhoneCode"_s)->setText(u"13800000000"_s);
    press(&f, u"btnSave"_s);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(
        count(
            t.db(),
            u"select count(*) from BEmployeeList where BELNO = ? and BELPhoto is null and BELPhoneCode = ?"_s,
            {key, u"13800000000"_s}),
        1);
}

void TestStaffLists::employeeDelete_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("ofOther");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("deleted");

    const QList<std::pair<QString, QString>> work{{u"BServiceCompose"_s, u"BSCELNO"_s},
                                                  {u"CSalaryList"_s, u"CSLELNO"_s},
                                                  {u"CSalarySave"_s, u"CSSELNO"_s},
                                                  {u"CRunningExpenses"_s, u"CREELNO"_s},
                                                  {u"DDutyRegister"_s, u"DDRELNO"_s},
                                                  {u"GStockMain"_s, u"GSMELNO"_s},
                                                  {u"GUse"_s, u"GUSELNO"_s},
                                                  {u"BEmployeeTime"_s, u"BETELNO"_s},
                                                  {u"CCashGoods"_s, u"CCGELNO"_s}};
    for (const auto &[table, column] : work)
        QTest::newRow(qPrintable(u"refused by "_s + table)) << table << column << false << true << false;
    QTest::newRow("another's records do not count")
        << u"CSalaryList"_s << u"CSLELNO"_s << true << true << true;
    QTest::newRow("teacher of a course") << u"BServiceList"_s << u"BSLELNO"_s << false << true << true;
    QTest::newRow("answered No") << QString() << QString() << false << false << false;
    QTest::newRow("answered Yes") << QString() << QString() << false << true << true;
}

void TestStaffLists::employeeDelete()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, ofOther);
    QFETCH(bool, answer);
    QFETCH(bool, deleted);

    TestDb t(backend);
    addCourseTypes(t.db());
    const QVariant other = addEmployee(t.db(), {.name = u"甲"_s}, {1});
    const QVariant target = addEmployee(t.db(), {.name = u"乙"_s}, {1, 2});
    if (!table.isEmpty())
        t.db().exec(u"insert into "_s + table + u" ("_s + column + u") values (?)"_s,
                    {ofOther ? other : target});
    const bool refused = !table.isEmpty() && !deleted;

    ScriptedPrompts prompts;
    prompts.answers = {answer};
    TformEmployeeList f;
    f.show();
    select(&f, u"BELNO"_s, target);
    press(&f, u"btnDelete"_s);

    QCOMPARE(prompts.texts(), refused ? QStringList{u"不能删除，系统中已经存在此员工的工作记录!    "_s}
                                      : QStringList{u"确定要删除吗?"_s});
    QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList where BELNO = ?"_s, {target}),
             deleted ? 0 : 1);
    QCOMPARE(specialitiesOf(t.db(), target), (deleted ? QList<int>() : QList<int>{1, 2}));
    QCOMPARE(specialitiesOf(t.db(), other), QList<int>{1});
    QCOMPARE(counter(&f), deleted ? u"记录：1/1"_s : u"记录：2/2"_s);
    QCOMPARE(child<QLineEdit>(&f, u"BELName"_s)->text(), deleted ? u"甲"_s : u"乙"_s);
}

void TestStaffLists::failedSaveWritesNothing_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("viaScreen");
    QTest::newRow("new employee") << true << true;
    QTest::newRow("edited employee") << false << true;
    // The operation keeps its own promise when no screen wraps it.
    QTest::newRow("new employee, operation alone") << true << false;
    QTest::newRow("edited employee, operation alone") << false << false;
}

void TestStaffLists::failedSaveWritesNothing()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, adding);
    QFETCH(bool, viaScreen);
    TestDb t(backend);
    const QVariant key = addEmployee(t.db(), {.name = u"甲"_s});
    ScriptedPrompts prompts;
    TformEmployeeList f;
    f.show();

    if (viaScreen) {
        press(&f, adding ? u"btnAdd"_s : u"btnEdit"_s);
        child<QLineEdit>(&f, u"BELName"_s)->setText(u"赵六"_s);
        child<QLineEdit>(&f, u"BELLaborage"_s)->setText(u"4500"_s);
        // The employee row goes in first; rewriting the specialities then fails.
        t.db().exec(u"drop table BEmployeeServiceType"_s);
        press(&f, u"btnSave"_s);

        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Error);
        QVERIFY2(prompts.shown().first().text.contains(u"bemployeeservicetype"_s, Qt::CaseInsensitive),
                 qPrintable(prompts.shown().first().text));
        // The screen stays as it was, ready for another try.
        QVERIFY(editing(&f));
        QCOMPARE(child<QLineEdit>(&f, u"BELName"_s)->text(), u"赵六"_s);
        QCOMPARE(counter(&f), u"记录：1/1"_s);
    } else {
        EmployeeOps::Employee e = EmployeeOps::Employee::fresh(QDate(2024, 3, 5));
        e.name = u"赵六"_s;
        e.laborage = u"4500"_s;
        t.db().exec(u"drop table BEmployeeServiceType"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, EmployeeOps::save(t.db(), adding ? QVariant() : key, e, {1}));
        QVERIFY(!t.db().inTransaction());
    }

    QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList where BELName = ?"_s, {u"赵六"_s}), 0);
    QCOMPARE(count(t.db(), u"select count(*) from BEmployeeList"_s), 2);
    const QSqlRecord r =
        t.db().rows(u"select BELName, BELLaborage from BEmployeeList where BELNO = ?"_s, {key}).first();
    QCOMPARE(r.value(0).toString(), u"甲"_s);
    QCOMPARE(Money::fromVariant(r.value(1)), *Money::parse(u"3000"));
}

// Every text the staff operations store: at its limit stored, one character more refused with nothing
// written.
void TestStaffLists::textLimits_data()
{
    TextLimits::addRows(staffTexts());
}

void TestStaffLists::textLimits()
{
    const TextLimits::Row r = TextLimits::row();
    TestDb t(r.backend);
    fixClock(t.db());
    TextLimits::verify(t.db(), r, staffTexts().at(r.at));
}

// A basic salary and a grade's commission: at the money limit stored, one fen beyond refused.
void TestStaffLists::amountLimits_data()
{
    QTest::addColumn<bool>("salary"); // else a grade's commission
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("stored");
    for (const bool salary : {true, false}) {
        const QString what = salary ? u"salary"_s : u"commission"_s;
        QTest::newRow(qPrintable(what + u" at the bound"_s)) << salary << u"99999999.99"_s << true;
        QTest::newRow(qPrintable(what + u" a fen beyond"_s)) << salary << u"100000000"_s << false;
    }
}

void TestStaffLists::amountLimits()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, salary);
    QFETCH(QString, amount);
    QFETCH(bool, stored);
    TestDb t(backend);
    fixClock(t.db());
    const QString refusal = salary ? saveEmployee(t.db(), &EmployeeOps::Employee::laborage, amount)
                                   : saveGrade(t.db(), &WorkTypeOps::WorkType::rate, amount);
    const QString read = salary ? u"select BELLaborage from BEmployeeList where BELName = '赵六'"_s
                                : u"select BWTRate from BWorkType"_s;
    if (stored) {
        QCOMPARE(refusal, QString());
        QCOMPARE(Money::fromVariant(t.db().scalar(read)), *Money::parse(amount));
    } else {
        // The salary's refusal names the box.
        QCOMPARE(refusal, salary ? u"基本工资"_s + Money::outOfLimit() : Money::outOfLimit());
        QVERIFY(t.db().scalar(read).isNull());
    }
}

QTEST_MAIN(TestStaffLists)
#include "tst_stafflists.moc"
