#include "app/screens.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"
#include "ui/tforminheritbase.h"

#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

// Every screen the menus open, as the program registers them, opens on a new school's database and
// on one with a row in each catalogue, without a message and with its caption.
class TestAllScreens : public QObject
{
    Q_OBJECT

    static void fillCatalogues(TformDbMain &db)
    {
        db.exec(u"insert into BWorkType (BWTName) values ('一级')"_s);
        db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values ('银卡', 90, 80)"_s);
        db.exec(u"insert into BGoodsType (BGTName) values ('文具')"_s);
        db.exec(u"insert into BServiceType (BSTName) values ('素描')"_s);
        db.exec(u"insert into BProviderList (BPLName) values ('供应商甲')"_s);
        db.exec(
            u"insert into BGoodsList (BGLCode, BGLName, BGLType, BGLPrice) values ('G01', '铅笔', 1, 2.5)"_s);
        db.exec(u"insert into BEmployeeList (BELCode, BELName) values ('E01', '李老师')"_s);
        db.exec(u"insert into BServiceList (BSLCode, BSLName, BSLType, BSLForm, BSLELNO, BSLPrice)"
                u" values ('P01', '素描', 1, 0, 2, 40)"_s);
        db.exec(u"insert into BServiceList (BSLCode, BSLName, BSLType, BSLForm, BSLELNO, BSLPrice)"
                u" values ('S01', '色彩', 1, 1, 2, 60)"_s);
        db.exec(
            u"insert into BMemberList (BMLCardNO, BMLName, BMLCTNO, BMLCash) values ('1001', '张三', 1, 100)"_s);
    }

    static const QStringList &screens()
    {
        // Kept as written, so that a subsystem's new screens change only their own lines.
        // clang-format off
        static const QStringList names{
            u"TformSet"_s,          u"TformDateBak"_s,         u"TformDateClear"_s,
            u"TformOperator"_s,     u"TformEditPass"_s,
            u"TformWorkType"_s,     u"TformCardType"_s,        u"TformProviderList"_s,
            u"TformGoodsType"_s,    u"TformGoodsList"_s,       u"TformServiceType"_s,
            u"TformServiceList"_s,  u"TformServiceList2"_s,    u"TformEmployeeTime"_s,
            u"TformEmployeeList"_s, u"TformEServiceCompose"_s, u"TformMemberAdd"_s,
            u"TformMebChongZhi"_s,  u"TformMebQuKuan"_s,       u"TformMCashServiceTime"_s,
            u"TformCash"_s,         u"TformSalaryType"_s,      u"TformSalaryList"_s,
            u"TformSalarySave"_s,   u"TformSalarySearch"_s,    u"TformDutyStat"_s,
            u"TformDutyStatM"_s,    u"TformDutyTingKe"_s,      u"TformERateSearch"_s,
            u"TformGoodsIn"_s,      u"TformGoodsUse"_s,        u"TformGondsPD"_s,
            u"TformCashSearch"_s,   u"TformCashStat"_s,        u"TformSumStat"_s,
            u"TformRunningExpenses"_s,
            u"TformMebCZLog"_s,     u"TformMebFundSearch"_s,   u"TformMebCashStat"_s,
            u"TformMemberTuiFei"_s, u"TformMebServiceStat"_s, u"TformMemberList"_s,     u"TformCashReturn"_s,
            u"TformRemind"_s};
        // clang-format on
        return names;
    }

private Q_SLOTS:
    void initTestCase() { registerAllScreens(); }
    void cleanup() { noWindowLeft(); }

    void opens_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        for (const QString &b : TestDb::backends()) {
            for (const bool filled : {false, true}) {
                const QString state = filled ? u"filled"_s : u"new"_s;
                for (const QString &s : screens())
                    QTest::newRow(qPrintable(b + u" "_s + state + u" "_s + s)) << b << filled << s << 0;
                for (int page = 0; page < 4; ++page)
                    QTest::newRow(
                        qPrintable(b + u" "_s + state + u" TformMebPassWord "_s + QString::number(page)))
                        << b << filled << u"TformMebPassWord"_s << page;
                for (int page = 0; page < 3; ++page)
                    QTest::newRow(
                        qPrintable(b + u" "_s + state + u" TformGoodsSearch "_s + QString::number(page)))
                        << b << filled << u"TformGoodsSearch"_s << page;
            }
        }
    }
    void opens()
    {
        QFETCH(QString, backend);
        QFETCH(bool, filled);
        QFETCH(QString, screen);
        QFETCH(int, page);
        TestDb t(backend);
        if (filled)
            fillCatalogues(t.db());
        ScriptedPrompts prompts;
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
        QVERIFY2(entry, qPrintable(screen));
        QVERIFY(entry->opening != ScreenRegistry::Opening::Action);
        std::unique_ptr<QWidget> w(entry->create(nullptr, page));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();
        QVERIFY2(!w->windowTitle().isEmpty(), qPrintable(screen));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u" | "_s)));
    }

    // Layout details a new user notices: the course form's rows evenly spaced, the teacher grade's unit
    // apart from the next label, weekdays centred.
    void layoutDetails()
    {
        TestDb t(u"sqlite"_s);
        fillCatalogues(t.db());
        ScriptedPrompts prompts;
        const auto labelOf = [](QWidget *screen, const QString &text) -> QLabel * {
            for (QLabel *l : screen->findChildren<QLabel *>()) {
                if (l->text() == text)
                    return l;
            }
            qFatal("no label %s", qPrintable(text));
        };
        const auto top = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); };

        std::unique_ptr<QWidget> course(ScreenRegistry::find(u"TformServiceList"_s)->create(nullptr, 0));
        course->show();
        QVERIFY(QTest::qWaitForWindowExposed(course.get()));
        QList<int> rows;
        for (const QString &text : {u"课程编码"_s, u"专业类型"_s, u"每节学费"_s, u"每节时长"_s, u"授课教师"_s,
                                    u"提成方式"_s, u"字首拼音"_s})
            rows << top(labelOf(course.get(), text));
        for (int i = 2; i < rows.size(); ++i)
            QVERIFY2(std::abs((rows[i] - rows[i - 1]) - (rows[1] - rows[0])) <= 1,
                     qPrintable(u"row %1"_s.arg(i)));
        course.reset();

        std::unique_ptr<QWidget> grade(ScreenRegistry::find(u"TformWorkType"_s)->create(nullptr, 0));
        grade->show();
        QVERIFY(QTest::qWaitForWindowExposed(grade.get()));
        const QLabel *unit = child<QLabel>(grade.get(), u"BWTRateTyp"_s);
        const QLabel *memo = labelOf(grade.get(), u"备    注:"_s);
        const int unitEnd =
            unit->mapTo(grade.get(), QPoint(unit->fontMetrics().horizontalAdvance(unit->text()), 0)).x();
        QVERIFY2(memo->mapTo(grade.get(), QPoint(0, 0)).x() - unitEnd >= 8, "unit and label run together");
        grade.reset();

        t.db().exec(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom)"
                    u" values (2, 1, 2, '09:00:00', '101')"_s);
        std::unique_ptr<QWidget> times(ScreenRegistry::find(u"TformEmployeeTime"_s)->create(nullptr, 0));
        times->show();
        const QAbstractItemModel *m = grid(times.get())->model();
        int weekday = -1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() == u"星期"_s)
                weekday = c;
        }
        QVERIFY(weekday >= 0);
        QCOMPARE(m->index(0, weekday).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        QVERIFY(prompts.texts().isEmpty());
    }

    // At 1366×768 on a filled database no grid column is narrower than its title and widest shown
    // value need (up to the widest a column is made), and the grids people read across at the front
    // desk show their last column without scrolling.
    void gridsShowTheirContents_data()
    {
        QTest::addColumn<QString>("screen");
        for (const QString &s : screens())
            QTest::newRow(qPrintable(s)) << s;
    }
    void gridsShowTheirContents()
    {
        QFETCH(QString, screen);
        const QStringList readAcross{u"TformGoodsList"_s, u"TformServiceList"_s, u"TformServiceList2"_s,
                                     u"TformCash"_s, u"TformMCashServiceTime"_s};
        TestDb t(u"sqlite"_s);
        fillCatalogues(t.db());
        ScriptedPrompts prompts;
        std::unique_ptr<QWidget> w(ScreenRegistry::find(screen)->create(nullptr, 0));
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList cut;
        for (QTableView *view : w->findChildren<QTableView *>()) {
            if (!view->isVisibleTo(w.get()) || !view->model())
                continue;
            QHeaderView *header = view->horizontalHeader();
            const int widest = view->fontMetrics().horizontalAdvance(u"字"_s) * GridLook::WidestColumnChars;
            const int last = header->logicalIndex(header->count() - 1);
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c) || (c == last && header->stretchLastSection()))
                    continue;
                const int title = header->sectionSizeHint(c);
                const int content = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
                const int need = std::min(std::max(title, content), std::max(widest, title));
                if (header->sectionSize(c) < need)
                    cut << u"%1.%2 %3 < %4"_s
                               .arg(view->objectName(),
                                    view->model()->headerData(c, Qt::Horizontal).toString())
                               .arg(header->sectionSize(c))
                               .arg(need);
            }
            if (readAcross.contains(screen) && view->horizontalScrollBar()->maximum() > 0)
                cut << view->objectName() + u" scrolls"_s;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", "_s)));
    }

    // No box the operator can type into takes more than the longest text the operations store: a
    // box without a limit lets through what the save then refuses, or what an index cannot hold.
    void textBoxesLimited_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        for (const QString &s : screens())
            QTest::newRow(qPrintable(s)) << s << 0;
        for (int page = 0; page < 4; ++page)
            QTest::newRow(qPrintable(u"TformMebPassWord "_s + QString::number(page)))
                << u"TformMebPassWord"_s << page;
        QTest::newRow("TformGoodsSearch") << u"TformGoodsSearch"_s << 0;
    }
    void textBoxesLimited()
    {
        QFETCH(QString, screen);
        QFETCH(int, page);
        TestDb t(u"sqlite"_s);
        ScriptedPrompts prompts;
        std::unique_ptr<QWidget> w(ScreenRegistry::find(screen)->create(nullptr, page));
        w->show();
        // A list/edit screen's boxes take typing while a new row is added.
        if (qobject_cast<TformInheritBase *>(w.get()))
            press(w.get(), u"btnAdd"_s);
        // Longer than any limit; boxes for numbers refuse it whole.
        const QString typed(TextLimit::Memo + 1, QChar(u'字'));
        QStringList unlimited;
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            if (e->isReadOnly() || e->isHidden() || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
                continue;
            e->insert(typed);
            if (e->text().size() > TextLimit::Memo)
                unlimited << e->objectName();
        }
        for (QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>()) {
            if (e->isReadOnly() || e->isHidden())
                continue;
            e->insertPlainText(typed);
            if (e->toPlainText().size() > TextLimit::Memo)
                unlimited << e->objectName();
        }
        QVERIFY(w->findChildren<QTextEdit *>().isEmpty());
        QVERIFY2(unlimited.isEmpty(), qPrintable(unlimited.join(u", "_s)));
    }
};

QTEST_MAIN(TestAllScreens)
#include "tst_allscreens.moc"
