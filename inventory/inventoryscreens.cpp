#include "inventoryscreens.h"

#include "inventory/tformgoodslist.h"
#include "inventory/tformgoodstype.h"
#include "inventory/tformproviderlist.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerInventoryScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(u"TformGoodsType"_s, ScreenRegistry::plain<TformGoodsType>(Opening::Modal, {'B', 4}));
    ScreenRegistry::add(u"TformGoodsList"_s, ScreenRegistry::plain<TformGoodsList>(Opening::Modal, {'B', 5}));
    ScreenRegistry::add(u"TformProviderList"_s,
                        ScreenRegistry::plain<TformProviderList>(Opening::Modal, {'B', 3}));
}
