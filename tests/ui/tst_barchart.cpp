#include "ui/barchart.h"
#include "ui/gridlook.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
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
            qobject_cast<QBarSeries *>(chart.findChild<QChartView *>()->chart()->series().value(0));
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
