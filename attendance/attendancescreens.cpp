#include "attendancescreens.h"

#include "attendance/tformduty.h"
#include "attendance/tformdutystat.h"
#include "attendance/tformdutystatm.h"
#include "attendance/tformdutytingke.h"
#include "attendance/tformrefer.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAttendanceScreens()
{
    ScreenRegistry::add(u"TformDutyStat"_s, ScreenRegistry::plain<TformDutyStat>(
                                                ScreenRegistry::Opening::Single, Rights::AttendanceFines));
    ScreenRegistry::add(u"TformDutyStatM"_s, ScreenRegistry::plain<TformDutyStatM>(
                                                 ScreenRegistry::Opening::Single, Rights::StudentAttendance));
    ScreenRegistry::add(u"TformDutyTingKe"_s, ScreenRegistry::plain<TformDutyTingKe>(
                                                  ScreenRegistry::Opening::Single, Rights::CancelledLessons));
    ScreenRegistry::add(u"TformDuty"_s,
                        ScreenRegistry::plain<TformDuty>(ScreenRegistry::Opening::Modal, Rights::Attendance));
    ScreenRegistry::add(u"TformRefer"_s, ScreenRegistry::plain<TformRefer>(ScreenRegistry::Opening::Modal,
                                                                           Rights::Consultation));
}
