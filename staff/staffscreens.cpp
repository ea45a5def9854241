#include "staffscreens.h"

#include "staff/tformemployeelist.h"
#include "staff/tformsalarylist.h"
#include "staff/tformsalarysave.h"
#include "staff/tformsalarysearch.h"
#include "staff/tformsalarytype.h"
#include "staff/tformworktype.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerStaffScreens()
{
    ScreenRegistry::add(u"TformWorkType"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformWorkType(parent); },
                         {}});
    ScreenRegistry::add(u"TformEmployeeList"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformEmployeeList(parent); },
                         {}});
    ScreenRegistry::add(u"TformSalaryType"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformSalaryType(parent); },
                         {}});
    ScreenRegistry::add(u"TformSalaryList"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformSalaryList(parent); },
                         {}});
    ScreenRegistry::add(u"TformSalarySave"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformSalarySave(parent); },
                         {}});
    ScreenRegistry::add(u"TformSalarySearch"_s,
                        {ScreenRegistry::Opening::Single,
                         [](QWidget *parent, int) -> QWidget * { return new TformSalarySearch(parent); },
                         {}});
}
