/*
 * Tests FooterGrid, the row of totals shown under a QTableView: sums and counts of a model column,
 * formatted by a GridMask, shown in the footer's own header view. Each case builds a grid over a
 * view, gives it a model and then sets a text, count or sum per column, either by column number or
 * by the field name of a GridModel. Sums must be exact decimal results rounded half to even, and
 * the cells follow row and column changes. In a shown window the footer sections must match the
 * view's header sections in position, width and visibility while the view scrolls, resizes or
 * reorders its columns.
 */
#include "ui/footergrid.h"
#include "ui/gridlook.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GridMask)

namespace {

// One column of amounts as the databases hand them over: doubles (SQLite), "0.1000" text (PostgreSQL),
// integers and nulls.
QStandardItemModel *amounts(const QVariantList &values, QObject *parent)
{
    // Column 0 holds a filler name and column 1 the value, set under EditRole unchanged, so
    // doubles, texts and invalid variants reach the footer in their own types.
    auto *model = new QStandardItemModel(0, 2, parent);
    for (const QVariant &v : values) {
        auto *name = new QStandardItem(u"x"_s);
        auto *amount = new QStandardItem;
        amount->setData(v, Qt::EditRole);
        model->appendRow({name, amount});
    }
    return model;
}

// A two-field record with the bill number and the cash; setValue stores the cash variant as
// passed, so callers hand in doubles, text or an invalid variant.
QSqlRecord bill(const QString &no, const QVariant &cash)
{
    QSqlRecord r;
    r.append(QSqlField(u"CCMNO"_s, QMetaType(QMetaType::QString)));
    r.append(QSqlField(u"CCMCashPay"_s, QMetaType(QMetaType::Double)));
    r.setValue(0, no);
    r.setValue(1, cash);
    return r;
}

// Left edge of a column's cell and its width, in the coordinates of the footer grid widget.
QPair<int, int> cellOf(const QHeaderView *header, int logical, const QWidget *in)
{
    // sectionViewportPosition already allows for scrolling and moved sections, so mapping it into
    // the grid's coordinates lets the footer and the view's header be compared in one frame even
    // though they are separate widgets.
    const int x = header->mapTo(in, QPoint(header->sectionViewportPosition(logical), 0)).x();
    return {x, header->sectionSize(logical)};
}

} // namespace

class TestFooterGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sums_data();
    void sums();
    void countAndTextMasks_data();
    void countAndTextMasks();
    void followsRowChanges();
    void followsFieldsAcrossReload();
    void cellsLineUpWithColumns_data();
    void cellsLineUpWithColumns();
    void totalsNeverCut_data();
    void totalsNeverCut();
    void gridLook();
};

void TestFooterGrid::sums_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<GridMask>("mask");
    QTest::addColumn<QString>("expected");

    // In binary floating point 0.1 + 0.2 is not exactly 0.3, so the footer must add the values as
    // decimals to show "0.3"; ten times 0.1 likewise gives exactly "1".
    QTest::newRow("0.1 + 0.2 as doubles") << QVariantList{0.1, 0.2} << GridMask::Plain << u"0.3"_s;
    QTest::newRow("ten times 0.1") << QVariantList(10, 0.1) << GridMask::Plain << u"1"_s;
    // Texts with four decimals: 0.1 + 0.2 + 100 = 100.3, shown with the yuan sign and two places.
    QTest::newRow("PostgreSQL text, yuan")
        << QVariantList{u"0.1000"_s, u"0.2000"_s, u"100.0000"_s} << GridMask::Yuan << u"￥100.30"_s;
    QTest::newRow("beyond double precision")
        << QVariantList{u"123456789012.3456"_s, u"0.0001"_s} << GridMask::Plain << u"123456789012.3457"_s;
    // 5 + 2.5 = 7.5 with the null skipped, shown as "7.50".
    QTest::newRow("int, text and null")
        << QVariantList{5, u"2.5"_s, QVariant()} << GridMask::Fixed2 << u"7.50"_s;
    // -3 + 1.25 = -1.75, and the minus goes before the yuan sign.
    QTest::newRow("negative total") << QVariantList{-3, 1.25} << GridMask::Yuan << u"-￥1.75"_s;
    QTest::newRow("no rows") << QVariantList{} << GridMask::Fixed2 << u"0.00"_s;
    QTest::newRow("quantity, whole") << QVariantList{2, 3, 4} << GridMask::Integer << u"9"_s;
    // 0.01 + 0.015 = 0.025 lies halfway between 0.02 and 0.03 and goes to the even 0.02.
    QTest::newRow("half to even at two places") << QVariantList{0.01, 0.015} << GridMask::Fixed2 << u"0.02"_s;
    QTest::newRow("percent") << QVariantList{u"90.0000"_s} << GridMask::Percent << u"90%"_s;
}

void TestFooterGrid::sums()
{
    QFETCH(QVariantList, values);
    QFETCH(GridMask, mask);
    QFETCH(QString, expected);

    // The model gets the grid as its parent, so it lives as long as the grid.
    FooterGrid grid(new QTableView);
    grid.setModel(amounts(values, &grid));
    grid.setSum(1, mask);
    QCOMPARE(grid.text(1), expected);
    // The footer is a header view whose text sits in its model's horizontal header data, so both
    // must show the same total.
    QCOMPARE(grid.footer()->model()->headerData(1, Qt::Horizontal).toString(), expected);
    // Column 0 has nothing set and shows an empty cell.
    QCOMPARE(grid.text(0), QString());
}

void TestFooterGrid::countAndTextMasks_data()
{
    QTest::addColumn<GridMask>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << GridMask::Plain << u"3"_s;
    QTest::newRow("persons") << GridMask::Persons << u"3人"_s;
    QTest::newRow("0.00") << GridMask::Fixed2 << u"3.00"_s;
}

void TestFooterGrid::countAndTextMasks()
{
    QFETCH(GridMask, mask);
    QFETCH(QString, expected);

    FooterGrid grid(new QTableView);
    // insertColumn(0) shifts the names to column 1 and the amounts 1, 2 and null to column 2, so
    // the count in column 1 is 3 rows and the sum in column 2 is 3.
    auto *model = amounts({1, 2, QVariant()}, &grid);
    model->insertColumn(0);
    grid.setModel(model);
    grid.setText(0, u"合计："_s);
    grid.setCount(1, mask);
    grid.setSum(2, GridMask::Yuan);
    QCOMPARE(grid.text(0), u"合计："_s);
    QCOMPARE(grid.text(1), expected);
    QCOMPARE(grid.text(2), u"￥3.00"_s);

    // A later setting replaces the earlier one; clearing leaves the cell empty.
    grid.setText(1, u"人数"_s);
    QCOMPARE(grid.text(1), u"人数"_s);
    // Clearing column 2 leaves the other cells as they were.
    grid.clearColumn(2);
    QCOMPARE(grid.text(2), QString());
}

void TestFooterGrid::followsRowChanges()
{
    FooterGrid grid(new QTableView);
    auto *model = amounts({0.1, 0.2}, &grid);
    grid.setModel(model);
    grid.setCount(0, GridMask::Persons);
    grid.setSum(1, GridMask::Yuan);
    QCOMPARE(grid.text(1), u"￥0.30"_s);

    // Appending a row must update both the count and the sum with no call on the grid: 0.1 + 0.2 +
    // 1000.005 = 1000.305.
    auto *added = new QStandardItem;
    added->setData(u"1000.0050"_s, Qt::EditRole);
    model->appendRow({new QStandardItem(u"y"_s), added});
    QCOMPARE(grid.text(0), u"3人"_s);
    QCOMPARE(grid.text(1), u"￥1000.30"_s); // 1000.305 rounds to even

    // Removing the 0.1 row leaves 0.2 + 1000.005.
    model->removeRow(0);
    QCOMPARE(grid.text(0), u"2人"_s);
    QCOMPARE(grid.text(1), u"￥1000.20"_s); // 1000.205 rounds to even

    // Row 0 now holds 5 in place of 0.2: 5 + 1000.005 = 1005.005, which rounds to "1005.00".
    model->setData(model->index(0, 1), 5, Qt::EditRole);
    QCOMPARE(grid.text(1), u"￥1005.00"_s);

    // clear() removes the columns too, so the footer drops all its sections.
    model->clear();
    QCOMPARE(grid.footer()->count(), 0);
}

void TestFooterGrid::followsFieldsAcrossReload()
{
    // Cells set by field name stay with their field when a reload changes the columns.
    FooterGrid grid(new QTableView);
    GridModel model;
    grid.setModel(&model);
    // Cells are set by field name before any column or record exists; the sum's name is given in
    // lower case, yet the sum lands on CCMCashPay.
    grid.setText(u"CCMNO"_s, u"合计:"_s);
    grid.setSum(u"ccmcashpay"_s, GridMask::Yuan);

    // 0.1 as a double plus "0.2000" as text gives ￥0.30.
    model.setRecords({bill(u"1"_s, 0.1), bill(u"2"_s, u"0.2000"_s)});
    QCOMPARE(grid.text(0), u"合计:"_s);
    QCOMPARE(grid.text(1), u"￥0.30"_s);

    // Swapping the column order moves each cell with its field, so the sum now sits in column 0
    // and the text in column 1.
    model.setColumns({{u"CCMCashPay"_s, u"现金付"_s, GridMask::Yuan}, {u"CCMNO"_s, u"业务单号"_s}});
    QCOMPARE(grid.text(0), u"￥0.30"_s);
    QCOMPARE(grid.text(1), u"合计:"_s);

    // With no rows the sum shows ￥0.00, and the footer keeps one section per column.
    model.setRecords({}, bill(QString(), QVariant()));
    QCOMPARE(grid.text(0), u"￥0.00"_s);
    QCOMPARE(grid.footer()->count(), 2);
}

void TestFooterGrid::cellsLineUpWithColumns_data()
{
    QTest::addColumn<bool>("rowHeader");
    QTest::newRow("grid look") << false;
    QTest::newRow("with row numbers") << true;
}

void TestFooterGrid::cellsLineUpWithColumns()
{
    QFETCH(bool, rowHeader);

    // A parent window holds the grid, so the view's header and the footer are both laid out on
    // screen before any position is compared.
    QWidget window;
    auto *view = new QTableView;
    GridLook::apply(view);
    view->verticalHeader()->setVisible(rowHeader);
    auto *grid = new FooterGrid(view, &window);
    // A count on each of the 8 columns gives every footer section a text.
    QStandardItemModel model(120, 8);
    grid->setModel(&model);
    for (int c = 0; c < 8; ++c)
        grid->setCount(c);
    // Columns wider than the grid, so that it scrolls (widths the screen gives stay as given).
    for (int c = 0; c < 8; ++c)
        view->horizontalHeader()->resizeSection(c, 120);
    // Eight columns of 120 px make 960 px, well beyond the 360 px grid, so the view scrolls
    // horizontally.
    window.resize(360, 240);
    grid->resize(360, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QHeaderView *header = view->horizontalHeader();
    QHeaderView *footer = grid->footer();
    // Processes pending events first, because the footer follows the header through signals and
    // layout, then compares the hidden state, left edge and width of every column; hidden columns
    // skip the position check.
    auto check = [&](const char *step) {
        QApplication::processEvents();
        for (int c = 0; c < 8; ++c) {
            QVERIFY2(footer->isSectionHidden(c) == header->isSectionHidden(c), step);
            if (header->isSectionHidden(c))
                continue;
            QVERIFY2(cellOf(footer, c, grid) == cellOf(header, c, grid),
                     qPrintable(u"%1: column %2 footer at %3+%4, grid at %5+%6"_s.arg(QLatin1StringView(step))
                                    .arg(c)
                                    .arg(cellOf(footer, c, grid).first)
                                    .arg(cellOf(footer, c, grid).second)
                                    .arg(cellOf(header, c, grid).first)
                                    .arg(cellOf(header, c, grid).second)));
        }
    };

    check("shown");
    // Each step changes the header in one way (width, hiding, moving, scrolling, grid width) and
    // checks again, so a failure message names the step that lost the alignment.
    header->resizeSection(1, 170);
    header->resizeSection(4, 33);
    check("resized");
    view->setColumnHidden(2, true);
    check("hidden");
    header->moveSection(header->visualIndex(5), 0);
    check("moved");
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // Makes sure the view really scrolled, or the scrolled step would check nothing new.
    QVERIFY(header->offset() > 0);
    check("scrolled to the right");
    view->setColumnHidden(2, false);
    view->horizontalScrollBar()->setValue(40);
    check("shown again, scrolled part way");
    // Widening the grid to 500 px changes the viewport and the scroll range.
    grid->resize(500, 240);
    check("wider");
}

void TestFooterGrid::totalsNeverCut_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<GridMask>("mask");
    QTest::addColumn<int>("screenWidth"); // a width the screen gives the column, 0 for none
    QTest::addColumn<QString>("total");

    // 61 balances of 9999.99: every cell is narrower than their sum.
    QTest::newRow("sum wider than every cell")
        << u"卡内余额"_s << QStringList(61, u"9999.9900"_s) << GridMask::Fixed2 << 0 << u"609999.39"_s;
    // 10 × 164 = 1640, shown as "￥1640.00", which is wider than the two-letter title needs.
    QTest::newRow("yuan under a short title")
        << u"金额"_s << QStringList(10, u"164"_s) << GridMask::Yuan << 0 << u"￥1640.00"_s;
    QTest::newRow("persons under a one-letter title")
        << u"人"_s << QStringList(12, u"1"_s) << GridMask::Persons << 0 << u"12人"_s;
    // 120000 + 142220 = 262220; a 40 px column given by the screen cannot hold that total, so the
    // column must be widened.
    QTest::newRow("a narrow width the screen gave")
        << u"现金付"_s << QStringList{u"120000"_s, u"142220"_s} << GridMask::Fixed2 << 40 << u"262220.00"_s;
    // 1 + 2 = 3, and 300 px already holds "3.00", so the width must stay 300.
    QTest::newRow("a wide width the screen gave")
        << u"现金付"_s << QStringList{u"1"_s, u"2"_s} << GridMask::Fixed2 << 300 << u"3.00"_s;
}

// What a person sees: each footer text within its cell, the cell as wide as the grid's column. A column
// the screen sized is widened only when its total would not fit, and a total that grows later (a row
// changed, no new reading) widens its column too.
void TestFooterGrid::totalsNeverCut()
{
    QFETCH(QString, title);
    QFETCH(QStringList, amounts);
    QFETCH(GridMask, mask);
    QFETCH(int, screenWidth);
    QFETCH(QString, total);

    QWidget window;
    auto *view = new QTableView;
    GridLook::apply(view);
    auto *grid = new FooterGrid(view, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    GridModel model;
    // Column 1 takes its title and mask from the row, so a short title leaves a narrow header that
    // only the total can widen.
    model.setColumns({{u"CCMNO"_s, u"单号"_s}, {u"CCMCashPay"_s, title, mask}});
    grid->setModel(&model);
    grid->setText(u"CCMNO"_s, u"合计:"_s);
    // Persons rows count the records instead of summing them.
    if (mask == GridMask::Persons)
        grid->setCount(u"CCMCashPay"_s, mask);
    else
        grid->setSum(u"CCMCashPay"_s, mask);
    window.resize(900, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The width is set after the window shows and before any record arrives, so the total computed
    // on loading meets the given width.
    if (screenWidth > 0)
        view->horizontalHeader()->resizeSection(1, screenWidth);
    // Bill numbers 1, 2, ... follow the list size, and the amounts go in as text.
    QList<QSqlRecord> rows;
    for (const QString &a : amounts)
        rows << bill(QString::number(rows.size() + 1), a);
    model.setRecords(rows);
    QCOMPARE(grid->text(1), total);

    const QHeaderView *header = view->horizontalHeader();
    const QHeaderView *footer = grid->footer();
    // The header margin counts on both sides of the text.
    const int margin = footer->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, footer);
    // A column fits when its footer section is at least the text's advance plus two margins and
    // exactly as wide as the view's column.
    auto fits = [&](int c) {
        const int needed = footer->fontMetrics().horizontalAdvance(grid->text(c)) + 2 * margin;
        return footer->sectionSize(c) >= needed && footer->sectionSize(c) == header->sectionSize(c);
    };
    // QTRY retries while events run, because the widening may come after the records are set.
    QTRY_VERIFY2(fits(0) && fits(1),
                 qPrintable(u"%1 in %2 px"_s.arg(grid->text(1)).arg(footer->sectionSize(1))));
    // Only a given width that already holds the total must be left unchanged, such as 300 px for
    // "3.00".
    if (screenWidth > 0 && screenWidth >= footer->fontMetrics().horizontalAdvance(total) + 2 * margin)
        QCOMPARE(header->sectionSize(1), screenWidth);

    if (mask == GridMask::Persons)
        return;
    // A row changed in place: the total grows by digits.
    QSqlRecord changed = model.record(0);
    changed.setValue(u"CCMCashPay"_s, u"99999999"_s);
    model.setRecord(0, changed);
    QVERIFY(grid->text(1) != total);
    QTRY_VERIFY2(fits(1), qPrintable(u"%1 in %2 px"_s.arg(grid->text(1)).arg(footer->sectionSize(1))));
}

void TestFooterGrid::gridLook()
{
    // Checks the settings GridLook::apply puts on a view: no editing, a single whole-row selection
    // and a set alternate row colour.
    QTableView view;
    GridLook::apply(&view);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(view.alternatingRowColors());
    QCOMPARE(view.palette().color(QPalette::AlternateBase), QColor(u"#FFF8DC"_s));
}

QTEST_MAIN(TestFooterGrid)
#include "tst_footergrid.moc"
