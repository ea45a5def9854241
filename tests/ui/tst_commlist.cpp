#include "cards/cardops.h"
#include "frontdesk/courseops.h"
#include "inventory/goodsops.h"
#include "staff/employeeops.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/tformcommlist.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PickerMode)

namespace {

// Students, staff, goods, courses, suppliers and timetable slots that the picker modes list. Course types
// and goods types get the keys 1 and 2 of the fresh tables.
void seed(TformDbMain &db)
{
    struct Student
    {
        const char16_t *card, *name, *spelling;
        int use, notDel;
    };
    for (const Student &s :
         {Student{u"1001", u"张三", u"ZS", 1, 1}, Student{u"1002", u"张思远", u"ZSY", 1, 1},
          Student{u"1003", u"赵四", u"ZS", 1, 1}, Student{u"1004", u"王芳", u"WF", 1, 1},
          Student{u"1005", u"张三丰", u"ZSF", 0, 1}, Student{u"1006", u"周深", u"ZS", 1, 0},
          Student{u"1007", u"孙丽", u"SL", 1, 1}, Student{u"1000", u"O'Brien", u"OBRIEN", 1, 1}})
        db.exec(
            u"insert into BMemberList (BMLCardNO, BMLName, BMLSpelling, BMLUse, BMLNotDel) values (?, ?, ?, ?, ?)"_s,
            {QString::fromUtf16(s.card), QString::fromUtf16(s.name), QString::fromUtf16(s.spelling), s.use,
             s.notDel});

    struct Employee
    {
        const char16_t *code, *name, *spelling;
        int stay, office;
    };
    for (const Employee &e :
         {Employee{u"E03", u"陈静", u"CJ", 0, 1}, Employee{u"E01", u"李老师", u"LLS", 1, 0},
          Employee{u"E02", u"刘芳", u"LF", 1, 1}, Employee{u"E04", u"林雪", u"LX", 1, 1}})
        db.exec(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice, BELWTNO) "
                u"values (?, ?, ?, ?, ?, 0)"_s,
                {QString::fromUtf16(e.code), QString::fromUtf16(e.name), QString::fromUtf16(e.spelling),
                 e.stay, e.office});

    db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {u"美术"_s});
    db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {u"舞蹈"_s});
    // E01 is linked to type 1 twice; the reserved staff member and the one who left teach type 1 too.
    for (const auto &[code, type] : {std::pair{u"E01", 1}, std::pair{u"E01", 1}, std::pair{u"E02", 2},
                                     std::pair{u"E03", 1}, std::pair{u"E04", 2}, std::pair{u"0", 1}})
        db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) "
                u"values ((select BELNO from BEmployeeList where BELCode = ?), ?)"_s,
                {QString::fromUtf16(code), type});

    db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"颜料"_s});
    db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"画笔"_s});
    struct Goods
    {
        const char16_t *code, *name, *spelling;
        int type;
        const char16_t *specs, *price, *priceIn;
    };
    for (const Goods &g : {Goods{u"G001", u"水彩颜料", u"SCYL", 1, u"盒", u"35.5", u"20"},
                           Goods{u"G002", u"油画颜料", u"YHYL", 1, u"支", u"12", u"8.25"},
                           Goods{u"G010", u"狼毫笔", u"LHB", 2, u"支", u"18.8", u"10"}})
        db.exec(u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, "
                u"BGLPriceIn) "
                u"values (?, ?, ?, ?, ?, ?, ?)"_s,
                {QString::fromUtf16(g.code), QString::fromUtf16(g.name), QString::fromUtf16(g.spelling),
                 g.type, QString::fromUtf16(g.specs), *Money::parse(QStringView(g.price)),
                 *Money::parse(QStringView(g.priceIn))});

    struct Course
    {
        const char16_t *code, *name, *spelling;
        int type, form;
        const char16_t *teacher;
        int ended;
    };
    for (const Course &c : {Course{u"C01", u"素描基础", u"SMJC", 1, 1, u"E01", 0},
                            Course{u"C02", u"色彩提高", u"SCTG", 1, 1, u"E01", 1},
                            Course{u"C03", u"芭蕾入门", u"BLRM", 2, 0, u"E02", 0},
                            Course{u"C04", u"速写", u"SX", 99, 0, u"E02", 0},
                            Course{u"C05", u"民族舞", u"MZW", 2, 1, u"E02", 0}})
        db.exec(
            u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice, "
            u"BSLEnd) values (?, ?, ?, ?, ?, (select BELNO from BEmployeeList where BELCode = ?), 80, ?)"_s,
            {QString::fromUtf16(c.code), QString::fromUtf16(c.name), QString::fromUtf16(c.spelling), c.type,
             c.form, QString::fromUtf16(c.teacher), c.ended});

    for (const auto &[name, man, spelling] :
         {std::tuple{u"美术用品公司", u"王经理", u"MSYPGS"}, std::tuple{u"文具批发", u"李女士", u"WJPF"},
          std::tuple{u"停用供应商", u"赵", u"TYGYS"}})
        db.exec(u"insert into BProviderList (BPLName, BPLLinkman, BPLSpelling) values (?, ?, ?)"_s,
                {QString::fromUtf16(name), QString::fromUtf16(man), QString::fromUtf16(spelling)});

    struct Slot
    {
        const char16_t *teacher;
        int type, week;
        const char16_t *time, *room;
    };
    for (const Slot &s : {Slot{u"E01", 1, 7, u"14:00:00", u"B2"}, Slot{u"E01", 1, 2, u"09:00:00", u"A101"},
                          Slot{u"E01", 2, 3, u"10:00:00", u"C1"}, Slot{u"E02", 1, 4, u"08:00:00", u"D1"}})
        db.exec(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) "
                u"values ((select BELNO from BEmployeeList where BELCode = ?), ?, ?, ?, ?)"_s,
                {QString::fromUtf16(s.teacher), s.type, s.week, QString::fromUtf16(s.time),
                 QString::fromUtf16(s.room)});
}

// The weekly slots of one teacher for one course type, as the enrolment screen asks for them.
const QString SlotStatement =
    u"select BEmployeeTime.*, BEmployeeList.BELName, case BETWeek when 1 then '星期日' when 2 then '星期一' "
    u"when 3 then '星期二' when 4 then '星期三' when 5 then '星期四' when 6 then '星期五' else '星期六' end "
    u"as STWeek "
    u"from BEmployeeTime, BEmployeeList where BEmployeeTime.BETELNO = BEmployeeList.BELNO and BETSTNO = ? "
    u"and BETELNO = (select BELNO from BEmployeeList where BELCode = ?) order by BETWeek"_s;

const QString SupplierStatement =
    u"select BPLNO, BPLName, BPLLinkman, BPLPhoneCode, BPLSpelling from BProviderList "
    u"where BPLName <> ? order by BPLNO"_s;

QTableView *grid(QWidget *dlg)
{
    return dlg->findChild<QTableView *>(u"dgd"_s);
}
QLineEdit *searchBox(QWidget *dlg)
{
    return dlg->findChild<QLineEdit *>(u"edtPY"_s);
}

QStringList shownRows(QWidget *dlg)
{
    return ScreenKit::rowTexts(grid(dlg));
}

QStringList shownTitles(QWidget *dlg)
{
    return ScreenKit::columnTitles(grid(dlg));
}

void clickRow(QTableView *view, int row, bool twice = false)
{
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Acts on the picker once pick() shows it modally. When none shows, *seen stays false and any picker
// window is closed, so that a failing case ends instead of waiting for ever.
void onPicker(QObject *, std::function<void(TformCommList *)> act, bool *seen)
{
    *seen = false;
    ScreenKit::whenModal<TformCommList>([act, seen](TformCommList *dlg) {
        *seen = true;
        act(dlg);
    });
}

QString keyOf(TformDbMain &db, const QString &sql, const QString &value)
{
    return db.scalar(sql, {value}).toString();
}

} // namespace

class TestCommList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup()
    {
        QVERIFY(!TformCommList::isOpen());
        ScreenKit::noWindowLeft();
    }

    void listing_data();
    void listing();
    void typingNarrowsAndClearing();
    void goodsSearchKinds();
    void confirmWays_data();
    void confirmWays();
    void pickOutcome_data();
    void pickOutcome();
    void pickFromCallersStatement();
    void emptyListConfirms_data();
    void emptyListConfirms();
    void unreadableListOpensNothing();
    void onlyOnePickerAtATime();
};

void TestCommList::listing_data()
{
    QTest::addColumn<PickerMode>("mode");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedCaption");
    QTest::addColumn<QStringList>("expectedTitles");
    QTest::addColumn<QStringList>("expectedRows");

    const QStringList students{u"学生卡号"_s, u"学生姓名"_s, u"拼音"_s};
    const QStringList staff{u"员工工号"_s, u"姓名"_s, u"拼音"_s};
    const QStringList goods{u"编码"_s, u"商品名称"_s, u"单位"_s};
    const QStringList courses{u"代码"_s, u"课程名称"_s, u"类型"_s};
    const QStringList smallCourses{u"教师"_s, u"小班课程名称"_s, u"专业"_s};
    const QStringList suppliers{u"单位名称"_s, u"联系人"_s, u"拼音"_s};
    const QStringList slots{u"星期"_s, u"时间"_s, u"教师"_s};
    const QString e01 = u"E01|李老师|LLS"_s, e02 = u"E02|刘芳|LF"_s, e04 = u"E04|林雪|LX"_s;

    // The built-in modes list what the owning subsystem writes.
    auto row = [&](const char *name, PickerMode mode, const SqlStatement &list, const QString &typed,
                   const QString &caption, const QStringList &titles, const QStringList &rows) {
        QTest::newRow(name) << mode << list.sql << list.params << QString() << typed << caption << titles
                            << rows;
    };
    const SqlStatement studentList = CardOps::pickList();
    const SqlStatement staffList = EmployeeOps::staffPickList();
    const SqlStatement goodsList = GoodsOps::goodsPickList();
    // Reserved student 1, a disabled card and a deleted row are never listed.
    row("students", PickerMode::Students, studentList, {}, u"选择学生"_s, students,
        {u"1000|O'Brien|OBRIEN"_s, u"1001|张三|ZS"_s, u"1002|张思远|ZSY"_s, u"1003|赵四|ZS"_s,
         u"1004|王芳|WF"_s, u"1007|孙丽|SL"_s});
    row("students by zs", PickerMode::Students, studentList, u"zs"_s, u"选择学生"_s, students,
        {u"1001|张三|ZS"_s, u"1002|张思远|ZSY"_s, u"1003|赵四|ZS"_s});
    row("students by s, not the walk-in customer", PickerMode::Students, studentList, u"s"_s, u"选择学生"_s,
        students, {u"1007|孙丽|SL"_s});
    row("student with a quote", PickerMode::Students, studentList, u"ob"_s, u"选择学生"_s, students,
        {u"1000|O'Brien|OBRIEN"_s});
    row("students, nothing matches", PickerMode::Students, studentList, u"q"_s, u"选择学生"_s, students, {});

    row("employees", PickerMode::Employees, staffList, {}, u"员工选择"_s, staff, {e01, e02, e04});
    row("employees by lf", PickerMode::Employees, staffList, u"lf"_s, u"员工选择"_s, staff, {e02});
    row("teachers of type 1, linked twice", PickerMode::Employees, EmployeeOps::staffPickList(u"1"_s), {},
        u"员工选择"_s, staff, {e01, e01});
    row("teachers of type 2", PickerMode::Employees, EmployeeOps::staffPickList(u"2"_s), {}, u"员工选择"_s,
        staff, {e02, e04});
    row("teachers of type 2 by lx", PickerMode::Employees, EmployeeOps::staffPickList(u"2"_s), u"lx"_s,
        u"员工选择"_s, staff, {e04});
    row("service type is bound, not pasted", PickerMode::Employees, EmployeeOps::staffPickList(u"1 or 1=1"_s),
        {}, u"员工选择"_s, staff, {});
    row("office staff", PickerMode::OfficeStaff, EmployeeOps::officeStaffPickList(), {}, u"行政员工选择"_s,
        staff, {e02, e04});
    row("office staff by lx", PickerMode::OfficeStaff, EmployeeOps::officeStaffPickList(), u"lx"_s,
        u"行政员工选择"_s, staff, {e04});

    row("goods", PickerMode::Goods, goodsList, {}, u"商品选择"_s, goods,
        {u"G001|水彩颜料|盒"_s, u"G002|油画颜料|支"_s, u"G010|狼毫笔|支"_s});
    row("goods by initials", PickerMode::Goods, goodsList, u"y"_s, u"商品选择"_s, goods,
        {u"G002|油画颜料|支"_s});
    row("goods for sale, prices", PickerMode::SaleGoods, goodsList, {}, u"销售商品选择"_s,
        {u"编码"_s, u"商品名称"_s, u"零售单价(元)"_s},
        {u"G001|水彩颜料|35.50"_s, u"G002|油画颜料|12.00"_s, u"G010|狼毫笔|18.80"_s});

    // A course whose type is gone is still listed.
    row("courses", PickerMode::Courses, CourseOps::coursePickList(), {}, u"课程选择"_s, courses,
        {u"C01|素描基础|美术"_s, u"C02|色彩提高|美术"_s, u"C03|芭蕾入门|舞蹈"_s, u"C04|速写|"_s,
         u"C05|民族舞|舞蹈"_s});
    row("courses by s", PickerMode::Courses, CourseOps::coursePickList(), u"s"_s, u"课程选择"_s, courses,
        {u"C01|素描基础|美术"_s, u"C02|色彩提高|美术"_s, u"C04|速写|"_s});
    row("running small classes", PickerMode::SmallClassCourses, CourseOps::smallClassPickList(), {},
        u"小班课程选择"_s, smallCourses, {u"李老师|素描基础|美术"_s, u"刘芳|民族舞|舞蹈"_s});
    row("running small classes by m", PickerMode::SmallClassCourses, CourseOps::smallClassPickList(), u"m"_s,
        u"小班课程选择"_s, smallCourses, {u"刘芳|民族舞|舞蹈"_s});

    auto own = [&](const char *name, PickerMode mode, const QString &statement, const QVariantList &params,
                   const QString &caption, const QString &typed, const QString &expectedCaption,
                   const QStringList &titles, const QStringList &rows) {
        QTest::newRow(name) << mode << statement << params << caption << typed << expectedCaption << titles
                            << rows;
    };
    own("suppliers", PickerMode::Suppliers, SupplierStatement, {u"停用供应商"_s}, u"供应商选择"_s, {},
        u"供应商选择"_s, suppliers, {u"美术用品公司|王经理|MSYPGS"_s, u"文具批发|李女士|WJPF"_s});
    own("suppliers by wj", PickerMode::Suppliers, SupplierStatement, {u"停用供应商"_s}, u"供应商选择"_s,
        u"wj"_s, u"供应商选择"_s, suppliers, {u"文具批发|李女士|WJPF"_s});
    own("slots ignore typing", PickerMode::SmallClassSlots, SlotStatement, {1, u"E01"_s}, {}, u"zz"_s,
        u"小型班级选择"_s, slots, {u"星期一|09:00:00|李老师"_s, u"星期六|14:00:00|李老师"_s});
    own("caller's own list, all columns", PickerMode::Own,
        u"select BGTNO, BGTName from BGoodsType where BGTNO > ? order by BGTNO"_s, {0}, u"商品类型选择"_s,
        u"zz"_s, u"商品类型选择"_s, {u"BGTNO"_s, u"BGTName"_s}, {u"1|颜料"_s, u"2|画笔"_s});
}

void TestCommList::listing()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(PickerMode, mode);
    QFETCH(QString, statement);
    QFETCH(QVariantList, params);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, expectedCaption);
    QFETCH(QStringList, expectedTitles);
    QFETCH(QStringList, expectedRows);

    TestDb t(backend);
    seed(t.db());
    TformCommList dlg(nullptr, &t.db());
    dlg.setRequest({mode, {statement, params}, caption});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClicks(searchBox(&dlg), typed);

    QCOMPARE(searchBox(&dlg)->text(), typed.toUpper());
    QCOMPARE(dlg.windowTitle(), expectedCaption);
    // PostgreSQL gives the caller's own columns in lower case.
    QCOMPARE(shownTitles(&dlg).join(u',').toLower(), expectedTitles.join(u',').toLower());
    QCOMPARE(shownRows(&dlg), expectedRows);
}

void TestCommList::typingNarrowsAndClearing()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    TformCommList dlg(nullptr, &t.db());
    dlg.setRequest({.mode = PickerMode::Students, .list = CardOps::pickList()});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QLineEdit *edt = searchBox(&dlg);
    QCOMPARE(shownRows(&dlg).size(), 6);

    QTest::keyClicks(edt, u"z"_s);
    QCOMPARE(shownRows(&dlg).size(), 3);
    QTest::keyClicks(edt, u"s"_s);
    QCOMPARE(shownRows(&dlg).size(), 3);
    // The current row follows the list: the first one that matches.
    QCOMPARE(dlg.currentRecord().value(u"BMLCardNO"_s).toString(), u"1001"_s);
    QTest::keyClicks(edt, u"y"_s);
    QCOMPARE(shownRows(&dlg), QStringList{u"1002|张思远|ZSY"_s});
    QCOMPARE(dlg.currentRecord().value(u"BMLName"_s).toString(), u"张思远"_s);

    QTest::keyClick(edt, Qt::Key_Backspace);
    QCOMPARE(shownRows(&dlg).size(), 3);
    QTest::keyClick(edt, Qt::Key_Backspace);
    QTest::keyClick(edt, Qt::Key_Backspace);
    QCOMPARE(edt->text(), QString());
    QCOMPARE(shownRows(&dlg).size(), 6);
    QCOMPARE(dlg.currentRecord().value(u"BMLCardNO"_s).toString(), u"1000"_s);
}

void TestCommList::goodsSearchKinds()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());
    TformCommList dlg(nullptr, &t.db());
    dlg.setRequest({.mode = PickerMode::Goods, .list = GoodsOps::goodsPickList()});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *kinds = dlg.findChild<QComboBox *>(u"cbbSearchType"_s);
    auto *types = dlg.findChild<QComboBox *>(u"cbbType"_s);
    QLineEdit *edt = searchBox(&dlg);
    const QStringList all{u"G001|水彩颜料|盒"_s, u"G002|油画颜料|支"_s, u"G010|狼毫笔|支"_s};

    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(0), u"首字拼音"_s);
    QCOMPARE(kinds->itemText(1), u"商品类型"_s);
    QCOMPARE(kinds->itemText(2), u"商品编码"_s);
    QCOMPARE(kinds->currentIndex(), 0);
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), u"颜料"_s);
    QCOMPARE(types->itemData(0).toInt(), 1);
    QCOMPARE(types->itemText(1), u"画笔"_s);
    QCOMPARE(types->itemData(1).toInt(), 2);
    QVERIFY(edt->isVisible());
    QVERIFY(!types->isVisible());

    QTest::keyClicks(edt, u"y"_s);
    QCOMPARE(shownRows(&dlg), QStringList{u"G002|油画颜料|支"_s});

    kinds->setCurrentIndex(1);
    QVERIFY(!edt->isVisible());
    QVERIFY(types->isVisible());
    QCOMPARE(types->currentIndex(), -1);
    QCOMPARE(shownRows(&dlg), all);
    types->setCurrentIndex(1);
    QCOMPARE(shownRows(&dlg), QStringList{u"G010|狼毫笔|支"_s});
    types->setCurrentIndex(0);
    QCOMPARE(shownRows(&dlg), (QStringList{u"G001|水彩颜料|盒"_s, u"G002|油画颜料|支"_s}));

    kinds->setCurrentIndex(0);
    QVERIFY(edt->isVisible());
    QVERIFY(!types->isVisible());
    QCOMPARE(edt->text(), QString());
    QTRY_VERIFY(edt->hasFocus());
    QCOMPARE(shownRows(&dlg), all);

    // By code: the typed text is a prefix of BGLCode.
    kinds->setCurrentIndex(2);
    QTest::keyClicks(edt, u"g00"_s);
    QCOMPARE(shownRows(&dlg), (QStringList{u"G001|水彩颜料|盒"_s, u"G002|油画颜料|支"_s}));
    QTest::keyClicks(edt, u"2"_s);
    QCOMPARE(shownRows(&dlg), QStringList{u"G002|油画颜料|支"_s});
    const QSqlRecord chosen = dlg.currentRecord();
    QCOMPARE(chosen.value(u"BGLNO"_s).toString(),
             keyOf(t.db(), u"select BGLNO from BGoodsList where BGLCode = ?"_s, u"G002"_s));
    QCOMPARE(Money::fromVariant(chosen.value(u"BGLPriceIn"_s)), *Money::parse(u"8.25"));
    QCOMPARE(chosen.value(u"BGLSpecs"_s).toString(), u"支"_s);

    // Outside the goods modes initials are the only search kind.
    TformCommList students(nullptr, &t.db());
    students.setRequest({.mode = PickerMode::Students, .list = CardOps::pickList()});
    QCOMPARE(students.findChild<QComboBox *>(u"cbbSearchType"_s)->count(), 1);
    QCOMPARE(students.findChild<QComboBox *>(u"cbbSearchType"_s)->itemText(0), u"首字拼音"_s);
}

void TestCommList::confirmWays_data()
{
    QTest::addColumn<QString>("way");
    for (const char *way : {"button", "enter in search box", "enter in grid", "double-click", "context menu"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void TestCommList::confirmWays()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, way);
    TestDb t(backend);
    seed(t.db());
    TformCommList dlg(nullptr, &t.db());
    dlg.setRequest({.mode = PickerMode::Students, .list = CardOps::pickList()});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableView *view = grid(&dlg);
    auto *btnSelect = dlg.findChild<QPushButton *>(u"btnSelect"_s);
    QCOMPARE(btnSelect->text(), u"选择(&Q)"_s);
    QVERIFY(btnSelect->isDefault());
    QCOMPARE(dlg.findChild<QPushButton *>(u"btnBack"_s)->text(), u"返回(&X)"_s);
    QCOMPARE(view->toolTip(), u"鼠标右键进行选择"_s);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    if (way == u"enter in search box"_s) {
        QTest::keyClicks(searchBox(&dlg), u"zsy"_s);
        QTest::keyClick(searchBox(&dlg), Qt::Key_Return);
    } else {
        // The third row, 1002.
        clickRow(view, 2);
        QVERIFY(view->selectionModel()->isRowSelected(2, {}));
        if (way == u"button"_s) {
            QTest::mouseClick(btnSelect, Qt::LeftButton);
        } else if (way == u"enter in grid"_s) {
            QTest::keyClick(view, Qt::Key_Return);
        } else if (way == u"double-click"_s) {
            clickRow(view, 2, true);
        } else {
            QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
            QCOMPARE(view->actions().size(), 1);
            QCOMPARE(view->actions().first()->text(), u"选择(&Q)"_s);
            view->actions().first()->trigger();
        }
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.currentRecord().value(u"BMLCardNO"_s).toString(), u"1002"_s);
    QCOMPARE(dlg.currentRecord().value(u"BMLNO"_s).toString(),
             keyOf(t.db(), u"select BMLNO from BMemberList where BMLCardNO = ?"_s, u"1002"_s));
}

void TestCommList::pickOutcome_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("select button") << u"btnSelect"_s << true;
    QTest::newRow("enter") << u"enter"_s << true;
    QTest::newRow("back button") << u"btnBack"_s << false;
    QTest::newRow("escape") << u"escape"_s << false;
}

void TestCommList::pickOutcome()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, way);
    QFETCH(bool, chosen);
    TestDb t(backend);
    seed(t.db());
    QCOMPARE(TformDbMain::instance(), &t.db());

    bool seen = false;
    QStringList rowsSeen;
    onPicker(
        this,
        [&](TformCommList *dlg) {
            QTest::keyClicks(searchBox(dlg), u"ob"_s);
            rowsSeen = shownRows(dlg);
            if (way == u"enter"_s)
                QTest::keyClick(searchBox(dlg), Qt::Key_Return);
            else if (way == u"escape"_s)
                QTest::keyClick(searchBox(dlg), Qt::Key_Escape);
            else
                dlg->findChild<QPushButton *>(way)->click();
        },
        &seen);
    const std::optional<QSqlRecord> rec =
        TformCommList::pick(nullptr, {.mode = PickerMode::Students, .list = CardOps::pickList()});
    QVERIFY(seen);
    QCOMPARE(rowsSeen, QStringList{u"1000|O'Brien|OBRIEN"_s});
    QCOMPARE(rec.has_value(), chosen);
    QVERIFY(!TformCommList::isOpen());
    if (!chosen)
        return;
    // Names as typed, fields by name in any case.
    QCOMPARE(rec->value(u"BMLName"_s).toString(), u"O'Brien"_s);
    QCOMPARE(rec->value(u"bmlname"_s).toString(), u"O'Brien"_s);
    QCOMPARE(rec->value(u"BMLNO"_s).toString(),
             keyOf(t.db(), u"select BMLNO from BMemberList where BMLName = ?"_s, u"O'Brien"_s));
    QCOMPARE(rec->value(u"BMLCARDNO"_s).toString(), u"1000"_s);
}

void TestCommList::pickFromCallersStatement()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());

    // Suppliers: the caller's statement, its value and caption; the fixed widths of the first columns.
    bool seen = false;
    QString title;
    int nameWidth = 0, manWidth = 0;
    onPicker(
        this,
        [&](TformCommList *dlg) {
            title = dlg->windowTitle();
            nameWidth = grid(dlg)->horizontalHeader()->sectionSize(0);
            manWidth = grid(dlg)->horizontalHeader()->sectionSize(1);
            QTest::keyClicks(searchBox(dlg), u"wj"_s);
            QTest::keyClick(searchBox(dlg), Qt::Key_Return);
        },
        &seen);
    std::optional<QSqlRecord> rec =
        TformCommList::pick(nullptr, {.mode = PickerMode::Suppliers,
                                      .list = {SupplierStatement, {u"停用供应商"_s}},
                                      .caption = u"供应商选择"_s});
    QVERIFY(seen);
    QCOMPARE(title, u"供应商选择"_s);
    QCOMPARE(nameWidth, 130);
    QCOMPARE(manWidth, 80);
    QVERIFY(rec);
    QCOMPARE(rec->value(u"BPLName"_s).toString(), u"文具批发"_s);
    QCOMPARE(rec->value(u"BPLNO"_s).toString(),
             keyOf(t.db(), u"select BPLNO from BProviderList where BPLName = ?"_s, u"文具批发"_s));

    // Slots: typing changes nothing; the chosen slot carries its timetable columns.
    onPicker(
        this,
        [&](TformCommList *dlg) {
            QTest::keyClicks(searchBox(dlg), u"zz"_s);
            clickRow(grid(dlg), 1);
            dlg->findChild<QPushButton *>(u"btnSelect"_s)->click();
        },
        &seen);
    rec = TformCommList::pick(nullptr,
                              {.mode = PickerMode::SmallClassSlots, .list = {SlotStatement, {1, u"E01"_s}}});
    QVERIFY(seen);
    QVERIFY(rec);
    QCOMPARE(rec->value(u"BETWeek"_s).toInt(), 7);
    QCOMPARE(rec->value(u"STWeek"_s).toString(), u"星期六"_s);
    QCOMPARE(rec->value(u"BETTime"_s).toString(), u"14:00:00"_s);
    QCOMPARE(rec->value(u"BETRoom"_s).toString(), u"B2"_s);
    QCOMPARE(rec->value(u"BELName"_s).toString(), u"李老师"_s);
}

void TestCommList::emptyListConfirms_data()
{
    QTest::addColumn<PickerMode>("mode");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("key");
    for (const auto &[name, mode, list, key] :
         {std::tuple{"students", PickerMode::Students, CardOps::pickList(), u"BMLNO"_s},
          std::tuple{"teachers of a type", PickerMode::Employees, EmployeeOps::staffPickList(u"1"_s),
                     u"BELNO"_s},
          std::tuple{"goods", PickerMode::Goods, GoodsOps::goodsPickList(), u"BGLNO"_s}})
        QTest::newRow(name) << mode << list.sql << list.params << key;
}

void TestCommList::emptyListConfirms()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(PickerMode, mode);
    QFETCH(QString, statement);
    QFETCH(QVariantList, params);
    QFETCH(QString, key);
    TestDb t(backend); // only the reserved rows

    bool seen = false;
    int rows = -1;
    onPicker(
        this,
        [&](TformCommList *dlg) {
            rows = grid(dlg)->model()->rowCount();
            QTest::keyClick(searchBox(dlg), Qt::Key_Return);
        },
        &seen);
    const std::optional<QSqlRecord> rec =
        TformCommList::pick(nullptr, {.mode = mode, .list = {statement, params}});
    QVERIFY(seen);
    QCOMPARE(rows, 0);
    QVERIFY(rec);
    QVERIFY(rec->indexOf(key) >= 0);
    QVERIFY(rec->value(key).isNull());
    QCOMPARE(rec->value(key).toInt(), 0);
    QVERIFY(rec->value(key).toString().isEmpty());
}

void TestCommList::unreadableListOpensNothing()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    ScriptedPrompts prompts;
    bool seen = false;
    QObject context;
    onPicker(
        &context, [](TformCommList *dlg) { dlg->reject(); }, &seen);
    const auto rec = TformCommList::pick(nullptr, {.mode = PickerMode::Suppliers,
                                                   .list = {u"select NoSuchColumn from BProviderList"_s, {}},
                                                   .caption = u"供应商选择"_s});
    QVERIFY(!rec);
    QCOMPARE(prompts.shown().size(), 1);
    QVERIFY(prompts.shown().first().icon == Prompt::Icon::Error);
    QCOMPARE(prompts.shown().first().caption, u"系统提示"_s);
    QVERIFY(!prompts.shown().first().text.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(!seen);
}

void TestCommList::onlyOnePickerAtATime()
{
    QFETCH_GLOBAL(QString, backend);
    TestDb t(backend);
    seed(t.db());

    // A request from inside an open picker is ignored.
    bool seen = false, innerReturned = false, innerRefused = false, secondShown = false;
    onPicker(
        this,
        [&](TformCommList *first) {
            QPointer<TformCommList> guard(first);
            // Were a second picker to run, close it rather than wait for ever.
            QTimer::singleShot(0, first, [&secondShown, guard] {
                QWidget *w = QApplication::activeModalWidget();
                if (w && w != guard) {
                    secondShown = true;
                    static_cast<QDialog *>(w)->reject();
                }
            });
            innerRefused = !TformCommList::pick(
                                first, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()})
                                .has_value();
            innerReturned = true;
            first->reject();
        },
        &seen);
    QVERIFY(!TformCommList::pick(nullptr, {.mode = PickerMode::Students, .list = CardOps::pickList()}));
    QVERIFY(seen);
    QVERIFY(innerReturned);
    QVERIFY(innerRefused);
    QVERIFY(!secondShown);
    QVERIFY(!TformCommList::isOpen());

    // So is one while a picker window exists.
    {
        auto *open = new TformCommList(nullptr, &t.db());
        open->setRequest({.mode = PickerMode::Goods, .list = GoodsOps::goodsPickList()});
        open->show();
        QVERIFY(QTest::qWaitForWindowExposed(open));
        QVERIFY(TformCommList::isOpen());
        onPicker(
            open, [](TformCommList *dlg) { dlg->reject(); }, &seen);
        QVERIFY(!TformCommList::pick(nullptr, {.mode = PickerMode::Students, .list = CardOps::pickList()}));
        delete open;
        QCoreApplication::processEvents();
        QVERIFY(!seen);
    }

    // Once the others are gone a picker opens again.
    QVERIFY(!TformCommList::isOpen());
    onPicker(
        this, [](TformCommList *dlg) { dlg->findChild<QPushButton *>(u"btnSelect"_s)->click(); }, &seen);
    const auto rec =
        TformCommList::pick(nullptr, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList()});
    QVERIFY(seen);
    QVERIFY(rec);
    QCOMPARE(rec->value(u"BELCode"_s).toString(), u"E01"_s);
}

QTEST_MAIN(TestCommList)
#include "tst_commlist.moc"
