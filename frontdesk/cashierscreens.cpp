#include "cashierscreens.h"

#include "data/tformdbmain.h"
#include "frontdesk/tformcash.h"
#include "frontdesk/tformcashservicetime.h"
#include "frontdesk/timetableprint.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

namespace {

QWidget *createCashier(QWidget *parent, int)
{
    auto *cash = new TformCash(parent);
    // The cashier only asks; booking and printing belong to the timetable screens.
    QObject::connect(cash, &TformCash::designTimetableRequested, cash,
                     [cash](const QString &billNo, int lineNo) {
                         // Read again whatever the dialog reports: its lessons are stored as they
                         // are booked.
                         TformCashServiceTime::design(cash, *TformDbMain::instance(), billNo, lineNo);
                         cash->refreshLines();
                     });
    QObject::connect(cash, &TformCash::printTimetableRequested, cash,
                     [cash](const QString &billNo, int lineNo, bool smallClass) {
                         printTimetable(cash, *TformDbMain::instance(), billNo, lineNo, smallClass);
                     });
    return cash;
}

} // namespace

void registerCashierScreens()
{
    ScreenRegistry::add(u"TformCash"_s, {ScreenRegistry::Opening::Modal, Rights::Cashier, createCashier, {}});
}
