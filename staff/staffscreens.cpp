#include "staffscreens.h"

#include "staff/tformemployeelist.h"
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
}
