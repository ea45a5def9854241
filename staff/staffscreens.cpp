#include "staffscreens.h"

#include "staff/tformemployeelist.h"
#include "staff/tformeratesearch.h"
#include "staff/tformsalarylist.h"
#include "staff/tformsalarysave.h"
#include "staff/tformsalarysearch.h"
#include "staff/tformsalarytype.h"
#include "staff/tformworktype.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerStaffScreens()
{
    ScreenRegistry::add(u"TformWorkType"_s, ScreenRegistry::plain<TformWorkType>(
                                                ScreenRegistry::Opening::Modal, Rights::TeacherGrades));
    ScreenRegistry::add(u"TformEmployeeList"_s, ScreenRegistry::plain<TformEmployeeList>(
                                                    ScreenRegistry::Opening::Modal, Rights::Staff));
    ScreenRegistry::add(u"TformSalaryType"_s, ScreenRegistry::plain<TformSalaryType>(
                                                  ScreenRegistry::Opening::Modal, Rights::SalaryItems));
    ScreenRegistry::add(u"TformSalaryList"_s, ScreenRegistry::plain<TformSalaryList>(
                                                  ScreenRegistry::Opening::Modal, Rights::SalaryEntries));
    ScreenRegistry::add(u"TformSalarySave"_s, ScreenRegistry::plain<TformSalarySave>(
                                                  ScreenRegistry::Opening::Modal, Rights::MonthlySalary));
    ScreenRegistry::add(u"TformERateSearch"_s, ScreenRegistry::plain<TformERateSearch>(
                                                   ScreenRegistry::Opening::Single, Rights::Commissions));
    ScreenRegistry::add(u"TformSalarySearch"_s, ScreenRegistry::plain<TformSalarySearch>(
                                                    ScreenRegistry::Opening::Single, Rights::SalaryRecords));
}
