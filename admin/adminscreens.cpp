#include "adminscreens.h"

#include "admin/maintenanceactions.h"
#include "admin/tformdatebak.h"
#include "admin/tformdateclear.h"
#include "admin/tformeditpass.h"
#include "admin/tformoperator.h"
#include "admin/tformset.h"
#include "data/tformdbmain.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAdminScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(u"TformOperator"_s,
                        ScreenRegistry::plain<TformOperator>(Opening::Modal, Rights::Operators));
    ScreenRegistry::add(u"TformEditPass"_s, ScreenRegistry::plain<TformEditPass>(Opening::Modal, {}));
    ScreenRegistry::add(u"TformSet"_s, ScreenRegistry::plain<TformSet>(Opening::Modal, Rights::Settings));
    ScreenRegistry::add(u"TformDateBak"_s,
                        ScreenRegistry::plain<TformDateBak>(Opening::Modal, Rights::Restore));
    ScreenRegistry::add(u"TformDateClear"_s,
                        ScreenRegistry::plain<TformDateClear>(Opening::Modal, Rights::Clean));
    // The actions without a screen run on the program's data module.
    auto action = [](void (*run)(QWidget *, TformDbMain &)) {
        return [run](QWidget *parent, int) -> QWidget * {
            if (TformDbMain *db = TformDbMain::instance())
                run(parent, *db);
            return nullptr;
        };
    };
    ScreenRegistry::add(u"Backup"_s,
                        {Opening::Action, Rights::Backup, action(&MaintenanceActions::backup), {}});
    ScreenRegistry::add(u"InitDatabase"_s,
                        {Opening::Action, Rights::Initialise, action(&MaintenanceActions::initialise), {}});
}
