#pragma once

#include "data/outcome.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TformDbMain;
struct SqlStatement;

// Staff records (BEmployeeList) with their teaching specialities (BEmployeeServiceType).
namespace EmployeeOps {

// Stands for "no date": a birthday not given, the out-date of someone still employed.
QDate noDate();

inline const QString MissingNameOrSalary = QStringLiteral("姓名\\基本工资不能为空！  ");
inline const QString HasWorkRecords = QStringLiteral("不能删除，系统中已经存在此员工的工作记录!    ");
// Any database failure while checking or deleting an employee is reported as this.
inline const QString DeleteFailed = QStringLiteral("删除失败。 ");
// Another workstation deleted the employee being stored meanwhile.
inline const QString EmployeeGone = QStringLiteral("此员工已被删除。");

// One employee as the boxes hold it; the salary is the typed text.
struct Employee
{
    QString code;
    QString name;
    QString sex;
    QDate birthday;
    QString idCard;
    QDate inDate;
    QDate outDate;
    QString laborage;
    QString phone;
    QString address;
    QString spelling;
    QString memo;
    QByteArray photo; // JPEG bytes; empty when there is no photo, stored as NULL
    int workType = 0; // a BWTNO; 0 = none
    bool stay = true;
    bool office = false;

    // What a new employee starts with: employed since today, not administrative, salary 0, male, no grade,
    // no birthday and no out-date.
    static Employee fresh(const QDate &today);
};

// The out-date picker after a click on 在职 or 行政: while employed there is no out-date and nothing to
// pick; otherwise the employee left today unless the operator picks another day.
struct OutDate
{
    QDate date;
    bool editable = false;
};
OutDate outDateAfterClick(bool stay, const QDate &today);

// Stores the employee (key invalid: a new one) and replaces his specialities (BSTNO of each course type he
// teaches) with the given ones, all in one transaction. Refused when the name or the salary is missing,
// the salary is no number or beyond Money::Limit, or a text is beyond its TextLimit. The initials are stored
// upper-cased; someone employed keeps no out-date. Throws DbError; nothing is written then.
Outcome save(TformDbMain &db, const QVariant &key, const Employee &employee, const QList<int> &specialities);

// The course types the employee teaches, in BSTNO order.
QList<int> specialities(TformDbMain &db, const QVariant &key);

// The stored photo bytes; empty when there are none.
QByteArray photo(TformDbMain &db, const QVariant &key);

// The rows of the nine tables that record the employee's work (sessions, salaries, expenses, attendance,
// stock receipts, self-consumption, timetable, sales), counted in one statement.
qint64 workRecordCount(TformDbMain &db, const QVariant &key);
// Refused with HasWorkRecords while work records name the employee.
Outcome canRemove(TformDbMain &db, const QVariant &key);
// Checks again and deletes the employee and his specialities, in one transaction.
Outcome remove(TformDbMain &db, const QVariant &key);

// For the record picker: the staff still employed, never the reserved "nobody", by code. courseType
// (a BSTNO as text) keeps those who teach that course type, one row per link; text that is no number
// matches nobody.
// Every employee but the reserved "nobody", with every column but the photo (read for the current row
// only).
SqlStatement list();
SqlStatement staffPickList(const QString &courseType = {});
// The office staff still employed.
SqlStatement officeStaffPickList();

} // namespace EmployeeOps
