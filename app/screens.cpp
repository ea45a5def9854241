#include "screens.h"

#include "admin/adminscreens.h"
#include "attendance/attendancescreens.h"
#include "frontdesk/bookingscreens.h"
#include "frontdesk/cashierscreens.h"
#include "frontdesk/frontdeskscreens.h"
#include "frontdesk/salesstatscreens.h"
#include "inventory/inventoryscreens.h"
#include "staff/staffscreens.h"
#include "students/accountscreens.h"
#include "students/cardscreens.h"
#include "students/studentscreens.h"

void registerAllScreens()
{
    registerStaffScreens();
    registerStudentScreens();
    registerStudentCardScreens();
    registerAccountScreens();
    registerFrontdeskScreens();
    registerCashierScreens();
    registerBookingScreens();
    registerSalesStatScreens();
    registerInventoryScreens();
    registerAdminScreens();
    registerAttendanceScreens();
}
