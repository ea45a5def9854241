#include "salesstatops.h"

#include <QMap>
#include <QSqlField>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace SalesStatOps {

namespace {

const QStringList Payments{u"CCMCardPay"_s,  u"CCMCashPay"_s, u"CCMBankPay"_s,
                           u"CCMTokenPay"_s, u"CCMFree"_s,    u"CCMArrear"_s};

// Appends a text field: computed amounts travel as text, as PostgreSQL's numeric sums do.
void appendText(QSqlRecord &row, const QString &field, const QVariant &value)
{
    row.append(QSqlField(field, QMetaType(QMetaType::QString)));
    row.setValue(field, value);
}

// The ranking's rows with avgE: value after discounts over divisor, empty where the divisor is 0.
// Divided here, not in SQL: SQLite divides whole sums as integers and PostgreSQL refuses 0.
QList<QSqlRecord> withAverage(QList<QSqlRecord> rows, const QString &divisor)
{
    for (QSqlRecord &r : rows) {
        const Money by = Money::fromVariant(r.value(divisor));
        appendText(r, u"avgE"_s,
                   by.isZero() ? QVariant(QMetaType(QMetaType::QString))
                               : QVariant(Money::fromVariant(r.value(u"XFJE"_s)).div(by).toString()));
    }
    return rows;
}

} // namespace

RowSet bills(TformDbMain &db, const QDate &first, const QDate &before, const QString &cardNo)
{
    SqlStatement st;
    st.sql = u"select a.CCMNO, a.CCMMLNO, a.CCMGoods, a.CCMService, a.CCMDiscount, a.CCMDibs, a.CCMCardPay,"
             u" a.CCMCashPay, a.CCMBankPay, a.CCMTokenPay, a.CCMFree, a.CCMArrear, a.CCMCashTime, a.CCMOPName"
             u" from CCashMain a where a.CCMEnd = 1 and a.CCMCashTime >= ? and a.CCMCashTime < ?"_s;
    st.params = {first, before};
    SqlStatement students{u"select BMLNO, BMLCardNO, BMLName from BMemberList"_s, {}};
    if (!cardNo.isEmpty()) {
        st.sql += u" and a.CCMMLNO in (select BMLNO from BMemberList where BMLCardNO = ?)"_s;
        st.params << cardNo;
        students.sql += u" where BMLCardNO = ?"_s;
        students.params << cardNo;
    }
    // Read in the order of the settlement index, the students joined in memory and the bill order made
    // here: sorted in the statement, a year's bills cost SQLite a sort of the wide rows, and joined there
    // a lookup of the student row per bill.
    st.sql += u" order by a.CCMCashTime"_s;
    RowSet rows = db.table(st.sql, st.params);
    // Students are read after the bills: a student gone meanwhile shows empty, as joined.
    rows.join({{u"CCMMLNO"_s, db.table(students.sql, students.params)}});
    // By day and serial: past the 999th bill of a day the serial grows a digit and must still come last.
    const int noAt = rows.indexOf(u"CCMNO"_s);
    QList<QString> numbers(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        numbers[r] = rows.at(r, noAt).toString();
    rows.reorder(rows.stableOrder([&numbers](qsizetype a, qsizetype b) {
        const QString &x = numbers.at(a);
        const QString &y = numbers.at(b);
        if (const int day = QStringView(x).left(8).compare(QStringView(y).left(8)); day != 0)
            return day < 0;
        if (x.size() != y.size())
            return x.size() < y.size();
        return x < y;
    }));
    return rows;
}

SqlStatement billGoods(const QString &billNo)
{
    return {u"select b.BGLCode, b.BGLName, b.BGLSpecs, a.CCGPrice, a.CCGAmount, a.CCGDiscount, a.CCGSubtotal,"
            u" c.BELName"
            u" from CCashGoods a left join BGoodsList b on a.CCGGLNO = b.BGLNO"
            u" left join BEmployeeList c on a.CCGELNO = c.BELNO"
            u" where a.CCGCMNO = ? order by a.CCGNO"_s,
            {billNo}};
}

SqlStatement billCourses(const QString &billNo)
{
    return {
        u"select b.BSLCode, b.BSLName, a.CCSPrice, a.CCSAmount, a.CCSPresent, a.CCSDiscount, a.CCSSubtotal"
        u" from CCashService a left join BServiceList b on a.CCSSLNO = b.BSLNO"
        u" where a.CCSCMNO = ? order by a.CCSNO"_s,
        {billNo}};
}

// Grouped by the article's and the course's key: two articles may share a code. The code breaks ties
// so that equal quantities come in the same order on both databases.
QList<QSqlRecord> goodsRanking(TformDbMain &db, const QDate &first, const QDate &before)
{
    return withAverage(db.rows(u"select a.CCGGLNO, b.BGLCode, b.BGLName, sum(a.CCGAmount) as Amount,"
                               u" sum(a.CCGPrice * a.CCGAmount) as XJ, sum(a.CCGSubtotal) as XFJE"
                               u" from CCashGoods a left join BGoodsList b on a.CCGGLNO = b.BGLNO"
                               u" where a.CCGEnd = 1 and a.CCGDate >= ? and a.CCGDate < ?"
                               u" group by a.CCGGLNO, b.BGLCode, b.BGLName"
                               u" order by sum(a.CCGAmount) desc, b.BGLCode, a.CCGGLNO"_s,
                               {first, before}),
                       u"Amount"_s);
}

QList<QSqlRecord> courseRanking(TformDbMain &db, const QDate &first, const QDate &before)
{
    // Enrolments are the settled lines; the average is per lesson bought (free lessons are not bought).
    return withAverage(
        db.rows(
            u"select a.CCSSLNO, b.BSLCode, b.BSLName, count(a.CCSNO) as Amount,"
            u" sum(a.CCSPrice * a.CCSAmount) as XJ, sum(a.CCSSubtotal) as XFJE, sum(a.CCSAmount) as Lessons"
            u" from CCashService a left join BServiceList b on a.CCSSLNO = b.BSLNO"
            u" where a.CCSEnd = 1 and a.CCSDate >= ? and a.CCSDate < ?"
            u" group by a.CCSSLNO, b.BSLCode, b.BSLName"
            u" order by count(a.CCSNO) desc, b.BSLCode, a.CCSSLNO"_s,
            {first, before}),
        u"Lessons"_s);
}

Step turnoverStep(const QDate &first, const QDate &before)
{
    return first.daysTo(before) <= 62 ? Step::Day : Step::Month;
}

QList<QSqlRecord> turnover(const RowSet &bills, const QDate &first, const QDate &before)
{
    const Step step = turnoverStep(first, before);
    const auto stepOf = [step](const QDate &d) {
        return step == Step::Day ? d : QDate(d.year(), d.month(), 1);
    };
    struct Sum
    {
        int bills = 0;
        Money amount;
    };
    // Every day or month of the period, so that a quiet one shows as 0.
    QMap<QDate, Sum> sums;
    for (QDate d = stepOf(first); d.isValid() && d < before;
         d = step == Step::Day ? d.addDays(1) : d.addMonths(1))
        sums.insert(d, {});
    // The fields are found once: a year holds tens of thousands of bills.
    const int timeAt = bills.indexOf(u"CCMCashTime"_s);
    QList<int> paidAt;
    for (const QString &paid : Payments)
        paidAt << bills.indexOf(paid);
    for (qsizetype b = 0; b < bills.size(); ++b) {
        const auto at = sums.find(stepOf(readDate(bills.at(b, timeAt))));
        if (at == sums.end())
            continue;
        ++at->bills;
        for (const int i : paidAt)
            at->amount += Money::fromVariant(bills.at(b, i));
    }
    const QString format = step == Step::Day ? u"yyyy-MM-dd"_s : u"yyyy-MM"_s;
    QList<QSqlRecord> rows;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        QSqlRecord r;
        appendText(r, u"Period"_s, it.key().toString(format));
        r.append(QSqlField(u"Bills"_s, QMetaType(QMetaType::Int)));
        r.setValue(u"Bills"_s, it->bills);
        appendText(r, u"Turnover"_s, it->amount.toString());
        rows << r;
    }
    return rows;
}

Profit profit(TformDbMain &db, const QDate &first, const QDate &before)
{
    // One statement, one snapshot: a bill settled between two reads cannot enter one figure and miss
    // another.
    const QSqlRecord r =
        db.rows(u"select m.Income, m.Tokens, m.DibsFree, f.Deposits, f.Withdrawals, e.Expenses,"
                u" s.Purchases from"
                u" (select sum(CCMCashPay + CCMBankPay) as Income, sum(CCMTokenPay) as Tokens,"
                u" sum(CCMDibs + CCMFree) as DibsFree from CCashMain"
                u" where CCMEnd = 1 and CCMCashTime >= ? and CCMCashTime < ?) m"
                u" cross join (select"
                u" sum(case when CMFSort = 0 and CMFType in (?, ?) then CMFCash end) as Deposits,"
                u" sum(case when CMFSort = 1 then CMFCash end) as Withdrawals from CMemberFund"
                u" where CMFDate >= ? and CMFDate < ?) f"
                u" cross join (select sum(CRECash) as Expenses from CRunningExpenses"
                u" where CREDate >= ? and CREDate < ?) e"
                u" cross join (select sum(GSMSum) as Purchases from GStockMain"
                u" where GSMDate >= ? and GSMDate < ?) s"_s,
                {first, before, DepositKinds.at(0), DepositKinds.at(1), first, before, first, before, first,
                 before})
            .value(0);
    auto sum = [&](const char16_t *field) { return Money::fromVariant(r.value(QString::fromUtf16(field))); };
    Profit p;
    p.income = sum(u"Income");
    p.deposits = sum(u"Deposits");
    p.expenses = sum(u"Expenses");
    p.purchases = sum(u"Purchases");
    p.withdrawals = sum(u"Withdrawals");
    p.tokens = sum(u"Tokens");
    p.dibsAndFree = sum(u"DibsFree");
    return p;
}

} // namespace SalesStatOps
