#include "accountscreens.h"

#include "students/tformmebcashstat.h"
#include "students/tformmebczlog.h"
#include "students/tformmebfundsearch.h"
#include "students/tformmebservicestat.h"
#include "students/tformmembertuifei.h"
#include "students/tformremind.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerAccountScreens()
{
    using ScreenRegistry::Opening;
    using ScreenRegistry::plain;
    // The journal opens from the student list, under the list's own right.
    ScreenRegistry::add(u"TformMebCZLog"_s, plain<TformMebCZLog>(Opening::Modal, {}));
    ScreenRegistry::add(u"TformMebFundSearch"_s,
                        plain<TformMebFundSearch>(Opening::Single, Rights::StudentQuery));
    ScreenRegistry::add(u"TformMebCashStat"_s,
                        plain<TformMebCashStat>(Opening::Single, Rights::StudentSpending));
    ScreenRegistry::add(u"TformMemberTuiFei"_s,
                        plain<TformMemberTuiFei>(Opening::Single, Rights::LessonRefunds));
    ScreenRegistry::add(u"TformMebServiceStat"_s,
                        plain<TformMebServiceStat>(Opening::Single, Rights::StudentLessons));
    // The day's reminders open after login for whoever logs in, so they need no right of their own.
    ScreenRegistry::add(u"TformRemind"_s, plain<TformRemind>(Opening::Single, {}));
}
