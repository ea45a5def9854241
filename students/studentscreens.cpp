#include "studentscreens.h"

#include "students/tformcardtype.h"
#include "students/tformcashreturn.h"
#include "students/tformmemberlist.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerStudentScreens()
{
    ScreenRegistry::add(u"TformCardType"_s, ScreenRegistry::plain<TformCardType>(
                                                ScreenRegistry::Opening::Modal, Rights::StudentGrades));
    ScreenRegistry::add(u"TformMemberList"_s, ScreenRegistry::plain<TformMemberList>(
                                                  ScreenRegistry::Opening::Single, Rights::StudentQuery));
    // The front desk's menu item; the student gives back lessons and the refund goes onto the card.
    ScreenRegistry::add(u"TformCashReturn"_s, ScreenRegistry::plain<TformCashReturn>(
                                                  ScreenRegistry::Opening::Modal, Rights::CourseWithdrawal));
}
