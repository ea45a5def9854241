/*
 * Tests GridExport, which turns a table view with a FooterGrid into a GridTable of titles, rows
 * and a footer and writes it as CSV or as an xlsx workbook. The Grid fixture builds a view with a
 * hidden column, a moved column, a sort and totals. The cases read the table directly, or trigger
 * the view's export actions and answer the save dialog and the messages through ScriptedPrompts.
 * Written workbooks are checked by extracting their XML with the unzip tool and rebuilding the
 * cells. Failed writes are forced by a missing folder or by lowering the process file size limit,
 * and must leave an error message and the old file untouched.
 */
#include "tests/fixtures/scriptedprompts.h"
#include "ui/footergrid.h"
#include "ui/gridexport.h"
#include "ui/gridlook.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QProcess>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GridExport::Format)

namespace {

// Builds a six-field record in the order of the Grid columns; the amount is a QVariant so that
// rows can carry either a double or text.
QSqlRecord person(int no, const QString &card, const QString &name, const QVariant &amount, int hours,
                  const QDate &on)
{
    QSqlRecord r;
    r.append(QSqlField(u"BMLNO"_s, QMetaType(QMetaType::Int)));
    r.append(QSqlField(u"BMLCardNO"_s, QMetaType(QMetaType::QString)));
    r.append(QSqlField(u"BMLName"_s, QMetaType(QMetaType::QString)));
    r.append(QSqlField(u"Amount"_s, QMetaType(QMetaType::Double)));
    r.append(QSqlField(u"Hours"_s, QMetaType(QMetaType::Int)));
    r.append(QSqlField(u"OnDay"_s, QMetaType(QMetaType::QDate)));
    r.setValue(0, no);
    r.setValue(1, card);
    r.setValue(2, name);
    r.setValue(3, amount);
    r.setValue(4, hours);
    r.setValue(5, on);
    return r;
}

// A grid as screens set one up: a key column hidden, the day moved to the front, sorted by the amount
// descending, and a totals row. Amounts come as SQLite (doubles) and PostgreSQL ("0.0000" text) give them.
struct Grid
{
    // Members are initialised in declaration order before this body runs, and window is declared
    // first, so the model's parent already exists when the model is created.
    Grid()
    {
        view->setObjectName(u"dgdTest"_s);
        GridLook::apply(view);
        auto *grids = new FooterGrid(view, &window);
        // Each entry gives a field, its title and its mask: the amount in yuan and the hours as an
        // integer.
        model->setColumns({{u"BMLNO"_s, u"编号"_s, GridMask::Plain},
                           {u"BMLCardNO"_s, u"卡号"_s, GridMask::Plain},
                           {u"BMLName"_s, u"姓名"_s, GridMask::Plain},
                           {u"Amount"_s, u"金额"_s, GridMask::Yuan},
                           {u"Hours"_s, u"课时"_s, GridMask::Integer},
                           {u"OnDay"_s, u"日期"_s, GridMask::Plain}});
        // The second name holds a comma, double quotes and a newline to exercise CSV quoting; the
        // third amount is text.
        model->setRecords({person(1, u"0012"_s, u"张三"_s, 1234.5, 12, QDate(2026, 3, 2)),
                           person(2, u"0007"_s, u"王,\"小\"明\n二"_s, -3.25, 3, QDate(2026, 3, 1)),
                           person(3, u"0100"_s, u"李四"_s, u"0.0000"_s, 0, QDate(2026, 3, 3))});
        grids->setModel(model);
        grids->setCount(u"BMLCardNO"_s, GridMask::Persons);
        grids->setText(u"BMLName"_s, u"合计："_s);
        grids->setSum(u"Amount"_s, GridMask::Yuan);
        // Hiding column 0 and moving the day (logical 5) to the front come after the footer is set
        // up, so the export must follow the view's current layout.
        view->setColumnHidden(0, true);
        view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(5), 0);
        // Descending by amount gives 1234.5, then 0, then -3.25, which is the row order of
        // GridCsv.
        model->sort(3, Qt::DescendingOrder);
    }

    QWidget window;
    QTableView *view = new QTableView;
    GridModel *model = new GridModel(&window);
};

// The file as the grid above is written to CSV: titles in the order shown, rows sorted, the footer.
const QByteArray GridCsv = "\xEF\xBB\xBF"
                           "日期,卡号,姓名,金额,课时\r\n"
                           "2026-03-02,0012,张三,1234.50,12\r\n"
                           "2026-03-03,0100,李四,0.00,0\r\n"
                           "2026-03-01,0007,\"王,\"\"小\"\"明\n二\",-3.25,3\r\n"
                           ",3,合计：,1231.25,\r\n";

// Prints one member of a zip archive with the external unzip -p command; it waits up to 30 s and
// aborts the run on a timeout or a non-zero exit, so an empty result never passes as a sheet.
QByteArray unzipped(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, file, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        qFatal("unzip -p %s %s failed", qPrintable(file), qPrintable(member));
    return unzip.readAllStandardOutput();
}

// The first sheet of a workbook, row by row, each cell as "kind:value" (s: a shared string, n: a number,
// followed by "@format" when a number format other than General applies), empty cells as "".
QList<QStringList> sheetCells(const QString &file)
{
    // Shared strings in file order, picked by the index in a string cell's value; the texts of all
    // t elements inside one si are joined, so split runs read as one string.
    QStringList strings;
    {
        QXmlStreamReader xml(unzipped(file, u"xl/sharedStrings.xml"_s));
        QString current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si"_s) {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t"_s && inItem) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si"_s) {
                strings << current;
                inItem = false;
            }
        }
    }
    // Style index -> number format code; the built-in formats the sheet may use besides custom ones.
    QHash<int, QString> codes{{0, {}}, {1, u"0"_s}, {2, u"0.00"_s}};
    // styles[i] is the format code of the i-th xf under cellXfs, which is the index a cell's s
    // attribute names; an empty code means General.
    QList<QString> styles;
    {
        QXmlStreamReader xml(unzipped(file, u"xl/styles.xml"_s));
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Codes are looked up as each xf is read, so this relies on the numFmt entries coming
            // before cellXfs in the file; the inCellXfs flag ignores xf elements outside cellXfs.
            if (xml.isStartElement() && xml.name() == u"numFmt"_s)
                codes.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                             xml.attributes().value(u"formatCode"_s).toString());
            else if (xml.isStartElement() && xml.name() == u"cellXfs"_s)
                inCellXfs = true;
            else if (xml.isEndElement() && xml.name() == u"cellXfs"_s)
                inCellXfs = false;
            else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf"_s)
                styles << codes.value(xml.attributes().value(u"numFmtId"_s).toInt());
        }
    }
    QList<QStringList> rows;
    QXmlStreamReader xml(unzipped(file, u"xl/worksheets/sheet1.xml"_s));
    while (!xml.atEnd()) {
        xml.readNext();
        // Row numbers start at 1, so padding the list to r entries makes rows.last() row r even
        // when some rows are skipped.
        if (xml.isStartElement() && xml.name() == u"row"_s) {
            const int r = xml.attributes().value(u"r"_s).toInt();
            while (rows.size() < r)
                rows.append(QStringList());
        } else if (xml.isStartElement() && xml.name() == u"c"_s) {
            const QString ref = xml.attributes().value(u"r"_s).toString();
            const QString type = xml.attributes().value(u"t"_s).toString();
            const int style = xml.attributes().value(u"s"_s).toInt();
            // Only the first letter of the reference is read, which covers columns A to Z: "D3"
            // gives column 3.
            const int column = ref.at(0).unicode() - 'A';
            QString value;
            // Reads up to the end of this c element and keeps the v text; a cell without v gets an
            // empty value.
            while (!(xml.isEndElement() && xml.name() == u"c"_s) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v"_s)
                    value = xml.readElementText();
            }
            QString cell;
            if (type == u"s"_s) {
                cell = u"s:"_s + strings.value(value.toInt());
            } else {
                cell = u"n:"_s + value;
                if (!styles.value(style).isEmpty())
                    cell += u'@' + styles.value(style);
            }
            QStringList &row = rows.last();
            // Cells missing before this one become empty strings, while no empty cell is added
            // after the last written one, which is why the footer row has four entries.
            while (row.size() < column)
                row.append(QString());
            row.append(cell);
        }
    }
    return rows;
}

// Returns an empty array when the file cannot be opened, which a compare with "old" or GridCsv
// then reports.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files beyond limit bytes cannot be written while it stands, as on a full disk.
class FileSizeLimit
{
public:
    // Ignores SIGXFSZ first, so a write past the limit fails with an error instead of ending the
    // process, then lowers only the soft limit and leaves the hard limit as it was.
    explicit FileSizeLimit(rlim_t limit)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Restores the limit and then the previous signal handler, so later cases write normally.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_old{};
    void (*m_signal)(int);
};

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Number masks give numbers rounded as the mask shows them; other cells, and values of number masks
    // that are no numbers, give the text shown.
    void cells_data()
    {
        // Each row gives the cell value, the mask as an int, the text the grid shows, the expected
        // CSV text and the expected kind.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("kind");
        const int text = int(ExportCell::Kind::Text);
        const int number = int(ExportCell::Kind::Number);
        const int integer = int(ExportCell::Kind::Integer);
        // The text "1234.5000" under yuan becomes the number 1234.50, and the CSV carries neither
        // the sign nor the group separator.
        QTest::newRow("yuan") << QVariant(u"1234.5000"_s) << int(GridMask::Yuan) << u"￥1,234.50"_s
                              << u"1234.50"_s << number;
        QTest::newRow("negative fixed")
            << QVariant(-0.5) << int(GridMask::Fixed2) << u"-0.50"_s << u"-0.50"_s << number;
        // 2.345 rounds half to even to 2.34, the same as the grid shows.
        QTest::newRow("four places shown as two")
            << QVariant(u"2.3450"_s) << int(GridMask::Fixed2) << u"2.34"_s << u"2.34"_s << number;
        // Masks that add a unit keep only the whole number and give an Integer cell.
        QTest::newRow("persons") << QVariant(7) << int(GridMask::Persons) << u"7人"_s << u"7"_s << integer;
        QTest::newRow("percent") << QVariant(90.0) << int(GridMask::Percent) << u"90%"_s << u"90"_s
                                 << integer;
        QTest::newRow("minutes") << QVariant(u"45.0000"_s) << int(GridMask::Minutes) << u"45分钟"_s << u"45"_s
                                 << integer;
        // A null double gives an empty Text cell.
        QTest::newRow("empty amount") << QVariant(QMetaType::fromType<double>()) << int(GridMask::Yuan)
                                      << QString() << QString() << text;
        QTest::newRow("a text under a number mask")
            << QVariant(u"无"_s) << int(GridMask::Yuan) << u"无"_s << u"无"_s << text;
        QTest::newRow("plain number stays text")
            << QVariant(u"0012"_s) << int(GridMask::Plain) << u"0012"_s << u"0012"_s << text;
        // Text starting with = or @ gets a leading apostrophe in CSV so that it stays a text,
        // while "-5" under Plain is written as it is.
        QTest::newRow("formula-like text kept a text")
            << QVariant(u"=SUM(A1)"_s) << int(GridMask::Plain) << u"=SUM(A1)"_s << u"'=SUM(A1)"_s << text;
        QTest::newRow("at sign") << QVariant(u"@x"_s) << int(GridMask::Plain) << u"@x"_s << u"'@x"_s << text;
        QTest::newRow("negative number as text")
            << QVariant(u"-5"_s) << int(GridMask::Plain) << u"-5"_s << u"-5"_s << text;
        QTest::newRow("date") << QVariant(QDate(2026, 3, 2)) << int(GridMask::Plain) << u"2026-03-02"_s
                              << u"2026-03-02"_s << text;
    }
    void cells()
    {
        QFETCH(QVariant, value);
        QFETCH(int, mask);
        QFETCH(QString, shown);
        QFETCH(QString, csv);
        QFETCH(int, kind);
        // exportCell picks the kind from the raw value, the mask and the shown text.
        const ExportCell cell = exportCell(value, GridMask(mask), shown);
        QCOMPARE(int(cell.kind), kind);
        GridTable table;
        table.titles = {u"x"_s};
        table.rows = {{cell}};
        // A one-column table is written as the title row "x" and then the cell, each line ending
        // in CRLF, after the same three leading bytes every CSV here starts with.
        QCOMPARE(csvBytes(table), QByteArray("\xEF\xBB\xBFx\r\n" + csv.toUtf8() + "\r\n"));
    }

    // The visible columns in the order shown, titles without the sort arrow, the rows as sorted and the
    // footer; the hidden key column is left out.
    void tableOfAView()
    {
        Grid g;
        // The model's title for the sorted column carries the arrow, which the table must strip.
        QVERIFY(g.model->headerData(3, Qt::Horizontal).toString().startsWith(u"↓"_s));
        const GridTable table = GridExport::of(g.view)->table();
        QCOMPARE(table.titles, (QStringList{u"日期"_s, u"卡号"_s, u"姓名"_s, u"金额"_s, u"课时"_s}));
        QCOMPARE(table.rows.size(), 3);
        // Row 0 is the top row after sorting, and table column 1 is the card, kept as the text
        // "0012" with its zeros.
        QCOMPARE(table.rows.at(0).at(1).text, u"0012"_s);
        // Row 2 is the -3.25 row and column 3 the amount, compared as Money instead of a double.
        QCOMPARE(table.rows.at(2).at(3).number, Money::parse(u"-3.25").value());
        // One footer cell for each visible column, 5 of the 6.
        QCOMPARE(table.footer.size(), 5);
        QCOMPARE(int(table.footer.at(3).kind), int(ExportCell::Kind::Number));
        QCOMPARE(csvBytes(table), GridCsv);

        // Without totals: no footer row.
        QTableView plain;
        GridLook::apply(&plain);
        // The plain view shares the model but has no FooterGrid, so its table has no footer.
        plain.setModel(g.model);
        QVERIFY(GridExport::of(&plain)->table().footer.isEmpty());
    }

    // Through the grid's menu item: the file chosen in the save dialog holds the grid; a name typed
    // without its extension gets it.
    void exportsCsv()
    {
        Grid g;
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        // The save dialog is answered with this path, given without an extension, so the CSV must
        // land in 学员.csv.
        prompts.files << dir.filePath(u"学员"_s);
        auto *item = g.view->findChild<QAction *>(u"actExportCsv"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"导出到CSV文件..."_s);
        item->trigger();
        // The dialog is asked once, and it suggests a .csv name.
        QCOMPARE(prompts.fileAsks().size(), 1);
        QVERIFY(prompts.fileAsks().first().suggested.endsWith(u".csv"_s));
        // Told where the rows went.
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Information);
        QCOMPARE(prompts.shown().first().text,
                 u"已导出3行到文件“%1”。"_s.arg(QDir::toNativeSeparators(dir.filePath(u"学员.csv"_s))));
        // The file holds the same bytes as GridCsv.
        QCOMPARE(fileBytes(dir.filePath(u"学员.csv"_s)), GridCsv);
        // Only that one file is in the folder afterwards.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"学员.csv"_s});
    }

    // Read back from the workbook: numbers are numeric cells, money with two places, texts as strings.
    void exportsXlsx()
    {
        Grid g;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"学员.xlsx"_s);
        ScriptedPrompts prompts;
        prompts.files << path;
        auto *item = g.view->findChild<QAction *>(u"actExportXlsx"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"导出到Excel文件..."_s);
        item->trigger();
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Information);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"学员.xlsx"_s});
        // One list per sheet row: titles as strings, money as numbers with format 0.00, hours as
        // numbers in General, and the footer row without its trailing empty cell.
        const QList<QStringList> expected{
            {u"s:日期"_s, u"s:卡号"_s, u"s:姓名"_s, u"s:金额"_s, u"s:课时"_s},
            {u"s:2026-03-02"_s, u"s:0012"_s, u"s:张三"_s, u"n:1234.5@0.00"_s, u"n:12"_s},
            {u"s:2026-03-03"_s, u"s:0100"_s, u"s:李四"_s, u"n:0@0.00"_s, u"n:0"_s},
            {u"s:2026-03-01"_s, u"s:0007"_s, u"s:王,\"小\"明\n二"_s, u"n:-3.25@0.00"_s, u"n:3"_s},
            {{}, u"n:3"_s, u"s:合计："_s, u"n:1231.25@0.00"_s},
        };
        QCOMPARE(sheetCells(path), expected);
    }

    // A file that cannot be written: the operator is told which and why, and nothing stands under its
    // name but what stood there before.
    void refusedWrite_data()
    {
        // Four rows, each format once with a missing folder and once with a full disk.
        QTest::addColumn<GridExport::Format>("format");
        QTest::addColumn<bool>("diskFull"); // else: the folder is missing
        for (const auto format : {GridExport::Format::Csv, GridExport::Format::Xlsx}) {
            const QString name = format == GridExport::Format::Csv ? u"csv"_s : u"xlsx"_s;
            QTest::newRow(qPrintable(name + u" missing folder"_s)) << format << false;
            QTest::newRow(qPrintable(name + u" disk full"_s)) << format << true;
        }
    }
    void refusedWrite()
    {
        QFETCH(GridExport::Format, format);
        QFETCH(bool, diskFull);
        Grid g;
        // Enough rows that the file does not fit.
        QList<QSqlRecord> many;
        // 2000 rows make a file well above the 4096-byte limit set below.
        for (int i = 0; i < 2000; ++i)
            many << person(i, QString::number(i), u"学员%1"_s.arg(i), i, 1, QDate(2026, 3, 1));
        g.model->setRecords(many);
        QTemporaryDir dir;
        const QString ext = format == GridExport::Format::Csv ? u".csv"_s : u".xlsx"_s;
        // The missing-folder path points into a folder that does not exist; the full-disk path is
        // in the temporary folder, where an old file is written first.
        const QString path =
            diskFull ? dir.filePath(u"学员"_s + ext) : dir.filePath(u"无此文件夹/学员"_s + ext);
        if (diskFull) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ScriptedPrompts prompts;
        prompts.files << path;
        {
            // The limit lasts only for the export call and is lifted before the checks.
            std::optional<FileSizeLimit> limit;
            if (diskFull)
                limit.emplace(4096);
            GridExport::of(g.view)->exportTo(format);
        }
        // Exactly one message, an error that names the native path.
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown().first().icon, Prompt::Icon::Error);
        QVERIFY2(prompts.shown().first().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(prompts.shown().first().text));
        // On a full disk the old content survives and no other file, hidden ones included,
        // remains; with a missing folder neither the file nor the folder is created.
        if (diskFull) {
            QCOMPARE(fileBytes(path), QByteArray("old"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QFileInfo(path).fileName()});
        } else {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(QDir(dir.path())
                        .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                        .isEmpty());
        }
    }

    // The grid's own menu items stay first; a cancelled save dialog writes nothing and says nothing.
    void menu()
    {
        Grid g;
        auto *own = new QAction(u"选择(&Q)"_s, g.view);
        g.view->addAction(own);
        GridExport *e = GridExport::of(g.view);
        // While the view does not use its actions as its context menu, the list holds only the two
        // export actions.
        QCOMPARE(e->menuActions(), (QList<QAction *>{e->csvAction(), e->xlsxAction()}));
        g.view->setContextMenuPolicy(Qt::ActionsContextMenu);
        // Once it does, the view's own action comes first, then a null entry, then the export
        // actions.
        QCOMPARE(e->menuActions(), (QList<QAction *>{own, nullptr, e->csvAction(), e->xlsxAction()}));
        // A footer grid over a grid without the look still finds its export.
        auto *bare = new QTableView;
        new FooterGrid(bare, &g.window);
        QVERIFY(GridExport::of(bare));

        ScriptedPrompts prompts;
        // No file is queued in the prompts, so the save dialog is cancelled: one dialog is asked
        // and no message is shown.
        e->exportTo(GridExport::Format::Xlsx);
        QCOMPARE(prompts.fileAsks().size(), 1);
        QVERIFY(prompts.shown().isEmpty());
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
