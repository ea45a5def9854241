#include "attendancescreens.h"

#include "attendance/tformduty.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAttendanceScreens()
{
    ScreenRegistry::add(u"TformDuty"_s,
                        {ScreenRegistry::Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformDuty(parent); },
                         {}});
}
