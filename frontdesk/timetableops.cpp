#include "timetableops.h"

#include "data/catalogue.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace TimetableOps {

Statement teacherTimetable(const QDate &first, const QDate &before, const QString &namePart)
{
    Statement st;
    st.sql = u"select c.BELCode, c.BELName, b.BSLCode, b.BSLName, a.BSCTime, a.BSCRate, d.BSTName, a.BSCRoom,"
             u" a.BSCEnd, a.BSCUnuseful"
             u" from BServiceCompose a"
             u" inner join BServiceList b on a.BSCSLNO = b.BSLNO"
             u" inner join BServiceType d on b.BSLType = d.BSTNO"
             u" inner join BEmployeeList c on a.BSCELNO = c.BELNO"
             u" where c.BELNO <> 1 and a.BSCUnuseful = 0 and a.BSCTime >= ? and a.BSCTime < ?"_s;
    st.params = {first, before};
    appendContains(st, u"c.BELName"_s, namePart);
    st.sql += u" order by a.BSCTime, a.BSCNO"_s;
    return st;
}

Outcome saveSlot(TformDbMain &db, qint64 slot, const Slot &s)
{
    if (!s.type || s.teacher <= 0 || s.weekday < 1 || s.weekday > 7 || s.room.trimmed().isEmpty() ||
        !s.time.isValid())
        return Outcome::refused(CourseOps::Incomplete);
    if (const QString refusal = TextLimit::refusal({{u"上课教室"_s, s.room, TextLimit::Name}});
        !refusal.isEmpty())
        return Outcome::refused(refusal);
    const QString time = s.time.toString(u"HH:mm:ss"_s);
    return db.action([&]() -> Outcome {
        Transaction tx(db);
        qint64 key = slot;
        if (slot == 0) {
            key = db.scalar(u"insert into BEmployeeTime (BETSTNO, BETELNO, BETWeek, BETTime, BETRoom)"
                            u" values (?, ?, ?, ?, ?) returning BETNO"_s,
                            {*s.type, s.teacher, s.weekday, time, s.room})
                      .toLongLong();
        } else if (db.exec(u"update BEmployeeTime set BETSTNO = ?, BETELNO = ?, BETWeek = ?, BETTime = ?, "
                           u"BETRoom = ?"
                           u" where BETNO = ?"_s,
                           {*s.type, s.teacher, s.weekday, time, s.room, slot}) == 0) {
            return Outcome::gone(SlotGone);
        }
        tx.commit();
        return Outcome::ok(key);
    });
}

Statement slotList()
{
    return {u"select BEmployeeTime.*, BServiceType.BSTName, BEmployeeList.BELName from BEmployeeTime"
            u" left join BServiceType on BServiceType.BSTNO = BEmployeeTime.BETSTNO"
            u" left join BEmployeeList on BEmployeeList.BELNO = BEmployeeTime.BETELNO"
            u" order by BETWeek, BETELNO, BETTime, BETNO"_s,
            {}};
}

Outcome deleteSlot(TformDbMain &db, const QVariant &slot)
{
    return Catalogue::removeRow(db, u"BEmployeeTime"_s, u"BETNO"_s, slot);
}

} // namespace TimetableOps
