#include "inventoryscreens.h"

#include "inventory/tformgoodslist.h"
#include "inventory/tformgoodstype.h"
#include "inventory/tformproviderlist.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerInventoryScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(
        u"TformGoodsType"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformGoodsType(parent); }, {}});
    ScreenRegistry::add(
        u"TformGoodsList"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformGoodsList(parent); }, {}});
    ScreenRegistry::add(u"TformProviderList"_s,
                        {Opening::Modal,
                         [](QWidget *parent, int) -> QWidget * { return new TformProviderList(parent); },
                         {}});
}
