#include "salesstatscreens.h"

#include "frontdesk/tformcashsearch.h"
#include "frontdesk/tformcashstat.h"
#include "frontdesk/tformsumstat.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerSalesStatScreens()
{
    using ScreenRegistry::Opening;
    // One window for 营业额查询 and 学员消费记录; the students' item asks its own right.
    ScreenRegistry::add(u"TformCashSearch"_s,
                        ScreenRegistry::plain<TformCashSearch>(Opening::Single, Rights::Turnover));
    ScreenRegistry::add(u"TformCashStat"_s,
                        ScreenRegistry::plain<TformCashStat>(Opening::Single, Rights::SalesRanking));
    ScreenRegistry::add(u"TformSumStat"_s,
                        ScreenRegistry::plain<TformSumStat>(Opening::Modal, Rights::Profit));
}
