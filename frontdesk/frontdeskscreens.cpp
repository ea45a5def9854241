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
    ScreenRegistry::add(
        u"TformServiceType"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformServiceType(parent); }, {}});
    ScreenRegistry::add(
        u"TformServiceList"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformServiceList(parent); }, {}});
    ScreenRegistry::add(u"TformServiceList2"_s,
                        {Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformServiceList2(parent); },
                         {}});
    ScreenRegistry::add(u"TformEmployeeTime"_s,
                        {Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformEmployeeTime(parent); },
                         {}});
    ScreenRegistry::add(u"TformEServiceCompose"_s,
                        {Opening::Single,
                         [](QWidget *parent, int) -> QWidget * { return new TformEServiceCompose(parent); },
                         {}});
}
