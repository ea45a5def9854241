#include "staffscreens.h"

#include "staff/tformemployeelist.h"
#include "staff/tformworktype.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerStaffScreens()
{
    ScreenRegistry::add(u"TformWorkType"_s,
                        ScreenRegistry::plain<TformWorkType>(ScreenRegistry::Opening::Modal, {'B', 1}));
    ScreenRegistry::add(u"TformEmployeeList"_s,
                        ScreenRegistry::plain<TformEmployeeList>(ScreenRegistry::Opening::Modal, {'F', 1}));
}
