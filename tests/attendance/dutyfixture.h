#pragma once

#include "tests/frontdesk/coursefixture.h"

#include <QDateTime>
#include <QVariant>

// Students with cards, settled (or open) course lines and their bookings, over the staff, grades and
// courses of the course fixture.
namespace DutyFixture {

using namespace Qt::StringLiterals;

// The moment the fixture's day starts from; tests fix the clock around it.
inline const QDate Day(2026, 3, 2);

inline qint64 addStudent(TformDbMain &db, const QString &card, const QString &name,
                         const QVariant &balance = 0, int use = 1, int notDeleted = 1)
{
    return db
        .scalar(u"insert into BMemberList (BMLCardNO, BMLName, BMLSpelling, BMLCash, BMLUse, BMLNotDel)"
                u" values (?, ?, 'XY', ?, ?, ?) returning BMLNO"_s,
                {card, name, balance, use, notDeleted})
        .toLongLong();
}

// A course line bought by student on the fixture's bill; settled unless told otherwise.
inline qint64 addLine(TformDbMain &db, qint64 student, qint64 course, bool settled = true)
{
    return db
        .scalar(u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSDiscount,"
                u" CCSSubtotal, CCSDate, CCSEnd) values ('20240301001', ?, ?, 40, 2, 100, 80, ?, ?)"
                u" returning CCSNO"_s,
                {student, course, QDateTime(Day, QTime(8, 0)), settled ? 1 : 0})
        .toLongLong();
}

// A booking of session on line. assess empty: open.
inline qint64 addBooking(TformDbMain &db, qint64 line, qint64 session, const QVariant &price = 40,
                         const QVariant &refund = 0, const QString &assess = {})
{
    const qint64 student =
        db.scalar(u"select CCSMLNO from CCashService where CCSNO = ?"_s, {line}).toLongLong();
    return db
        .scalar(u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice, CCTRefundment,"
                u" CCTDutyAssess) values ('20240301001', ?, ?, ?, ?, ?, ?) returning CCTNO"_s,
                {line, student, session, price, refund,
                 assess.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(assess)})
        .toLongLong();
}

// One student with a card and 100 yuan on it, one settled line of a public class with a session at
// 09:00 of Day, and one booking of it.
struct Lesson
{
    qint64 course = 0;
    qint64 session = 0;
    qint64 student = 0;
    qint64 line = 0;
    qint64 booking = 0;
};

inline Lesson seedLesson(TformDbMain &db, const QString &card = u"12"_s)
{
    CourseFixture::seed(db);
    Lesson l;
    l.course = CourseFixture::addCourse(db, u"K01"_s, 0);
    l.session = CourseFixture::addSession(db, l.course, QDateTime(Day, QTime(9, 0)));
    l.student = addStudent(db, card, u"小明"_s, 100);
    l.line = addLine(db, l.student, l.course);
    l.booking = addBooking(db, l.line, l.session);
    return l;
}

inline Money balance(TformDbMain &db, qint64 student)
{
    return Money::fromVariant(db.scalar(u"select BMLCash from BMemberList where BMLNO = ?"_s, {student}));
}

} // namespace DutyFixture
