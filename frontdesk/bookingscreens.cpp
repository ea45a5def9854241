#include "bookingscreens.h"

#include "frontdesk/tformmcashservicetime.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerBookingScreens()
{
    ScreenRegistry::add(
        u"TformMCashServiceTime"_s,
        ScreenRegistry::plain<TformMCashServiceTime>(ScreenRegistry::Opening::Single, Rights::StudentQuery));
}
