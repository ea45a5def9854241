#include "cards/cardops.h"
#include "students/cardfundops.h"
#include "students/cardscreens.h"
#include "students/cardserviceops.h"
#include "students/tformmebpassword.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/typing.h"
#include "tests/students/cardfixture.h"
#include "ui/screenregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CardFixture;
using namespace CardServiceOps;
using namespace ScreenKit;

namespace {

// Beside the fixture's C100 王小明 (identity 110101, password 123):
//   C400 陈空 with an empty identity number and password 7, C500 周无 with neither (NULL),
//   C600 removed, identity 600, password 6.
void addOthers(TformDbMain &db)
{
    addStudent(db, u"C400"_s, u"陈空"_s, u"0"_s, u""_s, u"7"_s);
    db.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('C500', ?)"_s, {u"周无"_s});
    addStudent(db, u"C600"_s, u"吴删"_s, u"0"_s, u"600"_s, u"6"_s, 1, 0);
}

QStringList names(const QList<Member> &found)
{
    QStringList out;
    for (const Member &m : found)
        out << m.name;
    return out;
}

QSqlRecord row(TformDbMain &db, qint64 student)
{
    return db.rows(u"select * from BMemberList where BMLNO = ?"_s, {student}).value(0);
}

} // namespace

class TestCardService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void cleanup() { noWindowLeft(); }
    // Retrieval compares both boxes always: an empty identity box matches only an empty identity.
    void retrieval_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("card and identity") << u" C100"_s << u"110101 "_s << u"王小明"_s << u"123"_s;
        QTest::newRow("wrong identity") << u"C100"_s << u"110102"_s << u""_s << u""_s;
        QTest::newRow("empty identity box, identity stored") << u"C100"_s << u""_s << u""_s << u""_s;
        QTest::newRow("empty identity box, empty identity") << u"C400"_s << u""_s << u"陈空"_s << u"7"_s;
        QTest::newRow("empty identity box, no identity at all") << u"C500"_s << u""_s << u"周无"_s << u""_s;
        QTest::newRow("removed card") << u"C600"_s << u"600"_s << u""_s << u""_s;
        QTest::newRow("walk-in customer") << u"0"_s << u""_s << u""_s << u""_s;
    }
    void retrieval()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(QString, id);
        QFETCH(QString, name);
        TestDb t(backend);
        seed(t.db());
        addOthers(t.db());
        const QList<Member> found = lookup(t.db(), forRetrieval(card, id));
        QCOMPARE(names(found), name.isEmpty() ? QStringList() : QStringList{name});
        if (!found.isEmpty())
            QTEST(found.first().password, "password");
    }

    // The old password identifies the card; the new one is typed twice alike, empty allowed.
    void passwordChange()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        addOthers(t.db());
        QVERIFY(lookup(t.db(), forChange(u"C100"_s, u"124"_s)).isEmpty());
        QCOMPARE(names(lookup(t.db(), forChange(u"C100"_s, u" 123 "_s))), QStringList{u"王小明"_s});
        QCOMPARE(names(lookup(t.db(), forChange(u"C500"_s, u""_s))), QStringList{u"周无"_s});

        Outcome out = changePassword(t.db(), s.student, u"456"_s, u"465"_s);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, TextPasswordsDiffer);
        QCOMPARE(out.caption, u"系统提示"_s);
        QCOMPARE(out.icon, Outcome::Icon::Information);
        QCOMPARE(row(t.db(), s.student).value(u"BMLpassword"_s).toString(), u"123"_s);

        out = changePassword(t.db(), s.student, u" 456 "_s, u"456"_s);
        QVERIFY(out.done);
        QCOMPARE(row(t.db(), s.student).value(u"BMLpassword"_s).toString(), u"456"_s);

        QVERIFY(changePassword(t.db(), s.student, u""_s, u"  "_s).done);
        QCOMPARE(row(t.db(), s.student).value(u"BMLpassword"_s).toString(), QString());
        QCOMPARE(names(lookup(t.db(), forChange(u"C100"_s, u""_s))), QStringList{u"王小明"_s});
    }

    // Loss and replacement identify by card number, identity number or both, always with the password.
    void identifyOneCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("found"); // -1: the boxes give nothing to look for
        QTest::newRow("identity alone, two cards") << u""_s << u"110101"_s << u"123"_s << 2;
        QTest::newRow("card alone") << u"C101"_s << u""_s << u"123"_s << 1;
        QTest::newRow("card and identity") << u"C100"_s << u"110101"_s << u"123"_s << 1;
        QTest::newRow("wrong password") << u"C100"_s << u""_s << u"12"_s << 0;
        QTest::newRow("card of someone else's identity") << u"C400"_s << u"110101"_s << u"7"_s << 0;
        QTest::newRow("neither box") << u" "_s << u""_s << u"123"_s << -1;
    }
    void identifyOneCard()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, card);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(int, found);
        TestDb t(backend);
        seed(t.db());
        addOthers(t.db());
        addStudent(t.db(), u"C101"_s, u"王小明"_s, u"0"_s); // registered twice
        const std::optional<Criteria> c = forCard(card, id, password);
        QCOMPARE(c.has_value(), found >= 0);
        if (c)
            QCOMPARE(lookup(t.db(), *c).size(), found);
    }

    // A lost card is a disabled card: refused by recharge until the loss is cancelled.
    void lossAndCancellation()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        const Outcome lost = setLost(t.db(), s.student, true);
        QVERIFY(lost.done);
        QCOMPARE(row(t.db(), s.student).value(u"BMLUse"_s).toInt(), 0);
        QVERIFY(!CardOps::find(t.db(), u"C100"_s));
        // Still found by the service pages, now offering the cancellation.
        const QList<Member> found = lookup(t.db(), *forCard(u"C100"_s, u""_s, u"123"_s));
        QCOMPARE(found.size(), 1);
        QVERIFY(!found.first().enabled);
        QVERIFY(setLost(t.db(), s.student, false).done);
        QCOMPARE(row(t.db(), s.student).value(u"BMLUse"_s).toInt(), 1);
        QVERIFY(CardOps::find(t.db(), u"C100"_s));
    }

    // Loss, then a new card: the same student row keeps balance, grade and history under the new number,
    // and stays disabled until the loss is cancelled with the new number and the password.
    void replacementAfterLoss()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        QVERIFY(CardFundOps::apply(t.db(), {CardFundOps::Direction::Recharge, s.student, u"C100"_s, u"30"_s,
                                            u"现金"_s, u""_s, u"x"_s})
                    .done);
        t.db().exec(u"insert into CCashMain (CCMNO, CCMMLNO, CCMEnd) values ('20240305001', ?, 1)"_s,
                    {s.student});
        const qint64 students = count(t.db(), u"BMemberList"_s);

        QVERIFY(setLost(t.db(), s.student, true).done);
        const Outcome out = replaceCard(t.db(), s.student, u" C888 "_s);
        QVERIFY(out.done);
        const QSqlRecord r = row(t.db(), s.student);
        QCOMPARE(r.value(u"BMLCardNO"_s).toString(), u"C888"_s);
        QCOMPARE(money(r.value(u"BMLCash"_s)), *Money::parse(u"150.5"));
        QCOMPARE(r.value(u"BMLName"_s).toString(), u"王小明"_s);
        QCOMPARE(r.value(u"BMLUse"_s).toInt(), 0);
        QCOMPARE(count(t.db(), u"BMemberList"_s), students);
        QCOMPARE(t.db().scalar(u"select count(*) from CMemberFund where CMFMLNO = ?"_s, {s.student}).toInt(),
                 1);
        QCOMPARE(t.db().scalar(u"select count(*) from CCashMain where CCMMLNO = ?"_s, {s.student}).toInt(),
                 1);

        QVERIFY(lookup(t.db(), *forCard(u"C100"_s, u""_s, u"123"_s)).isEmpty());
        QVERIFY(!CardOps::find(t.db(), u"C888"_s));
        const QList<Member> found = lookup(t.db(), *forCard(u"C888"_s, u""_s, u"123"_s));
        QCOMPARE(found.size(), 1);
        QVERIFY(setLost(t.db(), found.first().no, false).done);
        const std::optional<CardOps::Card> card = CardOps::find(t.db(), u"C888"_s);
        QVERIFY(card);
        QCOMPARE(card->no, s.student);
        QCOMPARE(card->balance, *Money::parse(u"150.5"));
    }

    // A new number already held by any row, the student's own current one included, is refused.
    void replacementRefusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << u"  "_s << TextNewCardMissing;
        QTest::newRow("the current number") << u"C100"_s << TextCardUsed;
        QTest::newRow("another card") << u"C400"_s << TextCardUsed;
        QTest::newRow("a removed card") << u" C600 "_s << TextCardUsed;
    }
    void replacementRefusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, number);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        addOthers(t.db());
        const Outcome out = replaceCard(t.db(), s.student, number);
        QVERIFY(!out.done);
        QTEST(out.refusal, "message");
        QCOMPARE(row(t.db(), s.student).value(u"BMLCardNO"_s).toString(), u"C100"_s);
    }

    // Another workstation gives the same new number at the same moment: this one is refused with the
    // usual message, not the database's unique-key error.
    void replacementRace()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        Outcome out;
        QString ourError;
        bool sawUsWaiting = false;
        const QString otherError = raceAgainst(
            t,
            [](TformDbMain &other) {
                other.exec(u"insert into BMemberList (BMLCardNO, BMLName) values ('C888', ?)"_s, {u"先到"_s});
            },
            [&] {
                try {
                    out = replaceCard(t.db(), s.student, u"C888"_s);
                } catch (const DbError &e) {
                    ourError = e.message();
                }
            },
            &sawUsWaiting);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(ourError.isEmpty(), qPrintable(ourError));
        QVERIFY(sawUsWaiting);
        QVERIFY(!out.done);
        QCOMPARE(out.refusal, TextCardUsed);
        QCOMPARE(row(t.db(), s.student).value(u"BMLCardNO"_s).toString(), u"C100"_s);
    }

    // Each menu item opens the screen on its own page, with the focus in the page's first box.
    void pagesFromTheMenu()
    {
        NOT_PER_BACKEND();
        registerStudentCardScreens();
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(u"TformMebPassWord"_s);
        QVERIFY(entry && entry->opening == ScreenRegistry::Opening::Modal);
        const QStringList tabs{u"密码获得"_s, u"密码修改"_s, u" 挂 矢"_s, u"换\\补卡"_s};
        const QStringList first{u"edtAKH"_s, u"edtBKH"_s, u"edtCKH"_s, u"edtDKH"_s};
        for (int page = 1; page <= 4; ++page) {
            std::unique_ptr<QWidget> w(entry->create(nullptr, page));
            auto *screen = qobject_cast<TformMebPassWord *>(w.get());
            QVERIFY(screen);
            screen->show();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QCOMPARE(screen->windowTitle(), u"学员卡操作"_s);
            QCOMPARE(screen->page(), page);
            auto *pc = child<QTabWidget>(screen, u"PageControl1"_s);
            QCOMPARE(pc->tabText(pc->currentIndex()), tabs.at(page - 1));
            QVERIFY(!child<QPushButton>(screen, u"btnSave"_s)->isVisible());
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(screen, first.at(page - 1)));
            int visibleTabs = 0;
            for (int i = 0; i < pc->count(); ++i)
                visibleTabs += pc->isTabVisible(i) ? 1 : 0;
            QCOMPARE(visibleTabs, 4);
        }
    }

    // The four pages through the real screen, driven from the keyboard as at the counter.
    void throughTheScreen()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        const Seeded s = seed(t.db());
        addStudent(t.db(), u"C101"_s, u"王小明"_s, u"0"_s); // same identity and password as C100
        ScriptedPrompts prompts;
        TformMebPassWord screen(nullptr, &t.db());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto edit = [&](const char *name) { return child<QLineEdit>(&screen, QLatin1StringView(name)); };
        auto button = [&](const char *name) { return child<QPushButton>(&screen, QLatin1StringView(name)); };
        auto enter = [](QLineEdit *box, const QString &text) {
            box->setFocus();
            typeText(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        };

        // Retrieval: a wrong identity, then the right one; the password is shown, the boxes emptied.
        screen.setPage(1);
        enter(edit("edtAKH"), u"C100"_s);
        QCOMPARE(QApplication::focusWidget(), edit("edtAZJH"));
        enter(edit("edtAZJH"), u"999"_s);
        QCOMPARE(prompts.texts(), QStringList{TextWrong});
        QCOMPARE(child<QLabel>(&screen, u"lblACKR"_s)->text(), u"无"_s);
        QVERIFY(!button("btnAHQ")->isEnabled());
        prompts.clear();
        edit("edtAZJH")->clear();
        enter(edit("edtAZJH"), u"110101"_s);
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(child<QLabel>(&screen, u"lblACKR"_s)->text(), u"王小明"_s);
        QVERIFY(button("btnAHQ")->isEnabled());
        button("btnAHQ")->click();
        QCOMPARE(edit("edtAMM")->text(), u"123"_s);
        QVERIFY(edit("edtAKH")->text().isEmpty() && edit("edtAZJH")->text().isEmpty());
        QVERIFY(!button("btnAHQ")->isEnabled());

        // Change: Enter in the confirmation box changes; differing entries are refused.
        screen.setPage(2);
        enter(edit("edtBKH"), u"C100"_s);
        enter(edit("edtBJMM"), u"123"_s);
        QVERIFY(button("btnBXG")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), edit("edtBXMM"));
        enter(edit("edtBXMM"), u"555"_s);
        enter(edit("edtBQRMM"), u"556"_s);
        QCOMPARE(prompts.texts(), QStringList{TextPasswordsDiffer});
        edit("edtBQRMM")->clear();
        prompts.clear();
        enter(edit("edtBQRMM"), u"555"_s);
        QCOMPARE(prompts.texts(), QStringList{TextPasswordChanged});
        QCOMPARE(prompts.shown().value(0).caption, CaptionHint);
        QCOMPARE(row(t.db(), s.student).value(u"BMLpassword"_s).toString(), u"555"_s);
        QVERIFY(!button("btnBXG")->isEnabled());
        QVERIFY(edit("edtBKH")->text().isEmpty());

        // Loss: the identity alone finds two cards; the card number finds one, which is reported lost.
        screen.setPage(3);
        prompts.clear();
        QTest::keyClick(edit("edtCKH"), Qt::Key_Return);
        enter(edit("edtCZJH"), u"110101"_s);
        enter(edit("edtCMM"), u"555"_s);
        QVERIFY(prompts.texts().isEmpty()); // C101 still has 123: only C100 matches
        QCOMPARE(child<QLabel>(&screen, u"labCCKR"_s)->text(), u"王小明"_s);
        t.db().exec(u"update BMemberList set BMLpassword = '555' where BMLCardNO = 'C101'"_s);
        QTest::keyClick(edit("edtCMM"), Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{TextSeveral});
        QVERIFY(!button("btnCGS")->isEnabled() && !button("btnCJCGS")->isEnabled());
        prompts.clear();
        enter(edit("edtCKH"), u"C100"_s);
        QTest::keyClick(edit("edtCZJH"), Qt::Key_Return);
        QTest::keyClick(edit("edtCMM"), Qt::Key_Return);
        QVERIFY(button("btnCGS")->isEnabled());
        QVERIFY(!button("btnCJCGS")->isEnabled());
        button("btnCGS")->click();
        QCOMPARE(prompts.texts(), QStringList{TextDone});
        QCOMPARE(prompts.shown().value(0).caption, u"系统提示"_s);
        QCOMPARE(row(t.db(), s.student).value(u"BMLUse"_s).toInt(), 0);
        QVERIFY(edit("edtCKH")->text().isEmpty() && edit("edtCMM")->text().isEmpty());

        // Replacement of the lost card: Enter in the new-number box saves.
        screen.setPage(4);
        prompts.clear();
        enter(edit("edtDKH"), u"C100"_s);
        QTest::keyClick(edit("edtDZJH"), Qt::Key_Return);
        enter(edit("edtDMM"), u"555"_s);
        QVERIFY(button("btnDBC")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), edit("edtDXKH"));
        enter(edit("edtDXKH"), u"C101"_s);
        QCOMPARE(prompts.texts(), QStringList{TextCardUsed});
        QVERIFY(edit("edtDXKH")->text().isEmpty());
        prompts.clear();
        enter(edit("edtDXKH"), u"C888"_s);
        QCOMPARE(prompts.texts(), QStringList{TextReplaced});
        QCOMPARE(row(t.db(), s.student).value(u"BMLCardNO"_s).toString(), u"C888"_s);
        QCOMPARE(row(t.db(), s.student).value(u"BMLUse"_s).toInt(), 0);
        QVERIFY(!button("btnDBC")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), edit("edtDKH"));

        // The loss is cancelled with the new number.
        screen.setPage(3);
        prompts.clear();
        enter(edit("edtCKH"), u"C888"_s);
        QTest::keyClick(edit("edtCZJH"), Qt::Key_Return);
        enter(edit("edtCMM"), u"555"_s);
        QVERIFY(!button("btnCGS")->isEnabled());
        QVERIFY(button("btnCJCGS")->isEnabled());
        button("btnCJCGS")->click();
        QCOMPARE(prompts.shown().value(0).caption, CaptionHint);
        QCOMPARE(row(t.db(), s.student).value(u"BMLUse"_s).toInt(), 1);
    }
};

QTEST_MAIN(TestCardService)
#include "tst_cardservice.moc"
