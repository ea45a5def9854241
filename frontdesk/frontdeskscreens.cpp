#include "frontdeskscreens.h"

#include "frontdesk/tformemployeetime.h"
#include "frontdesk/tformeservicecompose.h"
#include "frontdesk/tformservicelist.h"
#include "frontdesk/tformservicelist2.h"
#include "frontdesk/tformservicetype.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerFrontdeskScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(u"TformServiceType"_s,
                        ScreenRegistry::plain<TformServiceType>(Opening::Modal, Rights::CourseTypes));
    ScreenRegistry::add(u"TformServiceList"_s,
                        ScreenRegistry::plain<TformServiceList>(Opening::Modal, Rights::PublicCourses));
    ScreenRegistry::add(u"TformServiceList2"_s,
                        ScreenRegistry::plain<TformServiceList2>(Opening::Modal, Rights::SmallCourses));
    ScreenRegistry::add(u"TformEmployeeTime"_s,
                        ScreenRegistry::plain<TformEmployeeTime>(Opening::Modal, Rights::TeacherTimetable));
    ScreenRegistry::add(u"TformEServiceCompose"_s, ScreenRegistry::plain<TformEServiceCompose>(
                                                       Opening::Single, Rights::TeacherTimetableQuery));
}
