#pragma once

#include <QString>

// A rights string holds one "1" or "0" per menu item of its group; position 1 is its first character.
bool rightGranted(const QString &rights, int position);

// A right an operator may hold: its group letter ('A' ... 'G', the columns BOPRightA ... BOPRightG) and
// its position in the group. The default, group 0, is no right at all: everyone may.
struct Right
{
    char group = 0;
    int position = 0;
};

// Every right by name, each written once; the operators' screen lists their captions in this order.
namespace Rights {

// 系统维护
inline constexpr Right Settings{'A', 1};
inline constexpr Right Restore{'A', 2};
inline constexpr Right Backup{'A', 3};
inline constexpr Right Initialise{'A', 4};
inline constexpr Right Clean{'A', 5};
inline constexpr Right Operators{'A', 6};
// 基本设置
inline constexpr Right TeacherGrades{'B', 1};
inline constexpr Right StudentGrades{'B', 2};
inline constexpr Right Suppliers{'B', 3};
inline constexpr Right GoodsTypes{'B', 4};
inline constexpr Right Goods{'B', 5};
inline constexpr Right CourseTypes{'B', 6};
inline constexpr Right SalaryItems{'B', 7};
// 日常事务
inline constexpr Right PublicCourses{'C', 1};
inline constexpr Right SmallCourses{'C', 2};
inline constexpr Right TeacherTimetable{'C', 3};
inline constexpr Right Cashier{'C', 4};
inline constexpr Right Attendance{'C', 5};
inline constexpr Right Consultation{'C', 6};
inline constexpr Right CourseWithdrawal{'C', 7};
inline constexpr Right Expenses{'C', 8};
// 学员管理
inline constexpr Right NewCard{'D', 1};
inline constexpr Right Recharge{'D', 2};
inline constexpr Right CashWithdrawal{'D', 3};
inline constexpr Right CardService{'D', 4};
inline constexpr Right StudentQuery{'D', 5};
inline constexpr Right StudentEdit{'D', 6};
// 库存管理
inline constexpr Right GoodsIn{'E', 1};
inline constexpr Right SelfUse{'E', 2};
inline constexpr Right Stocktake{'E', 3};
inline constexpr Right StockEdit{'E', 4};
inline constexpr Right StockRecords{'E', 5};
// 员工管理
inline constexpr Right Staff{'F', 1};
inline constexpr Right SalaryEntries{'F', 2};
inline constexpr Right MonthlySalary{'F', 3};
inline constexpr Right Commissions{'F', 4};
inline constexpr Right SalaryRecords{'F', 5};
inline constexpr Right TeacherTimetableQuery{'F', 6};
// 统计分析
inline constexpr Right Turnover{'G', 1};
inline constexpr Right SalesRanking{'G', 2};
inline constexpr Right StudentSpending{'G', 3};
inline constexpr Right AttendanceFines{'G', 4};
inline constexpr Right Profit{'G', 5};
inline constexpr Right StudentAttendance{'G', 6};
inline constexpr Right LessonRefunds{'G', 7};
inline constexpr Right CancelledLessons{'G', 8};
inline constexpr Right StudentLessons{'G', 9};

} // namespace Rights
