#pragma once

#include "tests/fixtures/screenkit.h"
#include "tests/fixtures/testdb.h"
#include "ui/tformcommlist.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Staff, grades and course types the course and timetable tests share.
//
//   grades   高级教师 (percentage 30), 初级教师 (50 yuan per lesson)
//   types    美术, 舞蹈, 书法 (书法 unused)
//   staff    E01 李老师 高级 teaches 美术; E02 王老师 初级 teaches 美术; E03 张老师 高级 teaches 舞蹈;
//            E09 赵老师 has left, teaches 美术
namespace CourseFixture {

using namespace Qt::StringLiterals;
using namespace ScreenKit;

inline qint64 keyOf(TformDbMain &db, const QString &sql, const QVariantList &params)
{
    return db.scalar(sql, params).toLongLong();
}

inline qint64 teacherNo(TformDbMain &db, const QString &code)
{
    return keyOf(db, u"select BELNO from BEmployeeList where BELCode = ?"_s, {code});
}

inline qint64 typeNo(TformDbMain &db, const QString &name)
{
    return keyOf(db, u"select BSTNO from BServiceType where BSTName = ?"_s, {name});
}

inline void seed(TformDbMain &db)
{
    db.exec(u"insert into BWorkType (BWTName, BWTRateTyp, BWTRate) values (?, 2, 30)"_s, {u"高级教师"_s});
    db.exec(u"insert into BWorkType (BWTName, BWTRateTyp, BWTRate) values (?, 0, 50)"_s, {u"初级教师"_s});
    for (const QString &t : {u"美术"_s, u"舞蹈"_s, u"书法"_s})
        db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {t});
    struct Staff
    {
        const char16_t *code, *name, *spelling, *grade;
        int stay;
        const char16_t *type;
    };
    for (const Staff &s : {Staff{u"E01", u"李老师", u"LLS", u"高级教师", 1, u"美术"},
                           Staff{u"E02", u"王老师", u"WLS", u"初级教师", 1, u"美术"},
                           Staff{u"E03", u"张老师", u"ZLS", u"高级教师", 1, u"舞蹈"},
                           Staff{u"E09", u"赵老师", u"ZLS", u"高级教师", 0, u"美术"}}) {
        db.exec(u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELStay, BELOffice, BELWTNO)"
                u" values (?, ?, ?, ?, 0, (select BWTNO from BWorkType where BWTName = ?))"_s,
                {QString::fromUtf16(s.code), QString::fromUtf16(s.name), QString::fromUtf16(s.spelling),
                 s.stay, QString::fromUtf16(s.grade)});
        db.exec(u"insert into BEmployeeServiceType (BESELNO, BESSTNO) values (?, ?)"_s,
                {teacherNo(db, QString::fromUtf16(s.code)), typeNo(db, QString::fromUtf16(s.type))});
    }
    // The bill that lines and bookings written by the tests belong to.
    db.exec(u"insert into CCashMain (CCMNO, CCMMLNO) values ('20240301001', 1)"_s);
}

// A course written directly, as another screen or an earlier version of it left it.
inline qint64 addCourse(TformDbMain &db, const QString &code, int form, const QString &type = u"美术"_s,
                        const QString &teacher = u"E01"_s, const QVariant &enrolled = {})
{
    return db
        .scalar(
            u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice,"
            u" BSLAmount, BSLSum, BSLLong, BSLCount, BSLRate, BSLRateType, BSLSElCount)"
            u" values (?, ?, 'KC', ?, ?, ?, 40, 2, 80, 90, 10, 5, 0, ?) returning BSLNO"_s,
            {code, QString(u"课程"_s + code), typeNo(db, type), form, teacherNo(db, teacher),
             enrolled.isValid() ? enrolled : QVariant(QMetaType::fromType<int>())})
        .toLongLong();
}

inline qint64 addSession(TformDbMain &db, qint64 course, const QDateTime &at, const QVariant &assess = {},
                         int unuseful = 0, const QString &teacher = u"E01"_s)
{
    return db
        .scalar(u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCAssess, "
                u"BSCUnuseful)"
                u" values (?, ?, ?, 'A1', ?, ?, ?) returning BSCNO"_s,
                {course, at.date(), at, teacherNo(db, teacher),
                 assess.isValid() ? assess : QVariant(QMetaType::fromType<QString>()), unuseful})
        .toLongLong();
}

// A grid cell as its column's own delegate writes it (codes shown by name); empty without one.
inline QString delegateText(QTableView *grid, int row, int column)
{
    auto *d = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(column));
    return d ? d->displayText(grid->model()->index(row, column).data(), QLocale()) : QString();
}

// Clicks button, which opens the employee picker; the picker's listed staff codes go to *listed and
// the row with code is chosen (an empty code cancels). False when no picker opened.
inline bool pickThrough(QObject *, QPushButton *button, const QString &code, QStringList *listed)
{
    bool seen = false;
    const QPointer<QTimer> driver = whenModal<TformCommList>([&](TformCommList *dlg) {
        seen = true;
        auto *grid = child<QTableView>(dlg, u"dgd"_s);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            *listed << grid->model()->index(r, 0).data().toString();
        if (!code.isEmpty() && chooseRow(grid, code))
            press(dlg, u"btnSelect"_s);
        else
            dlg->reject();
    });
    button->click();
    delete driver.data();
    return seen;
}

} // namespace CourseFixture
