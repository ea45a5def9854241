#pragma once

#include "data/tformdbmain.h"
#include "frontdesk/cashops.h"
#include "tests/fixtures/testdb.h"

#include <QtTest>

// A small school for the cashier tests.
//
//   grade    银卡: goods at 90 %, courses at 80 %
//   students 1001 张三 (银卡, balance 500, password 123); 1002 李四 (银卡, balance 30);
//            1003 disabled card; 1004 deleted student
//   staff    E01 王顾问 (consultant), E02 李老师 (teacher)
//   goods    G01 铅笔 2.50, commission 10 %; G02 画板 120, commission 5 元 per item; stock 10 each
//   courses  P01 素描: public class, 40 per lesson, 3 lessons, three live sessions and a void record;
//            P02 速写: public class without sessions, 50 per lesson, 2 lessons;
//            S01 色彩: small class, 60 per lesson
namespace CashFixture {

using namespace Qt::StringLiterals;

inline const QDateTime Now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33));

inline Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

inline Money moneyOf(const QVariant &value)
{
    return Money::fromVariant(value);
}

inline qint64 key(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

inline qint64 member(TformDbMain &db, const QString &card)
{
    return key(db, u"select BMLNO from BMemberList where BMLCardNO = ?"_s, {card});
}
inline qint64 goods(TformDbMain &db, const QString &code)
{
    return key(db, u"select BGLNO from BGoodsList where BGLCode = ?"_s, {code});
}
inline qint64 course(TformDbMain &db, const QString &code)
{
    return key(db, u"select BSLNO from BServiceList where BSLCode = ?"_s, {code});
}
inline qint64 staff(TformDbMain &db, const QString &code)
{
    return key(db, u"select BELNO from BEmployeeList where BELCode = ?"_s, {code});
}

inline qint64 addSession(TformDbMain &db, qint64 courseNo, const QDateTime &at, int unuseful = 0,
                         const QVariant &assess = QVariant(QMetaType::fromType<QString>()))
{
    return db
        .scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCUnuseful, "
                u"BSCAssess)"
                u" values (?, ?, ?, 'A1', (select BSLELNO from BServiceList where BSLNO = ?), ?, ?)"
                u" returning BSCNO"_s,
                {courseNo, at.date(), at, courseNo, unuseful, assess})
        .toLongLong();
}

inline void seed(TformDbMain &db)
{
    db.setClock([] { return Now; });
    db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values ('银卡', 90, 80)"_s);
    const struct
    {
        const char16_t *card, *name, *spelling;
        const char *cash;
        int use, notDel;
    } students[] = {{u"1001", u"张三", u"ZS", "500", 1, 1},
                    {u"1002", u"李四", u"LS", "30", 1, 1},
                    {u"1003", u"王五", u"WW", "100", 0, 1},
                    {u"1004", u"赵六", u"ZL", "100", 1, 0}};
    for (const auto &s : students)
        db.exec(u"insert into BMemberList (BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLCTNO, BMLCash, "
                u"BMLUse,"
                u" BMLNotDel, BMLTimes) values (?, '123', ?, ?, (select BCTNO from BCardType), ?, ?, ?, 0)"_s,
                {QString::fromUtf16(s.card), QString::fromUtf16(s.name), QString::fromUtf16(s.spelling),
                 money(s.cash), s.use, s.notDel});
    db.exec(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice)"
            u" values ('E01', '王顾问', 'WGW', 1, 0), ('E02', '李老师', 'LLS', 1, 0)"_s);
    db.exec(u"insert into BGoodsType (BGTName) values ('文具')"_s);
    db.exec(
        u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, BGLStockpile,"
        u" BGLRate, BGLRateType) values"
        u" ('G01', '铅笔', 'QB', (select BGTNO from BGoodsType), '支', 2.5, 10, 10, '%'),"
        u" ('G02', '画板', 'HB', (select BGTNO from BGoodsType), '块', 120, 10, 5, '元')"_s);
    db.exec(u"insert into BServiceType (BSTName) values ('美术')"_s);
    const struct
    {
        const char16_t *code, *name, *spelling;
        int form, price, lessons;
    } courses[] = {{u"P01", u"素描", u"SM", 0, 40, 3},
                   {u"P02", u"速写", u"SX", 0, 50, 2},
                   {u"S01", u"色彩", u"SC", 1, 60, 0}};
    for (const auto &c : courses)
        db.exec(
            u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice,"
            u" BSLAmount, BSLSum, BSLLong, BSLCount, BSLRate, BSLRateType)"
            u" values (?, ?, ?, (select BSTNO from BServiceType), ?, (select BELNO from BEmployeeList"
            u" where BELCode = 'E02'), ?, ?, ?, 90, 10, 5, 0)"_s,
            {QString::fromUtf16(c.code), QString::fromUtf16(c.name), QString::fromUtf16(c.spelling), c.form,
             c.price, c.lessons, c.price * c.lessons});
    const qint64 p01 = course(db, u"P01"_s);
    for (int week = 0; week < 3; ++week)
        addSession(db, p01, QDateTime(QDate(2024, 3, 9).addDays(7 * week), QTime(9, 0)));
    // The record of a lesson moved elsewhere: nobody is booked into it.
    addSession(db, p01, QDateTime(QDate(2024, 3, 10), QTime(9, 0)), 1);
}

inline CashOps::Bill openFor(TformDbMain &db, const QString &card, const QString &op = u"收银员甲"_s)
{
    if (card.isEmpty())
        return CashOps::openBill(db, CardOps::walkIn(db), op);
    const std::optional<CardOps::Card> buyer = CardOps::find(db, card);
    if (!buyer)
        qFatal("no student with card %s", qPrintable(card));
    return CashOps::openBill(db, *buyer, op);
}

inline qint64 must(const Outcome &out)
{
    if (!out.done)
        qFatal("refused: %s", qPrintable(out.refusal));
    return out.key.toLongLong();
}

inline qint64 count(TformDbMain &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

} // namespace CashFixture
