#include "accountops.h"

#include "data/reserved.h"

using namespace Qt::StringLiterals;

namespace AccountOps {

namespace {

// The card movements with their student, as the journal and the records list them.
const QString FundColumns = u"select b.BMLCardNO, b.BMLName, %1 as CMFCash, f.CMFSort, f.CMFType, f.CMFDate,"
                            u" f.CMFOPName, f.CMFMemo"
                            u" from CMemberFund f inner join BMemberList b on b.BMLNO = f.CMFMLNO"
                            u" where f.CMFDate >= ? and f.CMFDate < ?"_s;
const QString FundOrder = u" order by f.CMFDate, f.CMFNO"_s;

} // namespace

SqlStatement cardJournal(const QString &card, const QDate &first, const QDate &before)
{
    SqlStatement st{FundColumns.arg(u"case when f.CMFSort = 1 then -f.CMFCash else f.CMFCash end"_s),
                    {first, before}};
    if (!card.isEmpty()) {
        st.sql += u" and b.BMLCardNO = ?"_s;
        st.params << card;
    }
    st.sql += FundOrder;
    return st;
}

JournalTotal journalTotal(const RowSet &rows)
{
    JournalTotal t;
    const int cashAt = rows.indexOf(u"CMFCash"_s);
    const int sortAt = rows.indexOf(u"CMFSort"_s);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ++t.rows;
        const Money cash = Money::fromVariant(rows.at(r, cashAt));
        if (rows.at(r, sortAt).toInt() == int(Direction::Out))
            t.withdrawals -= cash;
        else
            t.deposits += cash;
    }
    return t;
}

QString journalTotalText(const JournalTotal &total)
{
    if (total.rows == 0)
        return {};
    return u"存入 %1  取出 %2  净额 %3"_s.arg(total.deposits.format(), (-total.withdrawals).format(),
                                              total.net().format());
}

SqlStatement fundRecords(Direction direction, const NamedPeriod &c)
{
    SqlStatement st{FundColumns.arg(u"f.CMFCash"_s) + u" and f.CMFSort = ?"_s,
                    {c.first, c.before, int(direction)}};
    appendContains(st, u"b.BMLName"_s, c.name);
    st.sql += FundOrder;
    return st;
}

SqlStatement ranking(Ranking page, const QDate &first, const QDate &before, qint64 grade)
{
    // Summed per student first, over the period's index, then named: the student table is read only for
    // the students that bought something.
    QString sums;
    QString columns = u"s.XJ, s.XFJE"_s;
    switch (page) {
    case Ranking::Bills:
        sums = u"select CCMMLNO as MLNO, sum(CCMGoods + CCMService) as XJ, sum(CCMDiscount) as Largess,"
               u" sum(CCMGoods + CCMService - CCMDiscount) as XFJE, sum(CCMDibs) as Dibs,"
               u" sum(CCMCardPay) as CardPay, sum(CCMCashPay) as CashPay, sum(CCMBankPay) as BankPay,"
               u" sum(CCMTokenPay) as TokenPay, sum(CCMFree) as Free, sum(CCMArrear) as Arrear"
               u" from CCashMain where CCMEnd = 1 and CCMCashTime >= ? and CCMCashTime < ?"
               u" group by CCMMLNO"_s;
        columns += u", s.Largess, s.Dibs, s.CardPay, s.CashPay, s.BankPay, s.TokenPay, s.Free, s.Arrear"_s;
        break;
    case Ranking::Goods:
        sums = u"select CCGMLNO as MLNO, sum(CCGPrice * CCGAmount) as XJ, sum(CCGSubtotal) as XFJE"
               u" from CCashGoods where CCGEnd = 1 and CCGDate >= ? and CCGDate < ? group by CCGMLNO"_s;
        break;
    case Ranking::Courses:
        sums = u"select CCSMLNO as MLNO, sum(CCSPrice * CCSAmount) as XJ, sum(CCSSubtotal) as XFJE"
               u" from CCashService where CCSEnd = 1 and CCSDate >= ? and CCSDate < ? group by CCSMLNO"_s;
        break;
    }
    SqlStatement st{u"select b.BMLNO, b.BMLCardNO, b.BMLName, "_s + columns + u" from ("_s + sums +
                        u") s inner join BMemberList b on b.BMLNO = s.MLNO"_s,
                    {first, before}};
    if (grade != 0) {
        st.sql += u" where b.BMLCTNO = ?"_s;
        st.params << grade;
    }
    st.sql += u" order by s.XJ desc, b.BMLCardNO, b.BMLNO"_s;
    return st;
}

SqlStatement lessonAnalysis(const LessonConditions &c, const Dialect &dialect)
{
    // Each booking falls in one result column: the six results summed in one pass over the bookings.
    SqlStatement st{
        u"select b.BMLNO, b.BMLCardNO, b.BMLName, s.BSLName, s.sumZC, s.sumCD, s.sumQJ, s.sumKK, s.sumTK,"
        u" s.sumWS from"
        u" (select a.CCTMLNO as MLNO, d.BSLName,"
        u" sum(case when a.CCTDutyAssess = ? then 1 else 0 end) as sumZC,"
        u" sum(case when a.CCTDutyAssess = ? then 1 else 0 end) as sumCD,"
        u" sum(case when a.CCTDutyAssess = ? then 1 else 0 end) as sumQJ,"
        u" sum(case when a.CCTDutyAssess = ? then 1 else 0 end) as sumKK,"
        u" sum(case when a.CCTDutyAssess = ? then 1 else 0 end) as sumTK,"
        u" sum(case when a.CCTDutyAssess is null then 1 else 0 end) as sumWS"
        u" from CCashServiceTime a inner join BServiceCompose c on c.BSCNO = a.CCTSCNO"
        u" inner join BServiceList d on d.BSLNO = c.BSCSLNO"
        u" where c.BSCUnuseful = 0"_s,
        {Assessment::Normal, Assessment::Late, Assessment::OnLeave, Assessment::Absent,
         Assessment::Withdrawn}};
    if (c.first) {
        st.sql += u" and c.BSCDate >= ?"_s;
        st.params << *c.first;
    }
    if (c.before) {
        st.sql += u" and c.BSCDate < ?"_s;
        st.params << *c.before;
    }
    if (!c.name.isEmpty()) {
        st.sql += u" and a.CCTMLNO in (select m.BMLNO from BMemberList m"_s;
        appendContains(st, u"m.BMLName"_s, c.name, u"where"_s);
        st.sql += u")"_s;
    }
    if (c.unfinished)
        // Only the students with an open lesson, found through the index of the open bookings, have
        // their bookings read: years of finished courses are passed by.
        st.sql +=
            u" and "_s + dialect.inKeysOf(u"a.CCTMLNO"_s, u"select distinct o.CCTMLNO from CCashServiceTime o"
                                                          u" where o.CCTDutyAssess is null"_s);
    st.sql += u" group by a.CCTMLNO, d.BSLName"_s;
    if (c.unfinished)
        st.sql += u" having sum(case when a.CCTDutyAssess is null then 1 else 0 end) > 0"_s;
    st.sql += u") s inner join BMemberList b on b.BMLNO = s.MLNO order by b.BMLCardNO, b.BMLNO, s.BSLName"_s;
    return st;
}

SqlStatement refundSummary(const NamedPeriod &c)
{
    SqlStatement st{u"select b.BMLNO, b.BMLCardNO, b.BMLName, s.sum1 from"
                    u" (select CCTMLNO as MLNO, sum(CCTRefundment) as sum1 from CCashServiceTime"
                    u" where CCTDutyTime >= ? and CCTDutyTime < ? and CCTRefundment > 0 group by CCTMLNO) s"
                    u" inner join BMemberList b on b.BMLNO = s.MLNO"_s,
                    {c.first, c.before}};
    appendContains(st, u"b.BMLName"_s, c.name, u"where"_s);
    st.sql += u" order by b.BMLCardNO, b.BMLNO"_s;
    return st;
}

SqlStatement refundLessons(qint64 student, const NamedPeriod &c)
{
    return {u"select d.BSLName, a.CCTRefundment, a.CCTDutyTime, a.CCTDutyAssess, a.CCTOPName, a.CCTMemo"
            u" from CCashServiceTime a left join BServiceCompose c on c.BSCNO = a.CCTSCNO"
            u" left join BServiceList d on d.BSLNO = c.BSCSLNO"
            u" where a.CCTMLNO = ? and a.CCTRefundment > 0 and a.CCTDutyTime >= ? and a.CCTDutyTime < ?"
            u" order by a.CCTDutyTime, a.CCTNO"_s,
            {student, c.first, c.before}};
}

} // namespace AccountOps
