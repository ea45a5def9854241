#include "attendancescreens.h"

#include "attendance/tformduty.h"
#include "attendance/tformrefer.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAttendanceScreens()
{
    ScreenRegistry::add(u"TformDuty"_s,
                        ScreenRegistry::plain<TformDuty>(ScreenRegistry::Opening::Modal, {'C', 5}));
    ScreenRegistry::add(u"TformRefer"_s,
                        ScreenRegistry::plain<TformRefer>(ScreenRegistry::Opening::Modal, {'C', 6}));
}
