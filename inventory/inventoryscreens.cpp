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
    ScreenRegistry::add(u"TformGoodsType"_s, ScreenRegistry::plain<TformGoodsType>(Opening::Modal, {'B', 4}));
    ScreenRegistry::add(u"TformGoodsList"_s, ScreenRegistry::plain<TformGoodsList>(Opening::Modal, {'B', 5}));
    ScreenRegistry::add(u"TformProviderList"_s,
                        ScreenRegistry::plain<TformProviderList>(Opening::Modal, {'B', 3}));
    ScreenRegistry::add(u"TformGoodsIn"_s, ScreenRegistry::plain<TformGoodsIn>(Opening::Modal, {'E', 1}));
    ScreenRegistry::add(u"TformGoodsUse"_s, ScreenRegistry::plain<TformGoodsUse>(Opening::Modal, {'E', 2}));
    // Changing a figure needs E4 besides.
    ScreenRegistry::Entry stocktake = ScreenRegistry::plain<TformGondsPD>(Opening::Single, {'E', 3});
    stocktake.place = ScreenRegistry::topOfClientArea(90);
    ScreenRegistry::add(u"TformGondsPD"_s, stocktake);
    // Three menu items show the records, each on its own tab; asked again, the open screen switches.
    ScreenRegistry::add(u"TformGoodsSearch"_s,
                        {Opening::Single,
                         {'E', 5},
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
                        ScreenRegistry::plain<TformRunningExpenses>(Opening::Modal, {'C', 8}));
}
