#include "attendancescreens.h"

#include "attendance/tformduty.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAttendanceScreens()
{
    ScreenRegistry::add(u"TformDuty"_s,
                        ScreenRegistry::plain<TformDuty>(ScreenRegistry::Opening::Modal, {'C', 5}));
}
