#include "adminscreens.h"

#include "admin/tformeditpass.h"
#include "admin/tformoperator.h"
#include "admin/tformset.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAdminScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(
        u"TformOperator"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformOperator(parent); }, {}});
    ScreenRegistry::add(
        u"TformEditPass"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformEditPass(parent); }, {}});
    ScreenRegistry::add(
        u"TformSet"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformSet(parent); }, {}});
}
