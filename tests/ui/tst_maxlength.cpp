#include "tests/fixtures/typing.h"
#include "ui/maxlength.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

// A memo box takes no more than its limit, however the text comes in, and drops the excess where it
// came in.
class TestMaxLength : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memoBox_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // where the new text goes; -1: set by the program
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("typed up to the limit") << u"ab"_s << 2 << u"cd"_s << false << u"abcd"_s;
        QTest::newRow("typed past the limit") << u"abcd"_s << 4 << u"字e"_s << false << u"abcd"_s;
        QTest::newRow("typed in the middle") << u"abcd"_s << 1 << u"x"_s << false << u"abcd"_s;
        QTest::newRow("pasted in the middle") << u"ab"_s << 1 << u"xyz"_s << true << u"axyb"_s;
        QTest::newRow("pasted across lines") << u"a"_s << 1 << u"\nb\ncd"_s << true << u"a\nb\n"_s;
        QTest::newRow("set by the program") << QString() << -1 << u"abcdef"_s << false << u"abcd"_s;
    }
    void memoBox()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QPlainTextEdit box;
        setMaxLength(&box, 4);
        box.setPlainText(before);
        if (cursor < 0) {
            box.setPlainText(typed);
        } else {
            QTextCursor c = box.textCursor();
            c.setPosition(cursor);
            box.setTextCursor(c);
            if (pasted)
                box.insertPlainText(typed);
            else
                typeText(&box, typed);
        }
        QTEST(box.toPlainText(), "after");
    }
};

QTEST_MAIN(TestMaxLength)
#include "tst_maxlength.moc"
