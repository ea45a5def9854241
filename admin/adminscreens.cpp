#include "adminscreens.h"

#include "admin/tformeditpass.h"
#include "admin/tformoperator.h"
#include "admin/tformset.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAdminScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(u"TformOperator"_s, ScreenRegistry::plain<TformOperator>(Opening::Modal, {'A', 6}));
    ScreenRegistry::add(u"TformEditPass"_s, ScreenRegistry::plain<TformEditPass>(Opening::Modal, {}));
    ScreenRegistry::add(u"TformSet"_s, ScreenRegistry::plain<TformSet>(Opening::Modal, {'A', 1}));
}
