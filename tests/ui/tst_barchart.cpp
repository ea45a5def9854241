#include "ui/barchart.h"
#include "ui/gridlook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows as the databases hand them over: PostgreSQL gives numeric sums as text.
QList<QSqlRecord> rows(int count)
{
    QList<QSqlRecord> out;
    for (int i = 0; i < count; ++i) {
        QSqlRecord r;
        r.append(QSqlField(u"name"_s, QMetaType(QMetaType::QString)));
        r.append(QSqlField(u"fine"_s, QMetaType(QMetaType::QString)));
        r.append(QSqlField(u"count"_s, QMetaType(QMetaType::Int)));
        r.setValue(0, u"P%1"_s.arg(i));
        r.setValue(1, u"%1.5000"_s.arg(100 - i));
        r.setValue(2, i);
        out << r;
    }
    return out;
}

} // namespace

class TestBarChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values come from the stored figures, not the masked texts, for the columns named; a new load or a
    // move of the current row redraws, the window keeping the current row in view and selected.
    void followsRowsAndCurrentRow()
    {
        GridModel model;
        model.setColumns({{u"name"_s, u"姓名"_s},
                          {u"fine"_s, u"罚款总额"_s, GridMask::Yuan},
                          {u"count"_s, u"次数"_s, GridMask::Persons}});
        QTableView view;
        view.setModel(&model);
        BarChart chart;
        chart.follow(&view, u"name"_s, {{u"fine"_s, u"罚款总额"_s}, {u"count"_s, u"次数"_s}});
        QVERIFY(chart.groups().isEmpty());

        model.setRecords(rows(3));
        QCOMPARE(chart.groups(), (QStringList{u"P0"_s, u"P1"_s, u"P2"_s}));
        QCOMPARE(chart.values(0), (QList<double>{100.5, 99.5, 98.5}));
        QCOMPARE(chart.values(1), (QList<double>{0, 1, 2}));
        QCOMPARE(chart.selectedGroup(), -1);

        view.setCurrentIndex(model.index(1, 0));
        QCOMPARE(chart.selectedGroup(), 1);

        model.setRecords(rows(BarChart::MaxGroups + 5));
        QCOMPARE(chart.groups().size(), BarChart::MaxGroups);
        QCOMPARE(chart.groups().first(), u"P0"_s);

        // Past the first window the chart moves on so the current row is its last group.
        view.setCurrentIndex(model.index(BarChart::MaxGroups + 2, 0));
        QCOMPARE(chart.groups().first(), u"P3"_s);
        QCOMPARE(chart.groups().last(), u"P%1"_s.arg(BarChart::MaxGroups + 2));
        QCOMPARE(chart.selectedGroup(), BarChart::MaxGroups - 1);

        model.clear();
        QVERIFY(chart.groups().isEmpty());
        QVERIFY(chart.values(0).isEmpty());
    }

    // The names an axis shows: short ones as they are, long ones cut, and no two alike, whether they are
    // cut alike or the same name twice.
    void shownLabels_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("short names and dates")
            << QStringList{u"铅笔"_s, u"2026-12-01"_s, u"Watercolour set"_s}
            << QStringList{u"铅笔"_s, u"2026-12-01"_s, u"Watercolour set"_s};
        QTest::newRow("long name cut")
            << QStringList{u"儿童创意美术启蒙班第二期"_s} << QStringList{u"儿童创意美术启…"_s};
        QTest::newRow("cut alike, cut later")
            << QStringList{u"素描基础班(周六上午场)"_s, u"素描基础班(周六下午场)"_s, u"声乐"_s}
            << QStringList{u"素描基础班(周六上…"_s, u"素描基础班(周六下…"_s, u"声乐"_s};
        QTest::newRow("one ending where the other is cut")
            << QStringList{u"钢琴一对一提高班"_s, u"钢琴一对一提高班A"_s}
            << QStringList{u"钢琴一对一提高班"_s, u"钢琴一对一提高…"_s};
        QTest::newRow("the same name twice") << QStringList{u"王芳"_s, u"李雷"_s, u"王芳"_s, u"王芳(2)"_s}
                                             << QStringList{u"王芳"_s, u"李雷"_s, u"王芳(3)"_s, u"王芳(2)"_s};
        QTest::newRow("no names") << QStringList{QString(), QString()} << QStringList{QString(), u"(2)"_s};
    }
    void shownLabels()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QCOMPARE(BarChart::shownLabels(names), shown);
    }

    // Where a person looks: the axis shows every group under a name of its own, uncut by the chart; the
    // bars' tooltip has the whole name and the figures as the grid shows them; the chart is tall enough
    // to read; upright bars tilt names that do not fit under them.
    void axisShowsEveryGroupReadably()
    {
        GridModel model;
        model.setColumns({{u"name"_s, u"课程"_s}, {u"fine"_s, u"金额"_s, GridMask::Yuan}});
        QList<QSqlRecord> records = rows(4);
        const QStringList names{u"素描基础班(周六上午)"_s, u"素描基础班(周六下午)"_s, u"王芳"_s, u"王芳"_s};
        for (int i = 0; i < 4; ++i)
            records[i].setValue(0, names.at(i));
        model.setRecords(records);
        QTableView view;
        view.setModel(&model);
        BarChart chart;
        chart.follow(&view, u"name"_s, {{u"fine"_s, u"金额"_s}});
        QVERIFY(chart.minimumHeight() >= 200);

        QCOMPARE(chart.groups(), names);
        const QStringList shown = chart.shownGroups();
        QCOMPARE(shown.size(), names.size());
        QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), names.size());
        const QChart *drawn = chart.findChild<QChartView *>()->chart();
        QVERIFY(qobject_cast<QHorizontalBarSeries *>(drawn->series().value(0)));
        for (const QAbstractAxis *axis : drawn->axes())
            QVERIFY(!axis->truncateLabels());
        QVERIFY(chart.toolTip(1).contains(names.at(1)));
        QVERIFY(chart.toolTip(1).contains(u"￥99.50"_s));

        chart.setOrientation(Qt::Vertical);
        QVERIFY(qobject_cast<QBarSeries *>(chart.findChild<QChartView *>()->chart()->series().value(0)));
        QCOMPARE(chart.shownGroups(), shown);
        chart.resize(320, 240);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        auto *groupAxis = qobject_cast<QBarCategoryAxis *>(
            chart.findChild<QChartView *>()->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(groupAxis);
        QVERIFY(groupAxis->labelsAngle() != 0);
        for (int i = 0; i < 4; ++i)
            records[i].setValue(0, u"P%1"_s.arg(i));
        model.setRecords(records);
        groupAxis = qobject_cast<QBarCategoryAxis *>(
            chart.findChild<QChartView *>()->chart()->axes(Qt::Horizontal).value(0));
        QCOMPARE(groupAxis->labelsAngle(), 0);
    }

    // The current row's bars are drawn darker in each set's own colour, so the sets stay apart there.
    void selectedBarsKeepTheirColours()
    {
        GridModel model;
        model.setColumns({{u"name"_s, u"姓名"_s}, {u"fine"_s, u"罚款总额"_s}, {u"count"_s, u"次数"_s}});
        model.setRecords(rows(3));
        QTableView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(1, 0));
        BarChart chart;
        chart.follow(&view, u"name"_s, {{u"fine"_s, u"罚款总额"_s}, {u"count"_s, u"次数"_s}});
        const auto *series =
            qobject_cast<QAbstractBarSeries *>(chart.findChild<QChartView *>()->chart()->series().value(0));
        QVERIFY(series);
        const QList<QBarSet *> sets = series->barSets();
        QCOMPARE(sets.size(), 2);
        QVERIFY(sets[0]->color() != sets[1]->color());
        for (QBarSet *set : sets) {
            QVERIFY(set->isBarSelected(1));
            QCOMPARE(set->selectedColor(), set->color().darker(160));
        }
    }
};

QTEST_MAIN(TestBarChart)
#include "tst_barchart.moc"
