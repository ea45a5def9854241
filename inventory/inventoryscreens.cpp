#include "inventoryscreens.h"

#include "inventory/tformgondspd.h"
#include "inventory/tformgoodsin.h"
#include "inventory/tformgoodslist.h"
#include "inventory/tformgoodssearch.h"
#include "inventory/tformgoodstype.h"
#include "inventory/tformgoodsuse.h"
#include "inventory/tformproviderlist.h"
#include "inventory/tformrunningexpenses.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerInventoryScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(u"TformGoodsType"_s,
                        ScreenRegistry::plain<TformGoodsType>(Opening::Modal, Rights::GoodsTypes));
    ScreenRegistry::add(u"TformGoodsList"_s,
                        ScreenRegistry::plain<TformGoodsList>(Opening::Modal, Rights::Goods));
    ScreenRegistry::add(u"TformProviderList"_s,
                        ScreenRegistry::plain<TformProviderList>(Opening::Modal, Rights::Suppliers));
    ScreenRegistry::add(u"TformGoodsIn"_s,
                        ScreenRegistry::plain<TformGoodsIn>(Opening::Modal, Rights::GoodsIn));
    ScreenRegistry::add(u"TformGoodsUse"_s,
                        ScreenRegistry::plain<TformGoodsUse>(Opening::Modal, Rights::SelfUse));
    // Changing a figure needs E4 besides.
    ScreenRegistry::Entry stocktake = ScreenRegistry::plain<TformGondsPD>(Opening::Single, Rights::Stocktake);
    stocktake.place = ScreenRegistry::topOfClientArea(90);
    ScreenRegistry::add(u"TformGondsPD"_s, stocktake);
    // Three menu items show the records, each on its own tab; asked again, the open screen switches.
    ScreenRegistry::add(u"TformGoodsSearch"_s,
                        {Opening::Single, Rights::StockRecords,
                         [](QWidget *parent, int page) -> QWidget * {
                             auto *screen = new TformGoodsSearch(parent);
                             screen->setPage(page);
                             return screen;
                         },
                         [](QWidget *screen, int page) {
                             if (auto *records = qobject_cast<TformGoodsSearch *>(screen))
                                 records->setPage(page);
                         }});
    ScreenRegistry::add(u"TformRunningExpenses"_s,
                        ScreenRegistry::plain<TformRunningExpenses>(Opening::Modal, Rights::Expenses));
}
