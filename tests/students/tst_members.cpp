#include "app/tformmain.h"
#include "frontdesk/salesstatscreens.h"
#include "students/accountscreens.h"
#include "students/cardfundops.h"
#include "students/cardserviceops.h"
#include "students/memberops.h"
#include "students/studentfields.h"
#include "students/studentscreens.h"
#include "students/tformmebczlog.h"
#include "students/tformmemberedit.h"
#include "students/tformmemberlist.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/students/cardfixture.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/named.h"

#include "ui/screenregistry.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace CardFixture;
using namespace MemberOps;

namespace {

// The register of the list tests, beside the walk-in row 1 and 王小明 (C100, enabled):
//   C101 王小红 disabled by hand, C102 李四 reported lost, C103 王五 removed, C104 Wang_% enabled.
struct Register
{
    Seeded seeded;
    qint64 lost = 0;
};

Register fill(TformDbMain &db)
{
    Register r;
    r.seeded = seed(db);
    addStudent(db, u"C101"_s, u"王小红"_s, u"10"_s, u"1"_s, u"1"_s, 0);
    r.lost = addStudent(db, u"C102"_s, u"李四"_s, u"20"_s);
    addStudent(db, u"C103"_s, u"王五"_s, u"30"_s, u"1"_s, u"1"_s, 1, 0);
    addStudent(db, u"C104"_s, u"Wang_%"_s, u"0"_s);
    if (!CardServiceOps::setLost(db, r.lost, true).done)
        qFatal("no loss");
    return r;
}

QStringList cards(TformDbMain &db, const SqlStatement &st)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(st.sql, st.params))
        out << r.value(u"BMLCardNO"_s).toString();
    return out;
}

QVariant stored(TformDbMain &db, const QString &column, qint64 student)
{
    requireIdentifier(column);
    return db.scalar(u"select "_s + column + u" from BMemberList where BMLNO = ?"_s, {student});
}

Edit editOf(TformDbMain &db, qint64 student)
{
    const std::optional<Details> d = read(db, student);
    if (!d)
        qFatal("no student");
    return {student, d->student, std::nullopt, false};
}

void allRights()
{
    CurOperator.Rights.fill(u"1111111111"_s);
}

} // namespace

class TestMembers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void init() { allRights(); }
    void cleanup() { noWindowLeft(); }

    void filters_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("listed");
        auto row = [](const char *name, const QString &card, const QString &part, State state,
                      const QStringList &listed) {
            QTest::newRow(name) << card << part << int(state) << listed;
        };
        row("all: never the walk-in row nor a removed one", {}, {}, State::All,
            {u"C100"_s, u"C101"_s, u"C102"_s, u"C104"_s});
        row("card matches exactly", u"C100"_s, {}, State::All, {u"C100"_s});
        row("part of a card matches nothing", u"C10"_s, {}, State::All, {});
        row("part of a name", {}, u"小"_s, State::All, {u"C100"_s, u"C101"_s});
        row("name whatever its case", {}, u"wANG"_s, State::All, {u"C104"_s});
        row("wildcards taken as typed", {}, u"_%"_s, State::All, {u"C104"_s});
        row("a lone % finds only a name holding one", {}, u"%"_s, State::All, {u"C104"_s});
        row("enabled", {}, {}, State::Enabled, {u"C100"_s, u"C104"_s});
        row("disabled: by hand and lost", {}, {}, State::Disabled, {u"C101"_s, u"C102"_s});
        row("name and state", {}, u"王"_s, State::Disabled, {u"C101"_s});
        row("the walk-in row by its card", u"散客"_s, {}, State::All, {});
    }
    void filters()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(int, state);
        QFETCH(QStringList, listed);
        TestDb t(backend);
        fill(t.db());
        t.db().exec(u"update BMemberList set BMLCardNO = '散客' where BMLNO = 1"_s);
        QCOMPARE(cards(t.db(), list(card, name, State(state))), listed);
    }

    // A student whose grade is gone drops out, as the list joins the grades.
    void studentWithoutGradeDropsOut()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Register r = fill(t.db());
        t.db().exec(u"update BMemberList set BMLCTNO = 999 where BMLNO = ?"_s, {r.lost});
        QCOMPARE(cards(t.db(), list({}, {}, State::Disabled)), QStringList{u"C101"_s});
    }

    // What the details save writes and what it leaves.
    void detailsSave_data()
    {
        QTest::addColumn<QString>("what");
        for (const QString &w :
             {u"texts and grade"_s, u"lost meanwhile stays disabled"_s, u"state changed by the operator"_s,
              u"photo kept"_s, u"photo chosen"_s, u"birthday unticked keeps it"_s, u"birthday set"_s})
            QTest::newRow(qPrintable(w)) << w;
    }
    void detailsSave()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        TestDb t(backend);
        TformDbMain &db = t.db();
        const Seeded s = seed(db);
        const QByteArray photo("\xFF\xD8stored");
        db.exec(u"update BMemberList set BMPhoto = ?, BMLBirthday = ? where BMLNO = ?"_s,
                {photo, QDate(2015, 6, 1), s.student});
        Edit e = editOf(db, s.student);
        QCOMPARE(e.student.birthday, std::optional<QDate>(QDate(2015, 6, 1)));
        QCOMPARE(e.student.photo, photo);
        // As a screen hands it back: the photo shown, re-read in whatever form.
        e.student.photo = QByteArray("\xFF\xD8re-encoded");
        if (what == u"texts and grade"_s) {
            e.student.name = u" O'Brien '; drop table x; -- "_s;
            e.student.fatherName = u"王大"_s;
            e.student.grade = s.fullGrade;
        } else if (what == u"lost meanwhile stays disabled"_s) {
            std::unique_ptr<TformDbMain> other = t.connectAgain();
            QVERIFY(CardServiceOps::setLost(*other, s.student, true).done);
        } else if (what == u"state changed by the operator"_s) {
            e.use = false;
        } else if (what == u"photo chosen"_s) {
            e.newPhoto = true;
        } else if (what == u"birthday unticked keeps it"_s) {
            e.student.birthday.reset();
        } else if (what == u"birthday set"_s) {
            e.student.birthday = QDate(2016, 2, 29);
        }
        const Outcome out = save(db, e);
        QVERIFY2(out.done, qPrintable(out.refusal));
        QCOMPARE(stored(db, u"BMLName"_s, s.student).toString(),
                 what == u"texts and grade"_s ? u"O'Brien '; drop table x; --"_s : u"王小明"_s);
        QCOMPARE(stored(db, u"BMFQXM"_s, s.student).toString(),
                 what == u"texts and grade"_s ? u"王大"_s : u""_s);
        QCOMPARE(stored(db, u"BMLCTNO"_s, s.student).toLongLong(),
                 what == u"texts and grade"_s ? s.fullGrade : 1);
        const bool disabled =
            what == u"lost meanwhile stays disabled"_s || what == u"state changed by the operator"_s;
        QCOMPARE(stored(db, u"BMLUse"_s, s.student).toInt(), disabled ? 0 : 1);
        QCOMPARE(stored(db, u"BMPhoto"_s, s.student).toByteArray(),
                 what == u"photo chosen"_s ? QByteArray("\xFF\xD8re-encoded") : photo);
        QCOMPARE(readDate(stored(db, u"BMLBirthday"_s, s.student)),
                 what == u"birthday set"_s ? QDate(2016, 2, 29) : QDate(2015, 6, 1));
        // Never written here.
        QCOMPARE(stored(db, u"BMLCardNO"_s, s.student).toString(), u"C100"_s);
        QCOMPARE(money(stored(db, u"BMLCash"_s, s.student)).toString(), u"120.5"_s);
    }

    void detailsRefusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no name") << u"no name"_s << RegistrationOps::TextIncomplete;
        QTest::newRow("no grade") << u"no grade"_s << RegistrationOps::TextIncomplete;
        QTest::newRow("removed meanwhile") << u"removed meanwhile"_s << TextChanged;
        QTest::newRow("walk-in row") << u"walk-in row"_s << TextChanged;
        QTest::newRow("name too long") << u"name too long"_s << u"学生姓名太长，最多 50 个字"_s;
    }
    // Refused saves write nothing.
    void detailsRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, what);
        QFETCH(QString, refusal);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        Edit e = editOf(t.db(), s.student);
        e.student.memo = u"新备注"_s;
        if (what == u"no name"_s)
            e.student.name = u"  "_s;
        else if (what == u"no grade"_s)
            e.student.grade = 0;
        else if (what == u"removed meanwhile"_s)
            t.db().exec(u"update BMemberList set BMLNotDel = 0 where BMLNO = ?"_s, {s.student});
        else if (what == u"walk-in row"_s)
            e.no = 1;
        else if (what == u"name too long"_s)
            e.student.name = QString(51, u'名');
        const Outcome out = save(t.db(), e);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, refusal);
        QCOMPARE(t.db().scalar(u"select count(*) from BMemberList where BMLMemo = '新备注'"_s).toInt(), 0);
    }

    // Enabling and disabling from what the list showed; a state changed meanwhile is refused.
    void switchesUse()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        QVERIFY(switchUse(t.db(), s.student, true).done);
        QCOMPARE(stored(t.db(), u"BMLUse"_s, s.student).toInt(), 0);
        const Outcome again = switchUse(t.db(), s.student, true);
        QVERIFY(!again.done);
        QCOMPARE(again.refusal, TextChanged);
        QCOMPARE(stored(t.db(), u"BMLUse"_s, s.student).toInt(), 0);
        QVERIFY(switchUse(t.db(), s.student, false).done);
        QCOMPARE(stored(t.db(), u"BMLUse"_s, s.student).toInt(), 1);
    }

    // The list screen: its columns and footers, the state button following the current row and its
    // caption after the switch, the refusal without the right.
    void listScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Register r = fill(t.db());
        ScriptedPrompts prompts;
        TformMemberList screen;
        screen.show();
        QVERIFY(!child<QDateEdit>(screen, u"dtBegin"_s)->isVisible());
        auto *grid = child<QTableView>(screen, u"dbgTmpA"_s);
        QCOMPARE(columnTitles(grid),
                 (QStringList{u"卡号"_s, u"姓名"_s, u"卡类型"_s, u"性别"_s, u"卡内余额"_s, u"启用"_s,
                              u"生日"_s, u"登记时间"_s, u"末次消费时间"_s, u"联系地址"_s, u"联系电话"_s,
                              u"证件号"_s, u"消费次数"_s, u"备注"_s}));
        auto *footer = screen.findChild<FooterGrid *>();
        QCOMPARE(footer->text(0), u"合计："_s);
        QCOMPARE(footer->text(1), u"4人"_s);
        QCOMPARE(footer->text(4), u"150.50"_s);

        retype(&screen, u"edtName"_s, u"小"_s);
        press(&screen, u"btnSearch"_s);
        QCOMPARE(footer->text(1), u"2人"_s);
        QCOMPARE(footer->text(4), u"130.50"_s); // only the students shown
        auto *use = child<QPushButton>(screen, u"btnUse"_s);
        QVERIFY(chooseRow(grid, u"C101"_s));
        QCOMPARE(use->text(), u"启   用"_s);
        QVERIFY(chooseRow(grid, u"C100"_s));
        QCOMPARE(use->text(), u"停   用"_s);
        use->click();
        QCOMPARE(prompts.texts(), QStringList{TextSwitched});
        QCOMPARE(grid->currentIndex().data().toString(), u"C100"_s);
        QCOMPARE(use->text(), u"启   用"_s);

        // The refresh runs the last search, not the boxes as they stand.
        retype(&screen, u"edtName"_s, u"李"_s);
        press(&screen, u"Button1"_s);
        QCOMPARE(rowTexts(grid).size(), 2);

        CurOperator.Rights[3][5] = u'0';
        prompts.clear();
        use->click();
        QCOMPARE(prompts.texts(), QStringList{u"对不起，您没有此权限。  "_s});
        QCOMPARE(stored(t.db(), u"BMLUse"_s, r.seeded.student).toInt(), 0);

        // Nothing found: nothing to open or switch.
        retype(&screen, u"edtCode"_s, u"C999"_s);
        press(&screen, u"btnSearch"_s);
        QCOMPARE(footer->text(1), u"0人"_s);
        for (const QString &b : {u"btnEdit"_s, u"Button2"_s, u"Button3"_s, u"btnUse"_s})
            QVERIFY(!child<QPushButton>(screen, b)->isEnabled());
        screen.close();
    }

    // A recharge made in another window of the program shows in an open list at once, the current row
    // kept.
    void listFollowsRecharge()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Register r = fill(t.db());
        ScriptedPrompts prompts;
        TformMemberList screen;
        screen.show();
        auto *grid = child<QTableView>(screen, u"dbgTmpA"_s);
        auto *footer = screen.findChild<FooterGrid *>();
        QCOMPARE(footer->text(4), u"150.50"_s);
        QVERIFY(chooseRow(grid, u"C104"_s));
        const CardFundOps::Moved moved = CardFundOps::apply(t.db(), {CardFundOps::Direction::Recharge,
                                                                     r.seeded.student,
                                                                     u"C100"_s,
                                                                     u"10"_s,
                                                                     u"现金"_s,
                                                                     {},
                                                                     u"张会计"_s});
        QVERIFY2(moved.done, qPrintable(moved.refusal));
        QCOMPARE(footer->text(4), u"160.50"_s);
        const int row = [&] {
            for (int i = 0; i < grid->model()->rowCount(); ++i)
                if (grid->model()->index(i, 0).data().toString() == u"C100"_s)
                    return i;
            return -1;
        }();
        QVERIFY(row >= 0);
        QCOMPARE(grid->model()->index(row, 4).data().toString(), u"130.50"_s);
        QCOMPARE(grid->currentIndex().data().toString(), u"C104"_s);
        QVERIFY(prompts.texts().isEmpty());
        screen.close();
    }

    // The details open from the list on the current row; saving there shows in the list afterwards.
    void detailsFromList()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        fill(t.db());
        ScriptedPrompts prompts;
        TformMemberList screen;
        screen.show();
        auto *grid = child<QTableView>(screen, u"dbgTmpA"_s);
        QVERIFY(chooseRow(grid, u"C101"_s));
        whenModal<TformMemberEdit>([](TformMemberEdit *edit) {
            QCOMPARE(child<QLineEdit>(edit, u"BMLCardNO"_s)->text(), u"C101"_s);
            QVERIFY(!child<QCheckBox>(edit, u"BMLUse"_s)->isChecked());
            QCOMPARE(child<QLineEdit>(edit, u"BCTServiceRate"_s)->text(), u"90"_s);
            retype(edit, u"BMLMemo"_s, u"改过"_s);
            press(edit, u"btnSave"_s);
            press(edit, u"btnBack"_s);
        });
        press(&screen, u"btnEdit"_s);
        QCOMPARE(prompts.texts(), QStringList{TextSaved});
        QCOMPARE(grid->currentIndex().data().toString(), u"C101"_s);
        QVERIFY(rowTexts(grid).join(u'\n').contains(u"改过"_s));
        screen.close();
    }

    // From the menu's list: the purchases query and the card journal open on the current row's card,
    // the journal listing that card's movements, and nothing is printed on the way.
    void opensJournalAndPurchases()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        fill(t.db());
        t.db().exec(
            u"insert into CMemberFund (CMFMLNO, CMFCash, CMFSort, CMFType, CMFDate, CMFOPName)"
            u" select BMLNO, 20, 0, '现金', ?, 'x' from BMemberList where BMLCardNO in ('C101', 'C102')"_s,
            {t.db().today()});
        registerStudentScreens();
        registerAccountScreens();
        registerSalesStatScreens();
        QTest::failOnWarning(QRegularExpression(u"No such (method|slot|signal)"_s));
        CurOperator.Name = u"admin"_s;
        ScriptedPrompts prompts;
        TFormMain main;
        main.setDbMain(&t.db());
        main.show();
        captioned(&main, u"学员信息"_s)->trigger();
        QWidget *list = main.singleScreen(u"TformMemberList"_s);
        QVERIFY(qobject_cast<TformMemberList *>(list));
        QVERIFY(chooseRow(child<QTableView>(list, u"dbgTmpA"_s), u"C102"_s));

        QString journalCard;
        QStringList journalRows;
        whenModal<TformMebCZLog>([&](TformMebCZLog *journal) {
            journalCard = child<QLineEdit>(journal, u"edtCardNo"_s)->text();
            journalRows = rowTexts(child<QTableView>(journal, u"DBGrid1"_s));
            journal->reject();
        });
        press(list, u"Button2"_s);
        QCOMPARE(journalCard, u"C102"_s);
        QCOMPARE(journalRows.size(), 1);
        QVERIFY2(journalRows.first().contains(u"C102"_s), qPrintable(journalRows.first()));

        press(list, u"Button3"_s);
        QWidget *purchases = main.singleScreen(u"TformCashSearch"_s);
        QVERIFY(purchases);
        QCOMPARE(child<QLineEdit>(purchases, u"edtCardNo"_s)->text(), u"C102"_s);
        QCOMPARE(prompts.texts(), QStringList());
        main.mdiArea()->closeAllSubWindows();
    }

    // The details screen shows the stored student; without the right to edit it has no "确定".
    void detailsScreen()
    {
        ONLY_ON_BACKEND("sqlite");
        QFETCH(bool, mayEdit);
        TestDb t(u"sqlite"_s);
        const Seeded s = seed(t.db());
        t.db().exec(u"update BMemberList set BMLSex = '女', BMLBirthday = ?, BMLCTNO = ? where BMLNO = ?"_s,
                    {QDate(2015, 6, 1), s.grade, s.student});
        if (!mayEdit)
            CurOperator.Rights[3][5] = u'0';
        ScriptedPrompts prompts;
        TformMemberEdit edit(s.student, nullptr, &t.db());
        edit.show();
        QCOMPARE(edit.windowTitle(), u"修改学员信息"_s);
        QCOMPARE(child<QPushButton>(edit, u"btnSave"_s)->isVisible(), mayEdit);
        QCOMPARE(child<QLineEdit>(edit, u"BMLName"_s)->text(), u"王小明"_s);
        QCOMPARE(child<QLineEdit>(edit, u"BMLSpelling"_s)->text(), u"X"_s);
        QCOMPARE(child<QComboBox>(edit, u"BMLSex"_s)->currentText(), u"女"_s);
        QVERIFY(child<QCheckBox>(edit, u"chkBirthday"_s)->isChecked());
        QCOMPARE(child<QDateEdit>(edit, u"BMLBirthday"_s)->date(), QDate(2015, 6, 1));
        QCOMPARE(child<QComboBox>(edit, u"BMLCTNO"_s)->currentText(), u"普通"_s);
        QCOMPARE(child<QLineEdit>(edit, u"BCTGoodsRate"_s)->text(), u"95"_s);
        QCOMPARE(child<QLineEdit>(edit, u"BMLCash"_s)->text(), u"120.50"_s);
        QVERIFY(child<QLineEdit>(edit, u"BMLCardNO"_s)->isReadOnly());
        QVERIFY(prompts.texts().isEmpty());
        edit.close();
    }
    void detailsScreen_data()
    {
        QTest::addColumn<bool>("mayEdit");
        QTest::newRow("with the right") << true;
        QTest::newRow("without it") << false;
    }

    // A file chosen in the details replaces the stored photo; saving without one keeps the bytes.
    void detailsPhoto()
    {
        ONLY_ON_BACKEND("sqlite");
        TestDb t(u"sqlite"_s);
        const Seeded s = seed(t.db());
        const QByteArray kept("\xFF\xD8stored");
        t.db().exec(u"update BMemberList set BMPhoto = ? where BMLNO = ?"_s, {kept, s.student});
        QTemporaryDir dir;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(dir.filePath(u"p.jpg"_s)));
        ScriptedPrompts prompts;
        TformMemberEdit edit(s.student, nullptr, &t.db());
        edit.show();
        press(&edit, u"btnSave"_s);
        QCOMPARE(stored(t.db(), u"BMPhoto"_s, s.student).toByteArray(), kept);
        edit.fields()->setPhotoChooser([&] { return dir.filePath(u"p.jpg"_s); });
        QTest::mouseClick(child<QLabel>(edit, u"Image1"_s), Qt::LeftButton);
        press(&edit, u"btnSave"_s);
        QFile file(dir.filePath(u"p.jpg"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(stored(t.db(), u"BMPhoto"_s, s.student).toByteArray(), file.readAll());
        QCOMPARE(prompts.texts(), (QStringList{TextSaved, TextSaved}));
        edit.close();
    }
};

QTEST_MAIN(TestMembers)
#include "tst_members.moc"
