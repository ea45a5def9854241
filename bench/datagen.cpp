#include "datagen.h"

#include "core/pinyin.h"
#include "data/reserved.h"
#include "data/tformdbmain.h"
#include "students/withdrawalops.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Rows go in multi-row inserts of this many (a full batch keeps one statement text, prepared once):
// far below the bound-value limits of both databases.
constexpr int RowsPerStatement = 250;

// Collects rows of one table and writes them a batch at a time.
class Rows
{
public:
    // tuple: one row's "(?, ?, 1, ...)", constants written in, every '?' a value of add().
    // parent: rows these rows refer to, written before them.
    Rows(TformDbMain &db, const QString &head, const QString &tuple, Rows *parent = nullptr)
        : m_db(db), m_head(head), m_tuple(tuple), m_columns(int(tuple.count(u'?'))), m_parent(parent)
    {}
    void add(const QVariantList &row)
    {
        Q_ASSERT(row.size() == m_columns);
        m_values += row;
        if (++m_rows == RowsPerStatement)
            flush();
    }
    void flush()
    {
        if (m_rows == 0)
            return;
        if (m_parent)
            m_parent->flush();
        if (m_rows == RowsPerStatement && m_full.isEmpty())
            m_full = statement(m_rows);
        m_db.exec(m_rows == RowsPerStatement ? m_full : statement(m_rows), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    QString statement(int rows) const
    {
        return m_head + u" values "_s + QString(m_tuple + u", "_s).repeated(rows).chopped(2);
    }
    TformDbMain &m_db;
    QString m_head;
    QString m_tuple;
    int m_columns;
    Rows *m_parent;
    QString m_full;
    QVariantList m_values;
    int m_rows = 0;
};

struct Term
{
    QDate start;
    QDate end; // the day after its last lesson week
    QList<qint64> courses;
};
} // namespace

DataStats generateSchoolData(TformDbMain &db, const DataSize &size, QDate lastDay)
{
    QRandomGenerator rng(20241211);
    DataStats stats;
    const QDate firstDay = lastDay.addYears(-size.years);

    const QVariant noTime(QMetaType::fromType<QDateTime>());
    const QVariant noText(QMetaType::fromType<QString>());

    Transaction tx(db);
    for (int i = 0; i < 4; ++i)
        db.exec(u"insert into BCardType (BCTName, BCTGoodsRate, BCTServiceRate) values (?, ?, ?)"_s,
                {u"等级%1"_s.arg(i), 100 - i * 5, 100 - i * 10});
    for (int i = 0; i < 8; ++i)
        db.exec(u"insert into BServiceType (BSTName) values (?)"_s, {u"专业%1"_s.arg(i)});
    for (int i = 0; i < 6; ++i)
        db.exec(u"insert into BGoodsType (BGTName) values (?)"_s, {u"类别%1"_s.arg(i)});

    Rows staff(db,
               u"insert into BEmployeeList (BELCode, BELName, BELSpelling, BELSex, BELBirthday, BELInDate,"
               u" BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage)"_s,
               u"(?, ?, ?, '女', '9999-12-30', ?, '9999-12-30', 1, ?, 0, 3000)"_s);
    for (int i = 0; i < size.staff; ++i) {
        const QString n = personName(rng);
        staff.add({u"E%1"_s.arg(i + 1, 4, 10, QChar(u'0')), n, spellingOf(n), firstDay, i % 5 == 0});
    }
    staff.flush();
    // Staff rows follow the reserved row 1.
    Rows staffTypes(db, u"insert into BEmployeeServiceType (BESELNO, BESSTNO)"_s, u"(?, ?)"_s);
    for (int i = 0; i < size.staff; ++i)
        staffTypes.add({i + 2, 1 + i % 8});
    staffTypes.flush();

    Rows goods(
        db,
        u"insert into BGoodsList (BGLCode, BGLName, BGLSpelling, BGLType, BGLSpecs, BGLPrice, BGLPriceIn,"
        u" BGLStockpile, BGLRate, BGLRateType)"_s,
        u"(?, ?, ?, ?, '个', ?, ?, 100, 1, '元')"_s);
    for (int i = 0; i < size.goods; ++i) {
        const QString n = u"商品"_s + personName(rng);
        goods.add({u"G%1"_s.arg(i + 1, 5, 10, QChar(u'0')), n, spellingOf(n), 1 + i % 6,
                   Money::fromInt(10 + i % 90), Money::fromInt(5 + i % 40)});
    }
    goods.flush();

    // Every movement of a card has its journal row, and the card's balance is what they come to. The
    // money put onto cards is gathered by day first: money taken off a card never exceeds the balance of
    // its day. The cards themselves are written once all their movements are, with that balance; BMLNO
    // follows the reserved row 1 in the order drawn here.
    Rows journal(db,
                 u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFOPName,"
                 u" CMFMemo)"_s,
                 u"(?, ?, ?, ?, ?, 0, 'admin', ?)"_s);
    QList<QList<std::pair<int, Money>>> deposits(firstDay.daysTo(lastDay) + 1);
    auto deposit = [&](int student, Money amount, QDate day, const QString &type, const QVariant &memo) {
        journal.add({student, amount, type, 0, day, memo});
        deposits[firstDay.daysTo(day)].append({student, amount});
        ++stats.fundMoves;
    };
    QList<QVariantList> cards;
    for (int i = 0; i < size.students; ++i) {
        const QString n = personName(rng);
        const QDate begin = firstDay.addDays(rng.bounded(firstDay.daysTo(lastDay) + 1));
        // Birthdays spread over the year and over ages 6 to 17, drawn without the generator so that
        // the rest of the data stays as it was.
        const QDate born = QDate(lastDay.year() - 6 - i % 12, 1, 1).addDays((i * 7919) % 366);
        cards.append({u"%1"_s.arg(100000 + i), n, spellingOf(n), 1 + i % 4, begin, begin, born});
        // Opened with a recharge.
        const Money opening = Money::fromInt(rng.bounded(2000));
        if (opening.isPositive())
            deposit(2 + i, opening, begin, u"现金"_s, noText);
    }
    stats.students = size.students;

    // Terms from March and September, from the one still running on the first day to the one after the
    // last day (not yet begun, as the front desk sells it).
    QList<Term> terms;
    for (int year = firstDay.year() - 1; year <= lastDay.year() + 1; ++year) {
        for (int month : {3, 9}) {
            Term t;
            t.start = QDate(year, month, 1);
            t.end = t.start.addDays(7 * size.lessonsPerTerm);
            if (t.end > firstDay && t.start <= lastDay.addMonths(4))
                terms << t;
        }
    }
    Rows courses(
        db,
        u"insert into BServiceList (BSLCode, BSLName, BSLSpelling, BSLType, BSLForm, BSLELNO, BSLPrice,"
        u" BSLAmount, BSLSum, BSLCount, BSLLong, BSLRate, BSLRateType)"_s,
        u"(?, ?, ?, ?, ?, ?, 100, ?, ?, ?, 90, 30, 0)"_s);
    for (int t = 0; t < terms.size(); ++t) {
        for (int c = 0; c < size.coursesPerTerm; ++c) {
            const QString n = u"课程"_s + personName(rng);
            // Even courses are public classes, odd ones small classes.
            courses.add({u"T%1C%2"_s.arg(t, 2, 10, QChar(u'0')).arg(c, 4, 10, QChar(u'0')), n, spellingOf(n),
                         1 + c % 8, c % 2, 2 + (t * 7 + c) % size.staff, size.lessonsPerTerm,
                         100 * size.lessonsPerTerm, size.lessonsPerTerm});
        }
    }
    courses.flush();
    for (QSqlQuery q = db.query(u"select BSLNO, BSLCode from BServiceList order by BSLCode"_s); q.next();) {
        const QString code = q.value(1).toString();
        terms[code.mid(1, 2).toInt()].courses << q.value(0).toLongLong();
    }
    stats.courses = int(terms.size()) * size.coursesPerTerm;

    // Each course meets once a week at its own hour for its term. Past sessions were signed in by their
    // teacher (one in 10 late, with a fine of 20) and confirmed with the commission of a lesson (the
    // courses' rate 30 per lesson); today's and later ones are open.
    Rows sessions(db,
                  u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCDutyTime,"
                  u" BSCAssess, BSCAmerce, BSCEnd, BSCRate, BSCOPName)"_s,
                  u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'admin')"_s);
    for (int t = 0; t < terms.size(); ++t) {
        for (int c = 0; c < size.coursesPerTerm; ++c) {
            const QTime at(8 + c % 12, 0);
            for (int k = 0; k < size.lessonsPerTerm; ++k) {
                const QDate day = terms[t].start.addDays(c % 7 + 7 * k);
                const QDateTime start(day, at);
                const bool past = day < lastDay;
                const bool late = (t + c + k) % 10 == 0;
                sessions.add(
                    {terms[t].courses[c], day, start, u"%1室"_s.arg(100 + c % 30),
                     2 + (t * 7 + c) % size.staff, past ? QVariant(start.addSecs(late ? 600 : -300)) : noTime,
                     past ? QVariant(late ? u"迟到"_s : u"正常"_s) : noText,
                     Money::fromInt(past && late ? 20 : 0), past ? 1 : 0, Money::fromInt(past ? 30 : 0)});
                ++stats.sessions;
            }
        }
    }
    sessions.flush();
    // The small classes running on the last day or starting after it keep their weekly slot (one per
    // teacher, weekday and hour), as the consultation desk lists them.
    Rows slots(db, u"insert into BEmployeeTime (BETELNO, BETSTNO, BETWeek, BETTime, BETRoom)"_s,
               u"(?, ?, ?, ?, ?)"_s);
    QSet<QString> slotKeys;
    for (int t = 0; t < terms.size(); ++t) {
        if (terms[t].end <= lastDay)
            continue;
        for (int c = 1; c < size.coursesPerTerm; c += 2) {
            const int teacher = 2 + (t * 7 + c) % size.staff;
            const int week = terms[t].start.addDays(c % 7).dayOfWeek() % 7 + 1;
            const QString at = QTime(8 + c % 12, 0).toString(u"HH:mm"_s);
            if (!slotKeys.contains(u"%1/%2/%3"_s.arg(teacher).arg(week).arg(at))) {
                slotKeys.insert(u"%1/%2/%3"_s.arg(teacher).arg(week).arg(at));
                slots.add({teacher, 1 + c % 8, week, at, u"%1室"_s.arg(100 + c % 30)});
                ++stats.slots;
            }
        }
    }
    slots.flush();
    // Each course's sessions in time order, to book into.
    struct Session
    {
        QDate day;
        QDateTime start;
        qint64 no;
    };
    QHash<qint64, QList<Session>> courseSessions;
    for (QSqlQuery q = db.query(
             u"select BSCSLNO, BSCDate, BSCNO, BSCTime from BServiceCompose order by BSCSLNO, BSCTime"_s);
         q.next();)
        courseSessions[q.value(0).toLongLong()].append(
            {readDate(q.value(1)), readDateTime(q.value(3)), q.value(2).toLongLong()});

    // One past session in 50 was not given by its teacher and moved to another hour: the void copy
    // left at the old moment (on leave, or absent with a fine of 50) refers to it.
    stats.voidSessions = db.exec(
        u"insert into BServiceCompose (BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCDutyTime, BSCAssess,"
        u" BSCAmerce, BSCUnuseful, BSCOPName, BSCFromNO)"
        u" select BSCSLNO, BSCDate, BSCTime, BSCRoom, BSCELNO, BSCDutyTime,"
        u" case when BSCNO % 100 = 0 then ? else ? end, case when BSCNO % 100 = 0 then 0 else 50 end,"
        u" 1, 'admin', BSCNO from BServiceCompose where BSCNO % 50 = 0 and BSCDate < ? order by BSCNO"_s,
        {u"请假"_s, u"旷工"_s, lastDay});

    // Bills: two goods lines each, some a course line of the running or next term.
    Rows bills(
        db,
        u"insert into CCashMain (CCMNO, CCMMLNO, CCMGoods, CCMService, CCMCashPay, CCMCashTime, CCMEnd,"
        u" CCMOPName)"_s,
        u"(?, ?, ?, ?, ?, ?, 1, 'admin')"_s);
    Rows goodsLines(db,
                    u"insert into CCashGoods (CCGCMNO, CCGMLNO, CCGGLNO, CCGAmount, CCGPrice, CCGDiscount,"
                    u" CCGSubtotal, CCGELNO, CCGRate, CCGDate, CCGEnd)"_s,
                    u"(?, ?, ?, 1, ?, 100, ?, ?, ?, ?, 1)"_s, &bills);
    Rows courseLines(db,
                     u"insert into CCashService (CCSCMNO, CCSMLNO, CCSSLNO, CCSPrice, CCSAmount, CCSDiscount,"
                     u" CCSSubtotal, CCSDate, CCSEnd)"_s,
                     u"(?, ?, ?, 100, ?, 100, ?, ?, 1)"_s, &bills);
    int term = 0;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        while (terms[term].end <= day)
            ++term;
        for (int b = 0; b < size.billsPerDay; ++b) {
            const QString no = day.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(b + 1, 3, 10, QChar(u'0'));
            const int student = 2 + rng.bounded(size.students);
            const QDateTime at(day, QTime(8 + rng.bounded(12), rng.bounded(60), rng.bounded(60)));
            // The bill first: its lines refer to it.
            const int items[2] = {1 + int(rng.bounded(size.goods)), 1 + int(rng.bounded(size.goods))};
            Money goodsSum;
            for (int item : items)
                goodsSum += Money::fromInt(10 + (item - 1) % 90);
            qint64 course = 0;
            int lessons = 0;
            if (b % size.courseEvery == 0) {
                course = terms[term].courses[rng.bounded(size.coursesPerTerm)];
                for (const Session &s : std::as_const(courseSessions[course]))
                    lessons += s.day >= day;
            }
            const Money service = Money::fromInt(100) * lessons;
            bills.add({no, student, goodsSum, service, goodsSum + service, at});
            for (int item : items) {
                const Money price = Money::fromInt(10 + (item - 1) % 90);
                // Two lines in three were sold by a member of staff, with the article's commission of 1.
                const bool sold = (b + item) % 3 != 0;
                goodsLines.add({no, student, item, price, price, sold ? 2 + (b * 7 + item) % size.staff : 1,
                                Money::fromInt(sold ? 1 : 0), at});
                ++stats.goodsLines;
            }
            if (course != 0) {
                courseLines.add({no, student, course, lessons, service, at});
                deposit(student, service, day, u"现金"_s, noText);
            }
            ++stats.bills;
        }
    }
    bills.flush();
    goodsLines.flush();
    courseLines.flush();

    // Each course line books its course's sessions from the day of the bill on. The lessons before
    // today were registered: mostly present, some late, a few absent or on leave, half of those with
    // a refund of 50 to the card. One line in 40 is given up part way, between a registered lesson and
    // the next, as the withdrawal screen does it: the lessons still open become "退课", the refund (60
    // to 100% of their fees, to the fen) shared among them, credited with one journal row. These draw on
    // a generator of their own, so that every other line's lessons stay as they were.
    QRandomGenerator moves(20250301);
    const QStringList reasons{u"搬家"_s, u"时间冲突"_s, u"身体原因"_s, u"转学"_s, u"学业繁忙"_s};
    Rows bookings(db,
                  u"insert into CCashServiceTime (CCTCMNO, CCTCSNO, CCTMLNO, CCTSCNO, CCTPrice, CCTDutyTime,"
                  u" CCTDutyAssess, CCTRefundment, CCTOPName, CCTMemo)"_s,
                  u"(?, ?, ?, ?, 100, ?, ?, ?, ?, ?)"_s);
    QList<const Session *> booked;
    for (QSqlQuery q =
             db.query(u"select CCSNO, CCSCMNO, CCSMLNO, CCSSLNO, CCSDate from CCashService order by CCSNO"_s);
         q.next();) {
        const QDate day = readDateTime(q.value(4)).date();
        const int student = q.value(2).toInt();
        booked.clear();
        int past = 0;
        for (const Session &s : std::as_const(courseSessions[q.value(3).toLongLong()])) {
            if (s.day >= day) {
                booked.append(&s);
                past += s.day < lastDay;
            }
        }
        // From booked[from] on the lessons are withdrawn at moment, after booked[from - 1].
        qsizetype from = booked.size();
        QDateTime moment;
        WithdrawalOps::Distribution refund;
        QString reason;
        const int withdrawable = std::min(past, int(booked.size()) - 1);
        if (moves.bounded(40) == 0 && withdrawable >= 1) {
            from = 1 + moves.bounded(withdrawable);
            const QDate after = booked[from - 1]->day;
            const QDate on = after.addDays(1 + moves.bounded(after.daysTo(booked[from]->day) - 1));
            moment = QDateTime(std::min(on, lastDay), QTime(9 + moves.bounded(9), moves.bounded(60)));
            const int lessons = int(booked.size() - from);
            const qint64 fen = 6000 * lessons + moves.bounded(qint64(4000) * lessons + 1);
            refund = WithdrawalOps::distribute(WithdrawalOps::Mode::Total,
                                               Money::fromUnits(fen * 100).toString(), lessons);
            Q_ASSERT(refund.done);
            reason = reasons.at(moves.bounded(reasons.size()));
            deposit(student, refund.total, moment.date(), WithdrawalOps::RefundType, reason);
            ++stats.courseWithdrawals;
            stats.withdrawnLessons += lessons;
        }
        for (qsizetype i = 0; i < booked.size(); ++i) {
            const Session &s = *booked[i];
            ++stats.bookings;
            if (i >= from) {
                bookings.add({q.value(1), q.value(0), student, s.no, moment, Assessment::Withdrawn,
                              refund.refunds[i - from], u"admin"_s, reason});
                // Drawn all the same, for the lines after this one.
                if (s.day < lastDay)
                    rng.bounded(100);
                continue;
            }
            if (s.day >= lastDay) {
                bookings.add(
                    {q.value(1), q.value(0), student, s.no, noTime, noText, Money(), noText, noText});
                continue;
            }
            const int r = int(rng.bounded(100));
            const QString assess = r < 88 ? u"正常"_s : r < 95 ? u"迟到"_s : r < 98 ? u"旷课"_s : u"请假"_s;
            const bool refunded = r >= 95 && r % 2 == 1;
            bookings.add({q.value(1), q.value(0), student, s.no,
                          s.start.addSecs(r < 95 ? -60 * (r % 10) : 600), assess,
                          Money::fromInt(refunded ? 50 : 0), u"admin"_s, noText});
            // Its journal row follows below, keyed by the booking.
            if (refunded)
                deposits[firstDay.daysTo(s.day)].append({student, Money::fromInt(50)});
            ++stats.registeredBookings;
        }
    }
    bookings.flush();
    // Each refund of a missed lesson went to the card with its journal row, keyed by the booking (the
    // withdrawals' shares have their one row above).
    stats.refunds =
        db.exec(u"insert into CMemberFund (CMFMLNO, CMFCash, CMFType, CMFSort, CMFDate, CMFCTNO, CMFOPName)"
                u" select CCTMLNO, CCTRefundment, ?, 0, BSCDate, CCTNO, 'admin' from CCashServiceTime"
                u" join BServiceCompose on BSCNO = CCTSCNO where CCTRefundment > 0 and CCTDutyAssess <> ?"
                u" order by CCTNO"_s,
                {WithdrawalOps::RefundType, Assessment::Withdrawn});
    stats.fundMoves += stats.refunds;

    // A few cards a day have money taken off, in cash or onto a bank card as the card withdrawal screen
    // writes it (CMFSort 1, the amount positive): up to 500, at most what the card holds that day.
    const QStringList kinds{u"现金"_s, u"现金"_s, u"现金"_s, u"银行卡"_s};
    const QStringList memos{QString(), QString(), u"取现"_s, u"退余额"_s};
    QList<Money> balance(size.students + 2);
    for (qsizetype d = 0; d < deposits.size(); ++d) {
        for (const auto &[student, amount] : std::as_const(deposits[d]))
            balance[student] += amount;
        for (int n = int(moves.bounded(6)); n > 0; --n) {
            const int student = 2 + int(moves.bounded(size.students));
            const Money amount = std::min(balance[student], Money::fromInt(50 * (1 + moves.bounded(10))));
            const QString &kind = kinds.at(moves.bounded(kinds.size()));
            const QString &memo = memos.at(moves.bounded(memos.size()));
            if (!amount.isPositive())
                continue;
            balance[student] -= amount;
            journal.add(
                {student, amount, kind, 1, firstDay.addDays(d), memo.isEmpty() ? noText : QVariant(memo)});
            ++stats.cardWithdrawals;
            ++stats.fundMoves;
        }
    }
    journal.flush();
    Rows students(db,
                  u"insert into BMemberList (BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLSex, BMLCTNO,"
                  u" BMLBeginDate, BMLEndDate, BMLBirthday, BMLCash)"_s,
                  u"(?, '', ?, ?, '男', ?, ?, ?, ?, ?)"_s);
    for (int i = 0; i < size.students; ++i)
        students.add(cards[i] + QVariantList{balance[2 + i]});
    students.flush();

    // Office staff register every working day (Monday to Friday) coming and leaving: one day in 20
    // late, one in 25 leaving early, a fine of 10 for one day in 40. Today they have come and not yet
    // left.
    Rows duty(db,
              u"insert into DDutyRegister (DDRELNO, DDRDate, DDROnTime, DDROffTime, DDROnDutyTime,"
              u" DDROffDutyTime, DDROnAssess, DDROffAssess, DDRAmerce, DDROnOPName, DDROffOPName)"_s,
              u"(?, ?, '8:00:00', ?, ?, ?, ?, ?, ?, 'admin', ?)"_s);
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        const bool today = day == lastDay;
        for (int i = 0; i < size.staff; i += 5) {
            const int r = int(rng.bounded(1000));
            const bool late = r % 20 == 0;
            const bool early = r % 25 == 1;
            const QDateTime on(day, QTime(late ? 8 : 7, late ? 5 + r % 20 : 40 + r % 20));
            const QDateTime off(day, QTime(early ? 16 : 17, 30 + r % 25));
            duty.add({i + 2, day, today ? noText : QVariant(u"17:30:00"_s), on,
                      today ? noTime : QVariant(off), late ? u"迟到"_s : u"正常"_s,
                      today ? noText : QVariant(early ? u"早退"_s : u"正常"_s),
                      Money::fromInt(r % 40 == 2 ? 10 : 0), today ? noText : QVariant(u"admin"_s)});
            ++stats.dutyDays;
        }
    }
    duty.flush();

    // Salary entries: a bonus for everyone each month, an allowance for every third, a deduction for
    // every seventh.
    const QStringList items{u"奖金"_s, u"补贴"_s, u"扣款"_s};
    for (const QString &item : items)
        db.exec(u"insert into BSalaryType (BSTName) values (?)"_s, {item});
    Rows salaries(db, u"insert into CSalaryList (CSLType, CSLCash, CSLELNO, CSLDate, CSLOPName)"_s,
                  u"(?, ?, ?, ?, 'admin')"_s);
    for (QDate month(firstDay.year(), firstDay.month(), 1); month <= lastDay; month = month.addMonths(1)) {
        for (int i = 0; i < size.staff; ++i) {
            const QDate day = month.addDays(5 + i % 20);
            if (day < firstDay || day > lastDay)
                continue;
            const int r = int(rng.bounded(100));
            salaries.add({items[0], Money::fromInt(100 + r * 5), i + 2, day});
            ++stats.salaryEntries;
            if (i % 3 == 0) {
                salaries.add({items[1], Money::fromInt(200), i + 2, day});
                ++stats.salaryEntries;
            }
            if (i % 7 == r % 7) {
                salaries.add({items[2], Money::fromInt(-50), i + 2, day});
                ++stats.salaryEntries;
            }
        }
    }
    salaries.flush();

    // Stock and expenses: 20 suppliers; two receipts of 5 lines a week (one in ten without supplier),
    // three articles taken for the school's own use a week, and a running expense every working day.
    Rows providers(db, u"insert into BProviderList (BPLName, BPLSpelling)"_s, u"(?, ?)"_s);
    for (int i = 0; i < 20; ++i) {
        const QString n = u"供应商"_s + personName(rng);
        providers.add({n, spellingOf(n)});
    }
    providers.flush();
    Rows receipts(db, u"insert into GStockMain (GSMPLNO, GSMELNO, GSMDate, GSMInvoice, GSMSum, GSMOPName)"_s,
                  u"(?, ?, ?, ?, ?, 'admin')"_s);
    Rows receiptLines(db, u"insert into GStockDetail (GSDSMNO, GSDGLNO, GSDAmount, GSDPrice, GSDSubtotal)"_s,
                      u"(?, ?, ?, ?, ?)"_s, &receipts);
    Rows uses(db, u"insert into GUse (GUSGLNO, GUSELNO, GUSAmount, GUSDate, GUSOPName)"_s,
              u"(?, ?, ?, ?, 'admin')"_s);
    Rows expenses(db, u"insert into CRunningExpenses (CREType, CRECash, CREELNO, CREDate, CREOPName)"_s,
                  u"(?, ?, ?, ?, 'admin')"_s);
    const QStringList expenseTypes{u"工资"_s, u"房租"_s, u"水电"_s, u"办公"_s, u"交通"_s, u"其他"_s};
    const QVariant noSupplier(QMetaType::fromType<int>());
    qint64 receipt = 0;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        const int weekday = day.dayOfWeek();
        if (weekday == 1 || weekday == 4) {
            ++receipt;
            Money sum;
            QList<QVariantList> lines;
            for (int l = 0; l < 5; ++l) {
                const int item = 1 + int(rng.bounded(size.goods));
                const Money price = Money::fromInt(5 + (item - 1) % 40);
                const int amount = 10 + int(rng.bounded(40));
                lines.append({receipt, item, Money::fromInt(amount), price, price * amount});
                sum += price * amount;
            }
            receipts.add({receipt % 10 == 0 ? noSupplier : QVariant(1 + receipt % 20),
                          2 + int(receipt % size.staff), day, u"FP%1"_s.arg(receipt, 6, 10, QChar(u'0')),
                          sum});
            for (const QVariantList &line : std::as_const(lines))
                receiptLines.add(line);
            stats.receipts++;
        }
        if (weekday <= 3) {
            uses.add({1 + int(rng.bounded(size.goods)), 2 + int(rng.bounded(size.staff)),
                      Money::fromInt(1 + int(rng.bounded(5))), day});
            stats.uses++;
        }
        if (weekday <= 5) {
            const int r = int(rng.bounded(100));
            expenses.add({expenseTypes[r % 6], Money::fromInt(50 + r * 10), 2 + r % size.staff, day});
            stats.expenses++;
        }
    }
    receipts.flush();
    receiptLines.flush();
    uses.flush();
    expenses.flush();
    tx.commit();
    return stats;
}

BenchDatabase::BenchDatabase(const QStringList &args, QTextStream &out, Content content)
{
    ConnectionSettings settings;
    settings.file = m_dir.filePath(u"bench.db"_s);
    QString keep;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--postgres"_s)
            settings = parseConninfo(args[i + 1]);
        else if (args[i] == u"--years"_s)
            m_size.years = args[i + 1].toInt();
        else if (args[i] == u"--students"_s)
            m_size.students = args[i + 1].toInt();
        else if (args[i] == u"--bills-per-day"_s)
            m_size.billsPerDay = args[i + 1].toInt();
        else if (args[i] == u"--keep"_s)
            keep = args[i + 1];
    }
    if (content == Content::Schema)
        keep.clear();
    if (!keep.isEmpty() && settings.provider != ConnectionSettings::PostgreSQL)
        settings.file = keep;
    m_db = std::make_unique<TformDbMain>(settings);
    m_db->open();
    const bool postgres = settings.provider == ConnectionSettings::PostgreSQL;
    if (postgres) {
        m_schema = keep.isEmpty() ? u"bench_%1"_s.arg(QRandomGenerator::global()->generate(), 0, 16) : keep;
        m_db->exec(u"create schema if not exists "_s + m_schema);
        m_db->setSearchPath(m_schema);
    }
    const QDateTime evening(lastDay(), QTime(18, 0));
    if (!keep.isEmpty()) {
        m_kept = true;
        // A kept database is generated once and then reused as it is (brought to the current schema);
        // the sizes of the first run hold. Only the measuring runs have changed it since.
        if (m_db->schemaVersion() > 0) {
            m_db->upgradeSchema();
            out << "database: " << (postgres ? u"PostgreSQL schema "_s : u"SQLite file "_s) << keep
                << ", kept from an earlier run\n";
            out.flush();
            m_db->setClock([evening] { return evening; });
            return;
        }
    }
    m_db->createSchema();
    if (content == Content::Schema) {
        out << "database: " << (m_schema.isEmpty() ? u"SQLite"_s : u"PostgreSQL"_s) << ", a new one\n";
        out.flush();
        return;
    }
    QElapsedTimer gen;
    gen.start();
    m_stats = generateSchoolData(*m_db, m_size, lastDay());
    const DataStats &stats = m_stats;
    out << "database: " << (m_schema.isEmpty() ? u"SQLite"_s : u"PostgreSQL"_s) << ", " << m_size.years
        << " years: " << stats.students << " students, " << m_size.staff << " staff, " << stats.bills
        << " bills, " << stats.goodsLines << " goods lines, " << stats.courses << " term courses, "
        << stats.sessions << " sessions, " << stats.bookings << " bookings, " << stats.fundMoves
        << " card movements (" << stats.cardWithdrawals << " withdrawals); " << stats.courseWithdrawals
        << " course lines withdrawn (" << stats.withdrawnLessons
        << " lessons); attendance: " << stats.registeredBookings << " registered bookings, " << stats.refunds
        << " refunds, " << stats.voidSessions << " void sessions, " << stats.slots << " weekly slots, "
        << stats.dutyDays << " office days, " << stats.salaryEntries
        << " salary entries; stock: " << stats.receipts << " receipts, " << stats.uses << " own uses, "
        << stats.expenses << " expenses; generated in " << QString::number(gen.elapsed() / 1000.0, 'f', 1)
        << " s\n";
    out.flush();
    if (!m_schema.isEmpty())
        m_db->exec(u"analyze"_s);
    m_db->setClock([evening] { return evening; });
}

BenchDatabase::~BenchDatabase()
{
    if (!m_schema.isEmpty() && !m_kept)
        m_db->exec(u"drop schema "_s + m_schema + u" cascade"_s);
}
