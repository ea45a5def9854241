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
                        ScreenRegistry::plain<TformServiceType>(Opening::Modal, {'B', 6}));
    ScreenRegistry::add(u"TformServiceList"_s,
                        ScreenRegistry::plain<TformServiceList>(Opening::Modal, {'C', 1}));
    ScreenRegistry::add(u"TformServiceList2"_s,
                        ScreenRegistry::plain<TformServiceList2>(Opening::Modal, {'C', 2}));
    ScreenRegistry::add(u"TformEmployeeTime"_s,
                        ScreenRegistry::plain<TformEmployeeTime>(Opening::Modal, {'C', 3}));
    ScreenRegistry::add(u"TformEServiceCompose"_s,
                        ScreenRegistry::plain<TformEServiceCompose>(Opening::Single, {'F', 6}));
}
