#include "data/tformdbmain.h"
#include "tests/fixtures/scriptedprompts.h"
#include "ui/report.h"

#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

struct PdfInfo
{
    int pages = 0;
    qreal width = 0; // points
    qreal height = 0;
};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

PdfInfo pdfInfo(const QString &pdf)
{
    PdfInfo info;
    const QString out = run(u"pdfinfo"_s, {pdf});
    const auto pages =
        QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption).match(out);
    const auto size =
        QRegularExpression(u"^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s, QRegularExpression::MultilineOption)
            .match(out);
    info.pages = pages.captured(1).toInt();
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    return info;
}

QString pdfText(const QString &pdf)
{
    return run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
}

// Cells of one printed line come out separated by blanks, and ideographic spaces vary with the
// extractor; texts are compared without any white space.
QString squeezed(QString text)
{
    static const QRegularExpression blanks(u"[\\s\\x{3000}]+"_s);
    return text.remove(blanks);
}

// The PDF writer names each glyph by the lowest code point that the font maps to it, so a few
// ideographs read back as their Kangxi-radical twins of the same glyph (一 as ⼀, 页 as ⻚). Expected
// texts are spelled that way too, and compared without white space.
QString expectedText(const QString &text)
{
    static const QHash<QChar, QChar> twins = [] {
        QHash<QChar, QChar> out;
        QString all;
        for (char16_t uc = 1; uc < 0xFFFF; ++uc)
            if (!QChar::isSurrogate(uc))
                all += QChar(uc);
        const QList<quint32> glyphs =
            QRawFont::fromFont(QFont(u"Noto Sans CJK SC"_s)).glyphIndexesForString(all);
        if (glyphs.size() != all.size())
            qFatal("unexpected glyph count");
        QHash<quint32, QChar> first;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (glyphs.at(i) == 0)
                continue;
            const auto it = first.constFind(glyphs.at(i));
            if (it == first.cend())
                first.insert(glyphs.at(i), all.at(i));
            else
                out.insert(all.at(i), *it);
        }
        return out;
    }();
    QString out = squeezed(text);
    for (QChar &c : out)
        c = twins.value(c, c);
    return out;
}

QStandardItemModel *dataset(const QStringList &fields, const QList<QVariantList> &rows, QObject *parent)
{
    auto *model = new QStandardItemModel(int(rows.size()), int(fields.size()), parent);
    model->setHorizontalHeaderLabels(fields);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            model->setData(model->index(r, c), rows.at(r).value(c));
    return model;
}

// Hands out its rows in slices, as a query model does, so a report must fetch them all.
class LazyModel : public QAbstractTableModel
{
public:
    LazyModel(int total, QObject *parent) : QAbstractTableModel(parent), m_total(total) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_fetched; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() == 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const int n = index.row() + 1;
        switch (index.column()) {
        case 0:
            return u"R%1"_s.arg(n, 3, 10, QChar(u'0'));
        case 1:
            return u"学员%1号"_s.arg(n);
        case 2:
            return u"HIDDEN%1X"_s.arg(n);
        default:
            return u"%1.5"_s.arg(n);
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        return QStringList{u"卡号"_s, u"姓名"_s, u"密码"_s, u"卡内余额"_s}.value(section);
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_fetched < m_total;
    }
    void fetchMore(const QModelIndex &) override
    {
        const int next = qMin(m_total, m_fetched + 25);
        beginInsertRows({}, m_fetched, next - 1);
        m_fetched = next;
        endInsertRows();
    }

private:
    int m_total;
    int m_fetched = 25;
};

// Shows amounts with two decimals, as the money columns of the screens do.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return Money::parse(value.toString())->format(2);
    }
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void bandReport_data();
    void bandReport();
    void receiptFollowsPaperSetting_data();
    void receiptFollowsPaperSetting();
    void gridReport();
    void gridTurnsSideways_data();
    void gridTurnsSideways();
    void previewDialog();
    void templateFailure_data();
    void templateFailure();
    void parseErrors_data();
    void parseErrors();
    void shippedTemplatesParse_data();
    void shippedTemplatesParse();
    void formatValue_data();
    void formatValue();

private:
    QString m_shipped;
    QTemporaryDir m_tmp;
};

void TestReport::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    const QString source = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    m_shipped =
        source.isEmpty() ? QCoreApplication::applicationDirPath() + u"/../report"_s : source + u"/report"_s;
    QVERIFY2(QFileInfo::exists(m_shipped + u"/Payment.rmf"_s), qPrintable(m_shipped));
}

void TestReport::init()
{
    Report::setTemplateDir(m_shipped);
    IniRecord.UnitName = u"岚溪艺术学校"_s;
    IniRecord.UnitTel = u"0571-88886666"_s;
    IniRecord.UnitAddr = u"文一路 12 号"_s;
    IniRecord.BillString = u"欢迎再次光临"_s;
    IniRecord.PrintPage = 0;
}

void TestReport::cleanup()
{
    Report::setPreviewHandler({});
    Report::setTemplateDir({});
}

void TestReport::bandReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<Report::Variables>("variables");
    QTest::addColumn<bool>("throughPreview");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("recharge slip, amounts formatted")
        << u"CongZhi.rmf"_s << QStringList() << QList<QVariantList>()
        << Report::Variables{{u"Title"_s, u"学员卡充值"_s}, {u"keren"_s, u"00012345"_s},
                             {u"admin"_s, u"O'Brien"_s},    {u"Cash"_s, u"120.5"_s},
                             {u"CMFCash"_s, u"500"_s},      {u"CashNew"_s, u"620.5"_s},
                             {u"CMFType"_s, u"现金"_s}}
        << false << QStringList{u"学员卡充值"_s,    u"00012345"_s,   u"O'Brien"_s,     u"120.50"_s,
                                u"500.00"_s,        u"620.50"_s,     u"现金"_s,        u"岚溪艺术学校"_s,
                                u"0571-88886666"_s, u"文一路12号"_s, u"欢迎再次光临"_s}
        << QStringList{u"["_s};

    QTest::newRow("receipt through the preview, caller's UnitName wins")
        << u"Payment.rmf"_s << QStringList{u"SL"_s, u"DJ"_s, u"ZK"_s, u"XJ"_s, u"XM"_s}
        << QList<QVariantList>{{2, u"12.5"_s, u"100.0000"_s, u"25.0000"_s, u"素描铅笔"_s},
                               {1, u"180"_s, u"85.5"_s, u"153.9"_s, u"少儿油画 (周六班)"_s}}
        << Report::Variables{{u"keren"_s, u"O'Brien 张(卡内余额:80.00元)"_s},
                             {u"admin"_s, u"李老师"_s},
                             {u"ZHJE"_s, u"178.90"_s},
                             {u"FK"_s, u"学员卡　：100.00\r现金　　：100.00\r找零　　：21.10\r"_s},
                             {u"UnitName"_s, u"岚溪艺术学校 城东校区"_s}}
        << true
        << QStringList{u"O'Brien张(卡内余额:80.00元)"_s,
                       u"李老师"_s,
                       u"素描铅笔"_s,
                       u"12.50"_s,
                       u"25.00"_s,
                       u"100%"_s,
                       u"少儿油画(周六班)"_s,
                       u"180.00"_s,
                       u"85.5%"_s,
                       u"153.90"_s,
                       u"￥178.90"_s,
                       u"学员卡：100.00"_s,
                       u"现金：100.00"_s,
                       u"找零：21.10"_s,
                       u"岚溪艺术学校城东校区"_s,
                       u"欢迎再次光临"_s}
        << QStringList{u"25.0000"_s, u"100.0000"_s};

    QTest::newRow("timetable, date-times from both databases")
        << u"ServiceTime.rmf"_s
        << QStringList{u"bslname"_s, u"BSLLong"_s, u"BELName"_s, u"BSCTime"_s, u"BSCRoom"_s, u"SCWeek"_s}
        << QList<QVariantList>{{u"少儿国画"_s, 90, u"王 O'Neil"_s, QDateTime(QDate(2024, 3, 5), QTime(14, 0)),
                                u"A3-101"_s, u"二"_s},
                               {u"少儿国画"_s, 90, u"王 O'Neil"_s, u"2024-03-07 09:30:00"_s, u"A3-102"_s,
                                u"四"_s}}
        << Report::Variables() << false
        << QStringList{u"少儿国画"_s, u"王O'Neil"_s, u"90分钟"_s,  u"2024-03-0514:00"_s, u"2024-03-0709:30"_s,
                       u"A3-101"_s,   u"A3-102"_s,   u"共2节课"_s, u"岚溪艺术学校"_s}
        << QStringList{u"14:00:00"_s};

    QTest::newRow("attendance ticket")
        << u"OnDuty0.rmf"_s << QStringList() << QList<QVariantList>()
        << Report::Variables{{u"XY"_s, u"D'Arcy 陈"_s},
                             {u"KCMC"_s, u"钢琴一对一"_s},
                             {u"Room"_s, u"琴房 2"_s},
                             {u"SJ"_s, u"2024-03-05 14:07:33"_s},
                             {u"KP"_s, u"迟到"_s}}
        << true << QStringList{u"D'Arcy陈"_s,           u"钢琴一对一"_s, u"琴房2"_s,
                               u"2024-03-0514:07:33"_s, u"迟到"_s,       u"0571-88886666"_s}
        << QStringList();
}

void TestReport::bandReport()
{
    QFETCH(QString, file);
    QFETCH(QStringList, fields);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(Report::Variables, variables);
    QFETCH(bool, throughPreview);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    ScriptedPrompts prompts;
    QObject owner;
    const QAbstractItemModel *model = fields.isEmpty() ? nullptr : dataset(fields, rows, &owner);
    const QString pdf = m_tmp.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    if (throughPreview) {
        int previews = 0;
        Report::setPreviewHandler([&](const Report::Document &doc) {
            ++previews;
            QVERIFY(Report::writePdf(doc, pdf));
        });
        QVERIFY(Report::previewBand(nullptr, file, model, variables));
        QCOMPARE(previews, 1);
    } else {
        QVERIFY(Report::exportBandPdf(nullptr, file, model, variables, pdf));
    }
    QCOMPARE(prompts.shown().size(), 0);

    const QString raw = pdfText(pdf);
    const QString text = squeezed(raw);
    for (const QString &e : expected)
        QVERIFY2(text.contains(expectedText(e)), qPrintable(u"missing “%1” in:\n%2"_s.arg(e, raw)));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(expectedText(a)), qPrintable(u"unexpected “%1” in:\n%2"_s.arg(a, raw)));
    QCOMPARE(pdfInfo(pdf).pages, 1); // slips grow with their content instead of breaking
}

void TestReport::receiptFollowsPaperSetting_data()
{
    QTest::addColumn<int>("printPage");
    QTest::addColumn<qreal>("widthMm");
    QTest::newRow("58 mm") << 0 << 58.0;
    QTest::newRow("76 mm") << 1 << 76.0;
}

void TestReport::receiptFollowsPaperSetting()
{
    QFETCH(int, printPage);
    QFETCH(qreal, widthMm);
    IniRecord.PrintPage = printPage;

    QObject owner;
    const QStringList fields{u"SL"_s, u"DJ"_s, u"ZK"_s, u"XJ"_s, u"XM"_s};
    QList<QVariantList> few{{1, u"10"_s, u"100"_s, u"10"_s, u"画纸"_s}};
    QList<QVariantList> many;
    for (int i = 0; i < 60; ++i)
        many << QVariantList{1, u"10"_s, u"100"_s, u"10"_s, u"画纸 %1"_s.arg(i)};
    const QString short_ = m_tmp.filePath(u"short%1.pdf"_s.arg(printPage));
    const QString long_ = m_tmp.filePath(u"long%1.pdf"_s.arg(printPage));
    QVERIFY(Report::exportBandPdf(nullptr, u"Payment.rmf"_s, dataset(fields, few, &owner), {}, short_));
    QVERIFY(Report::exportBandPdf(nullptr, u"Payment.rmf"_s, dataset(fields, many, &owner), {}, long_));

    const PdfInfo a = pdfInfo(short_);
    const PdfInfo b = pdfInfo(long_);
    const qreal points = widthMm / 25.4 * 72;
    QVERIFY2(qAbs(a.width - points) < 1.5, qPrintable(QString::number(a.width)));
    QVERIFY2(qAbs(b.width - points) < 1.5, qPrintable(QString::number(b.width)));
    QCOMPARE(a.pages, 1);
    QCOMPARE(b.pages, 1);
    // Sixty more lines of two rows each make the paper far longer.
    QVERIFY2(b.height > a.height + 60 * 2 * 8, qPrintable(u"%1 vs %2"_s.arg(b.height).arg(a.height)));
    QVERIFY(squeezed(pdfText(long_)).contains(expectedText(u"画纸59"_s)));
}

void TestReport::gridReport()
{
    const int total = 130;
    QTableView view;
    auto *model = new LazyModel(total, &view);
    view.setModel(model);
    view.setColumnHidden(2, true);
    view.setRowHidden(4, true);
    view.setItemDelegateForColumn(3, new AmountDelegate(&view));
    // Shown order: 姓名, 卡号, 卡内余额.
    view.horizontalHeader()->moveSection(1, 0);
    QVERIFY(model->rowCount() < total);

    ScriptedPrompts prompts;
    std::optional<Report::Document> prepared;
    Report::setPreviewHandler([&](const Report::Document &doc) { prepared = doc; });
    QVERIFY(Report::previewGrid(nullptr, u"MemberList.rls"_s, &view, u"会 员 信 息"_s));
    QVERIFY(prepared);
    const QString pdf = m_tmp.filePath(u"grid.pdf"_s);
    QVERIFY(Report::exportGridPdf(nullptr, u"MemberList.rls"_s, &view, u"会 员 信 息"_s, pdf));
    QCOMPARE(prompts.shown().size(), 0);

    const PdfInfo info = pdfInfo(pdf);
    QVERIFY2(info.pages >= 2, qPrintable(QString::number(info.pages)));
    QCOMPARE(info.pages, prepared->pages.size());
    QVERIFY(info.width > info.height); // the list is printed landscape

    const QString raw = pdfText(pdf);
    const QStringList pages = raw.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), info.pages);
    for (int p = 0; p < info.pages; ++p) {
        const QString page = squeezed(pages.at(p));
        // Column titles repeat on every page, in the order shown, and the hidden one never appears.
        QVERIFY2(page.contains(expectedText(u"姓名卡号卡内余额"_s)), qPrintable(pages.at(p)));
        QVERIFY(!page.contains(expectedText(u"密码"_s)));
        QVERIFY2(page.contains(expectedText(u"第%1页，共%2页"_s.arg(p + 1).arg(info.pages))),
                 qPrintable(pages.at(p)));
    }
    const QString text = squeezed(raw);
    QVERIFY(text.contains(expectedText(u"会员信息"_s)));
    QVERIFY(text.contains(expectedText(u"共129人"_s)));
    QVERIFY(!text.contains(u"HIDDEN"_s));
    // Every shown row exactly once, as the grid shows it, none cut off at a page end.
    for (int n = 1; n <= total; ++n) {
        const QString row = expectedText(u"学员%1号R%2%3.50"_s.arg(n).arg(n, 3, 10, QChar(u'0')).arg(n));
        QCOMPARE(text.count(row), n == 5 ? 0 : 1);
    }
}

void TestReport::gridTurnsSideways_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("fits upright") << 5 << false;
    QTest::newRow("too wide for upright") << 9 << true;
}

void TestReport::gridTurnsSideways()
{
    QFETCH(int, columns);
    QFETCH(bool, landscape);
    QStandardItemModel model(3, columns);
    QTableView view;
    view.setModel(&model);
    for (int c = 0; c < columns; ++c)
        view.setColumnWidth(c, 96); // an inch each; upright A4 holds about seven
    const std::optional<Report::Document> doc = Report::prepareGrid(nullptr, u"Grid.rls"_s, &view, u"查询"_s);
    QVERIFY(doc);
    QCOMPARE(doc->paper.width() > doc->paper.height(), landscape);
    QCOMPARE(qRound(qMax(doc->paper.width(), doc->paper.height())), 297);
}

void TestReport::previewDialog()
{
    // Without a handler the operator gets the print preview; it must hold every page of the report.
    QTableView view;
    view.setModel(new LazyModel(130, &view));
    const std::optional<Report::Document> doc = Report::prepareGrid(nullptr, u"Grid.rls"_s, &view, u"查询"_s);
    QVERIFY(doc);
    QVERIFY(doc->pages.size() >= 2);

    int seen = -1;
    QString caption;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        caption = dialog->windowTitle();
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            seen = preview->pageCount();
        dialog->reject();
    });
    poll.start(20);
    QVERIFY(Report::previewGrid(nullptr, u"Grid.rls"_s, &view, u"查询"_s));
    QCOMPARE(caption, u"打印预览"_s);
    QCOMPARE(seen, doc->pages.size());
}

void TestReport::templateFailure_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content"); // empty: the file does not exist
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing band template") << u"Payment.rmf"_s << QString() << false << u"文件不存在"_s;
    QTest::newRow("missing grid template") << u"Stock.rls"_s << QString() << true << u"文件不存在"_s;
    QTest::newRow("unknown paper") << u"CongZhi.rmf"_s << u"[Page]\nSize = Letter\n"_s << false
                                   << u"第 2 行"_s;
    QTest::newRow("unclosed placeholder")
        << u"OnDuty0.rmf"_s << u"[Title]\ntext : 学员：[XY\n"_s << false << u"第 2 行"_s;
    QTest::newRow("grid report from a slip template")
        << u"Slip.rls"_s << u"[Title]\ntext : [title]\n"_s << true << u"[Grid]"_s;
}

void TestReport::templateFailure()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(bool, grid);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Report::setTemplateDir(dir.path());
    if (!content.isEmpty()) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    int previews = 0;
    Report::setPreviewHandler([&](const Report::Document &) { ++previews; });
    ScriptedPrompts prompts;
    QTableView view;
    QStandardItemModel model(1, 1);
    view.setModel(&model);
    const QString pdf = dir.filePath(u"out.pdf"_s);

    const bool shown = grid ? Report::previewGrid(nullptr, file, &view, u"标题"_s)
                            : Report::previewBand(nullptr, file, &model, {});
    const bool exported = grid ? Report::exportGridPdf(nullptr, file, &view, u"标题"_s, pdf)
                               : Report::exportBandPdf(nullptr, file, &model, {}, pdf);
    QVERIFY(!shown);
    QVERIFY(!exported);
    QCOMPARE(previews, 0);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(prompts.shown().size(), 2);
    for (const Prompt::Shown &s : prompts.shown()) {
        QCOMPARE(s.icon, Prompt::Icon::Warning);
        QCOMPARE(s.caption, u"系统提示"_s);
        QVERIFY2(s.text.contains(QDir::toNativeSeparators(dir.filePath(file))), qPrintable(s.text));
        QVERIFY2(s.text.contains(reason), qPrintable(s.text));
    }
}

void TestReport::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("line before any section") << u"text : x\n"_s << u"第 1 行"_s;
    QTest::newRow("unknown section") << u"[Page]\n\n[Footer]\n"_s << u"第 3 行：未知的段 [Footer]"_s;
    QTest::newRow("section twice") << u"[Title]\n[title]\n"_s << u"第 2 行"_s;
    QTest::newRow("unknown option") << u"[Title]\ntext italic : x\n"_s << u"第 2 行：未知的选项 “italic”"_s;
    QTest::newRow("cell without colon") << u"[Title]\ntext : a | right b\n"_s << u"第 2 行"_s;
    QTest::newRow("widths over the paper") << u"[Detail]\ntext w=60% : a | w=50% : b\n"_s << u"100%"_s;
    QTest::newRow("stray bracket") << u"# note\n[Title]\ntext : a]\n"_s << u"第 3 行"_s;
    QTest::newRow("bad number mask") << u"[Detail]\ntext : [XJ:0.0.0]\n"_s << u"0.0.0"_s;
    QTest::newRow("unknown line kind") << u"[Summary]\nbox 3\n"_s << u"第 2 行"_s;
    QTest::newRow("bad margin count") << u"[Page]\nMargins = 1 2\n"_s << u"第 2 行"_s;
    QTest::newRow("grid and detail together") << u"[Grid]\n[Detail]\ntext : [a]\n"_s << u"[Grid]"_s;
}

void TestReport::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const Report::TemplateRead read = Report::parseTemplate(text);
    QVERIFY(!read.done);
    QVERIFY2(read.refusal.contains(error), qPrintable(read.refusal));
}

void TestReport::shippedTemplatesParse_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = QDir(m_shipped).entryList({u"*.rmf"_s, u"*.rls"_s}, QDir::Files, QDir::Name);
    for (const QString &required : {u"Payment.rmf"_s, u"ServiceTime.rmf"_s, u"CongZhi.rmf"_s,
                                    u"OnDuty0.rmf"_s, u"MemberList.rls"_s, u"Grid.rls"_s})
        QVERIFY2(files.contains(required), qPrintable(required));
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << QDir(m_shipped).filePath(f);
}

void TestReport::shippedTemplatesParse()
{
    QFETCH(QString, path);
    const Report::TemplateRead read = Report::loadTemplate(path);
    QVERIFY2(read.done, qPrintable(read.refusal));
    const Report::Template *tpl = &read.tpl;
    // Grid reports print a grid; slips are receipts whose paper follows the settings.
    if (path.endsWith(u".rls"_s)) {
        QVERIFY(tpl->hasGrid);
    } else {
        QVERIFY(tpl->receipt);
        QVERIFY(!tpl->hasGrid);
    }
}

void TestReport::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text amount, two places") << QVariant(u"120.5"_s) << u"0.00"_s << u"120.50"_s;
    QTest::newRow("database numeric text") << QVariant(u"25.0000"_s) << u"0.00"_s << u"25.00"_s;
    QTest::newRow("yuan sign, negative") << QVariant(u"-3"_s) << u"￥0.00"_s << u"-￥3.00"_s;
    QTest::newRow("half to even down") << QVariant(u"2.345"_s) << u"0.00"_s << u"2.34"_s;
    QTest::newRow("half to even up") << QVariant(u"2.355"_s) << u"0.00"_s << u"2.36"_s;
    QTest::newRow("double rounds as its shortest text") << QVariant(1.005) << u"0.00"_s << u"1.00"_s;
    QTest::newRow("optional decimals dropped") << QVariant(u"85.50"_s) << u"0.##"_s << u"85.5"_s;
    QTest::newRow("optional decimals all zero") << QVariant(u"100.0000"_s) << u"0.##"_s << u"100"_s;
    QTest::newRow("whole number with suffix") << QVariant(12) << u"0人"_s << u"12人"_s;
    QTest::newRow("padded whole digits") << QVariant(7) << u"000"_s << u"007"_s;
    QTest::newRow("not a number stays") << QVariant(u"免费"_s) << u"0.00"_s << u"免费"_s;
    QTest::newRow("empty stays empty") << QVariant(QString()) << u"0.00"_s << QString();
    QTest::newRow("null stays empty") << QVariant() << u"0.00"_s << QString();
    QTest::newRow("double without mask") << QVariant(0.1 + 0.2) << QString() << u"0.3"_s;
    QTest::newRow("date-time without mask")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))) << QString() << u"2024-03-05 14:07:33"_s;
    QTest::newRow("date-time mask on text")
        << QVariant(u"2024-03-05 14:07:33"_s) << u"yyyy年M月d日 HH:mm"_s << u"2024年3月5日 14:07"_s;
    QTest::newRow("date mask on a date") << QVariant(QDate(2024, 12, 1)) << u"yy/MM/dd"_s << u"24/12/01"_s;
    QTest::newRow("time mask on a time") << QVariant(QTime(9, 5)) << u"HH:mm"_s << u"09:05"_s;
    QTest::newRow("date mask on other text") << QVariant(u"明天"_s) << u"yyyy-MM-dd"_s << u"明天"_s;
}

void TestReport::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(Report::formatValue(value, mask), expected);
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
