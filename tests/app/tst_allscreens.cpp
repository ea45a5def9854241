#include "admin/tformdir.h"
#include "app/screens.h"
#include "app/tformmain.h"
#include "app/tformsyskey.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "demo/schoolsim.h"
#include "frontdesk/bookingops.h"
#include "frontdesk/cashops.h"
#include "frontdesk/tformcashservicetime.h"
#include "frontdesk/tformpayment.h"
#include "frontdesk/tformpaypass.h"
#include "students/tformmemberedit.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/scriptedprompts.h"
#include "tests/fixtures/testdb.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/screenregistry.h"
#include "ui/tforminheritbase.h"
#include "ui/translation.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ScreenKit;

namespace {

// The demo school the look is judged on: nine weeks of a small school, its last day a Wednesday with
// lessons, the program's clock on the day after.
const QDate DemoFirst(2026, 1, 19);
const QDate DemoLast(2026, 3, 18);

// The part of a 1366×768 screen a window may take: a panel of about 40 px is the desktop's.
const QSize ScreenArea(1366, 728);

// Messages Qt prints while a screen opens and is used. A screen that prints one has a fault a person
// would not see: a connection to a slot that is not there, a call by a name that is not there, a layout
// that cannot hold its widgets.
class WarningsCaught
{
public:
    WarningsCaught()
    {
        s_caught.clear();
        m_previous = qInstallMessageHandler(&WarningsCaught::handle);
    }
    ~WarningsCaught() { qInstallMessageHandler(m_previous); }
    QStringList texts() const { return s_caught; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtWarningMsg && type != QtCriticalMsg)
            return;
        // The offscreen platform of the tests cannot do what a desktop's window manager does.
        if (text.contains(u"This plugin does not support"_s))
            return;
        s_caught << text;
    }
    static inline QStringList s_caught;
    QtMessageHandler m_previous = nullptr;
};

// A text a person reads that is English: two Latin letters or more in a row, other than the names of
// file kinds and keys the program's own texts use.
QStringList englishWords(const QString &text)
{
    static const QRegularExpression word(u"[A-Za-z]{2,}"_s);
    // "admin" is the built-in operator's name, shown as the operator signed in; "mm" the receipt paper's
    // unit on the settings screen.
    static const QStringList own{u"CSV"_s,  u"Excel"_s, u"xlsx"_s, u"csv"_s,  u"Enter"_s,
                                 u"Esc"_s,  u"QQ"_s,    u"VIP"_s,  u"PDF"_s,  u"Del"_s,
                                 u"Ctrl"_s, u"Tab"_s,   u"mm"_s,   u"admin"_s};
    QStringList found;
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        if (!own.contains(w))
            found << w;
    }
    return found;
}

QString plainText(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every text top shows: its title, the captions of its labels, buttons, boxes, tabs and menu items, the
// grids' column titles and the tips of what is shown. The values in boxes and cells are data, not texts.
QStringList shownTexts(QWidget *top)
{
    QStringList texts{top->windowTitle()};
    const auto actions = [&texts](const QList<QAction *> &list) {
        for (const QAction *a : list) {
            if (a->isVisible() && !a->isSeparator())
                texts << a->text() << a->toolTip();
        }
    };
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(top))
            continue;
        texts << w->toolTip() << w->whatsThis();
        if (const auto *l = qobject_cast<QLabel *>(w))
            texts << plainText(l->text());
        else if (const auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (const auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        else if (const auto *e = qobject_cast<QLineEdit *>(w))
            texts << e->placeholderText();
        else if (const auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                texts << bar->tabText(i) << bar->tabToolTip(i);
        } else if (const auto *h = qobject_cast<QHeaderView *>(w); h && h->orientation() == Qt::Horizontal) {
            for (int c = 0; h->model() && c < h->count(); ++c) {
                if (!h->isSectionHidden(c))
                    texts << h->model()->headerData(c, Qt::Horizontal).toString();
            }
        }
        actions(w->actions());
    }
    for (const QMenu *m : top->findChildren<QMenu *>())
        actions(m->actions());
    return texts;
}

// The texts of the Qt menus and dialogs a screen's boxes open: the context menu of its first text box
// (Undo, Copy, Paste), and the calendar of its first date box.
QStringList qtPopupTexts(QWidget *top)
{
    QStringList texts;
    for (QLineEdit *e : top->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(top) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
        for (const QAction *a : menu->actions())
            texts << a->text();
        break;
    }
    for (QDateEdit *d : top->findChildren<QDateEdit *>()) {
        if (!d->isVisibleTo(top) || !d->calendarPopup())
            continue;
        QCalendarWidget *calendar = d->calendarWidget();
        const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
        texts << calendar->locale().monthName(shown.month())
              << calendar->locale().dayName(1, QLocale::ShortFormat);
        for (const QToolButton *b : calendar->findChildren<QToolButton *>())
            texts << b->text() << b->toolTip();
        break;
    }
    return texts;
}

// What a person cannot read of the grids top shows: rows the model holds that the view does not show,
// and cells and totals wider than their column. A long text in a column made as wide as a column is
// made (GridLook::WidestColumnChars) is cut by design; a number, a date or a total never is.
QStringList gridFaults(QWidget *top)
{
    QStringList faults;
    for (QTableView *view : top->findChildren<QTableView *>()) {
        if (!view->isVisibleTo(top) || !view->model())
            continue;
        const QAbstractItemModel *model = view->model();
        const QString name = view->objectName();
        if (view->verticalHeader()->count() != model->rowCount())
            faults << u"%1 shows %2 of %3 rows"_s.arg(name)
                          .arg(view->verticalHeader()->count())
                          .arg(model->rowCount());
        QHeaderView *header = view->horizontalHeader();
        const int widest = view->fontMetrics().horizontalAdvance(u"字"_s) * GridLook::WidestColumnChars;
        const int last = header->logicalIndex(header->count() - 1);
        const int firstRow = std::max(0, view->rowAt(0));
        int lastRow = view->rowAt(view->viewport()->height() - 1);
        if (lastRow < 0)
            lastRow = model->rowCount() - 1;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || (c == last && header->stretchLastSection()))
                continue;
            const int width = header->sectionSize(c);
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            for (int r = firstRow; r <= lastRow && r < model->rowCount(); ++r) {
                const QModelIndex i = model->index(r, c);
                const QString text = i.data().toString();
                const int need = view->itemDelegateForIndex(i)->sizeHint(option, i).width();
                const bool cutByDesign = width >= widest && !cellNumber(text) &&
                                         !QDate::fromString(text.left(10), u"yyyy-MM-dd"_s).isValid();
                if (need > width && !cutByDesign) {
                    faults << u"%1.%2 row %3 \"%4\" needs %5 > %6"_s.arg(name, title)
                                  .arg(r)
                                  .arg(text)
                                  .arg(need)
                                  .arg(width);
                    break;
                }
            }
        }
    }
    for (FooterGrid *grid : top->findChildren<FooterGrid *>()) {
        if (!grid->isVisibleTo(top) || !grid->hasTotals() || !grid->view()->model())
            continue;
        QHeaderView *columns = grid->view()->horizontalHeader();
        const QFontMetrics metrics(grid->footer()->font());
        const int margins =
            2 * grid->footer()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->footer());
        for (int c = 0; c < columns->count(); ++c) {
            const QString text = grid->text(c);
            if (columns->isSectionHidden(c) || text.isEmpty())
                continue;
            if (metrics.horizontalAdvance(text) + margins > columns->sectionSize(c))
                faults << u"%1 footer \"%2\" wider than its column (%3)"_s
                              .arg(grid->view()->objectName(), text)
                              .arg(columns->sectionSize(c));
        }
    }
    return faults;
}

// Uses a screen as a person looking through it would: a query over the whole demo, then every page of
// every page control in turn, check(top) after each step.
void useScreen(QWidget *top, const std::function<void()> &check)
{
    for (const QString &name : {u"dtBegin"_s, u"dtpDateBegin"_s}) {
        if (auto *begin = top->findChild<QDateEdit *>(name); begin && begin->isEnabled())
            begin->setDate(DemoFirst);
    }
    for (const QString &name : {u"btnSearch"_s, u"btnQuery"_s}) {
        if (auto *search = top->findChild<QPushButton *>(name);
            search && search->isVisible() && search->isEnabled())
            search->click();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    check();
    for (QTabWidget *tabs : top->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isVisibleTo(top) || !tabs->isTabEnabled(i) || tabs->currentIndex() == i)
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            check();
        }
    }
}

} // namespace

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

    // The screens other screens open, made as their openers make them, on an open bill of the demo's
    // first student with an article and a small-class course on it.
    using Maker = std::function<QWidget *(TformDbMain &, QWidget *)>;
    static const QMap<QString, Maker> &children()
    {
        static const QMap<QString, Maker> makers{
            {u"TformPayment"_s,
             [](TformDbMain &db, QWidget *parent) -> QWidget * {
                 const auto [bill, line] = openDemoBill(db);
                 const CardOps::Card buyer = *CardOps::byStudent(db, bill.member);
                 return new TformPayment(
                     {bill.no, buyer.no, buyer.name, buyer.balance, CashOps::readTotals(db, bill.no)}, parent,
                     &db);
             }},
            {u"TformCashServiceTime"_s,
             [](TformDbMain &db, QWidget *parent) -> QWidget * {
                 const auto [bill, line] = openDemoBill(db);
                 return new TformCashServiceTime(db, *BookingOps::loadLine(db, bill.no, line), parent);
             }},
            {u"TformPayPass"_s,
             [](TformDbMain &, QWidget *parent) -> QWidget * { return new TformPayPass(parent); }},
            {u"TformMemberEdit"_s,
             [](TformDbMain &db, QWidget *parent) -> QWidget * {
                 return new TformMemberEdit(demoStudent(db), parent, &db);
             }},
            {u"TformDir"_s, [](TformDbMain &, QWidget *parent) -> QWidget * { return new TformDir(parent); }},
            {u"TformSyskey"_s,
             [](TformDbMain &db, QWidget *parent) -> QWidget * { return new TformSyskey(&db, parent); }},
        };
        return makers;
    }

    static qint64 demoStudent(TformDbMain &db)
    {
        return db
            .scalar(u"select min(BMLNO) from BMemberList where BMLNO > 1 and BMLUse = 1 and BMLNotDel = 1"_s)
            .toLongLong();
    }

    // A new open bill with an article and a small-class course line; the course line's key.
    static std::pair<CashOps::Bill, qint64> openDemoBill(TformDbMain &db)
    {
        const CashOps::Bill bill =
            CashOps::openBill(db, *CardOps::byStudent(db, demoStudent(db)), u"admin"_s);
        const qint64 goods =
            db.scalar(u"select min(BGLNO) from BGoodsList where BGLStockpile > 0"_s).toLongLong();
        const qint64 course =
            db.scalar(u"select min(BSLNO) from BServiceList where BSLForm = 1"_s).toLongLong();
        if (!CashOps::addGoodsLine(db, bill, goods).done ||
            !CashOps::addSmallCourseLine(db, bill, course).done)
            qFatal("the demo bill takes no lines");
        return {
            bill,
            db.scalar(u"select max(CCSNO) from CCashService where CCSCMNO = ?"_s, {bill.no}).toLongLong()};
    }

    // The demo school of a backend, made once for the rows of that backend.
    TestDb &demo(const QString &backend)
    {
        if (!m_demo || m_demo->backend() != backend) {
            m_demo.reset();
            m_demo = std::make_unique<TestDb>(backend);
            SchoolSim::run(m_demo->db(), DataSize::scaled(1, 60), DemoFirst, DemoLast);
        }
        fixClock(m_demo->db(), QDateTime(DemoLast.addDays(1), QTime(10, 0)));
        return *m_demo;
    }
    std::unique_ptr<TestDb> m_demo;

private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }
    void initTestCase()
    {
        registerAllScreens();
        QVERIFY2(loadQtTranslation(*QCoreApplication::instance()),
                 "Qt's Chinese translation is not installed");
    }
    void cleanup() { noWindowLeft(); }
    void cleanupTestCase() { m_demo.reset(); }

    void opens_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        for (const bool filled : {false, true}) {
            const QString state = filled ? u"filled"_s : u"new"_s;
            for (const QString &s : screens())
                QTest::newRow(qPrintable(state + u" "_s + s)) << filled << s << 0;
            for (int page = 0; page < 4; ++page)
                QTest::newRow(qPrintable(state + u" TformMebPassWord "_s + QString::number(page)))
                    << filled << u"TformMebPassWord"_s << page;
            for (int page = 0; page < 3; ++page)
                QTest::newRow(qPrintable(state + u" TformGoodsSearch "_s + QString::number(page)))
                    << filled << u"TformGoodsSearch"_s << page;
        }
    }
    void opens()
    {
        QFETCH_GLOBAL(QString, backend);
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
        ONLY_ON_BACKEND("sqlite");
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
        ONLY_ON_BACKEND("sqlite");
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
        ONLY_ON_BACKEND("sqlite");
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
    // Every screen, the ones the menus open and the ones other screens open, on the demo school at
    // 1366×768 less a panel, looked through as a person would (a query over the whole demo, every page):
    // it fits the screen, its grids show every row their models hold, no cell or total is cut, it and the
    // Qt menus of its boxes speak Chinese, and Qt has nothing to warn of.
    void looksRight_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        // Each page of the screens whose menu items open them on several.
        const QHash<QString, int> pages{{u"TformMebPassWord"_s, 4}, {u"TformGoodsSearch"_s, 3}};
        for (const QString &s : ScreenRegistry::names()) {
            if (ScreenRegistry::find(s)->opening == ScreenRegistry::Opening::Action)
                continue;
            for (int page = 0; page < pages.value(s, 1); ++page)
                QTest::newRow(qPrintable(u"%1 %2"_s.arg(s).arg(page))) << s << page;
        }
        for (const QString &s : children().keys())
            QTest::newRow(qPrintable(u"%1 0"_s.arg(s))) << s << 0;
    }
    void looksRight()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, screen);
        QFETCH(int, page);
        TestDb &t = demo(backend);
        ScriptedPrompts prompts;
        CurOperator.Name = u"admin"_s;
        WarningsCaught warnings;
        TFormMain main;
        main.setDbMain(&t.db());
        main.resize(ScreenArea);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        std::unique_ptr<QWidget> owned;
        QWidget *top = nullptr;
        QSize room = ScreenArea;
        const ScreenRegistry::Entry *entry = ScreenRegistry::find(screen);
        if (entry && entry->opening == ScreenRegistry::Opening::Single) {
            main.openFunction(screen, page);
            top = main.singleScreen(screen);
            QVERIFY2(top, qPrintable(screen));
            room = main.mdiArea()->viewport()->size();
        } else {
            owned.reset(entry ? entry->create(&main, page) : children().value(screen)(t.db(), &main));
            top = owned.get();
            QVERIFY(top);
            top->show();
            QVERIFY(QTest::qWaitForWindowExposed(top));
        }
        QCoreApplication::processEvents();

        const QSize least = top->minimumSize().expandedTo(top->minimumSizeHint());
        QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
                 qPrintable(u"needs %1×%2 of %3×%4"_s.arg(least.width())
                                .arg(least.height())
                                .arg(room.width())
                                .arg(room.height())));

        QStringList faults;
        QStringList english;
        useScreen(top, [&] {
            faults << gridFaults(top);
            for (const QString &text : shownTexts(top) + qtPopupTexts(top)) {
                if (!englishWords(text).isEmpty())
                    english << text;
            }
        });
        faults.removeDuplicates();
        english.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | "_s)));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u" | "_s)));
        if (owned)
            owned->close();
        owned.reset();
        main.mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        QVERIFY2(warnings.texts().isEmpty(), qPrintable(warnings.texts().join(u" | "_s)));
    }

    // The Qt dialogs the program opens through its prompts and reports, in Chinese once Qt's translation
    // is loaded: saving an export, printing, the print preview.
    void qtDialogsSpeakChinese_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("save file") << 0;
        QTest::newRow("print") << 1;
        QTest::newRow("print preview") << 2;
    }
    void qtDialogsSpeakChinese()
    {
        NOT_PER_BACKEND();
        QFETCH(int, which);
        QPrinter printer;
        std::unique_ptr<QDialog> dialog;
        if (which == 0) {
            auto *save =
                new QFileDialog(nullptr, u"导出到CSV文件"_s, QDir::tempPath(), u"CSV 文件 (*.csv)"_s);
            save->setAcceptMode(QFileDialog::AcceptSave);
            save->setOption(QFileDialog::DontUseNativeDialog);
            dialog.reset(save);
        } else if (which == 1) {
            dialog.reset(new QPrintDialog(&printer));
        } else {
            dialog.reset(new QPrintPreviewDialog(&printer));
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QStringList english;
        for (const QString &text : shownTexts(dialog.get())) {
            if (!englishWords(text).isEmpty())
                english << text;
        }
        english.removeDuplicates();
        dialog->close();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | "_s)));
    }
};

QTEST_MAIN(TestAllScreens)
#include "tst_allscreens.moc"
