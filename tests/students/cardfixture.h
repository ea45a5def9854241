#pragma once

#include "tests/fixtures/race.h"
#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/testdb.h"
#include "ui/tformcommlist.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

// What the student and card tests share.
//
//   grades   普通 (goods 95, courses 90), 全价 (100, 100)
//   teacher  李老师 teaching 美术, weekly slots 星期二 18:00 room A1 and 星期五 18:00 room B2
//   courses  素描 at 100 a lesson and 水彩 at 50, both small classes of 李老师 (90 minutes)
//   students card "C100" 王小明 (balance 120.5, identity 110101, password 123)
namespace CardFixture {

using namespace Qt::StringLiterals;
using namespace ScreenKit;

struct Seeded
{
    qint64 grade = 0;     // 普通, course rate 90
    qint64 fullGrade = 0; // 全价, course rate 100
    qint64 teacher = 0;
    qint64 type = 0;
    qint64 sketch = 0;     // 素描, 100 a lesson
    qint64 watercolor = 0; // 水彩, 50 a lesson
    qint64 student = 0;    // C100
};

inline qint64 insert(TformDbMain &db, const QString &sql, const QVariantList &params)
{
    return db.scalar(sql, params).toLongLong();
}

inline qint64 addStudent(TformDbMain &db, const QString &card, const QString &name, const QString &balance,
                         const QString &idCard = u"110101"_s, const QVariant &password = u"123"_s,
                         int use = 1, int notDel = 1)
{
    return insert(
        db,
        u"insert into BMemberList (BMLCardNO, BMLName, BMLSpelling, BMLCash, BMLIDCard, BMLpassword,"
        u" BMLUse, BMLNotDel, BMLCTNO) values (?, ?, 'X', ?, ?, ?, ?, ?, 1) returning BMLNO"_s,
        {card, name, *Money::parse(balance), idCard, password, use, notDel});
}

inline Seeded seed(TformDbMain &db)
{
    Seeded s;
    s.grade = insert(db,
                     u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, 95, 90)"
                     u" returning BCTNO"_s,
                     {u"普通"_s});
    s.fullGrade = insert(db,
                         u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, 100, 100)"
                         u" returning BCTNO"_s,
                         {u"全价"_s});
    s.type = insert(db, u"insert into BServiceType (BSTName) values (?) returning BSTNO"_s, {u"美术"_s});
    s.teacher = insert(db,
                       u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice)"
                       u" values ('E01', ?, 'LLS', 1, 0) returning BELNO"_s,
                       {u"李老师"_s});
    db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (?, ?)"_s, {s.teacher, s.type});
    db.exec(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) values (?, ?, 3, "
            u"'18:00:00', 'A1')"_s,
            {s.teacher, s.type});
    db.exec(u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom) values (?, ?, 6, "
            u"'18:00:00', 'B2')"_s,
            {s.teacher, s.type});
    auto course = [&](const QString &code, const QString &name, const QString &spelling,
                      const QString &price) {
        return insert(db,
                      u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO,"
                      u" BSLPrice, BSLLong, BSLEnd) values (?, ?, ?, ?, 1, ?, ?, 90, 0) returning BSLNO"_s,
                      {code, name, spelling, s.type, s.teacher, *Money::parse(price)});
    };
    s.sketch = course(u"S01"_s, u"素描"_s, u"SM"_s, u"100"_s);
    s.watercolor = course(u"S02"_s, u"水彩"_s, u"SC"_s, u"50"_s);
    s.student = addStudent(db, u"C100"_s, u"王小明"_s, u"120.5"_s);
    return s;
}

inline qint64 count(TformDbMain &db, const QString &table)
{
    requireIdentifier(table);
    return db.scalar(u"select count(*) from "_s + table).toLongLong();
}

inline Money money(const QVariant &v)
{
    return Money::fromVariant(v);
}

} // namespace CardFixture
