#include "cardscreens.h"

#include "students/tformmebchongzhi.h"
#include "students/tformmebpassword.h"
#include "students/tformmebqukuan.h"
#include "students/tformmemberadd.h"
#include "ui/screenregistry.h"

using namespace Qt::StringLiterals;

void registerStudentCardScreens()
{
    using ScreenRegistry::Opening;
    ScreenRegistry::add(
        u"TformMemberAdd"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformMemberAdd(parent); }, {}});
    ScreenRegistry::add(
        u"TformMebChongZhi"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformMebChongZhi(parent); }, {}});
    ScreenRegistry::add(
        u"TformMebQuKuan"_s,
        {Opening::Modal, [](QWidget *parent, int) -> QWidget * { return new TformMebQuKuan(parent); }, {}});
    // Four menu items open the card services, each on its own page.
    ScreenRegistry::add(u"TformMebPassWord"_s, {Opening::Modal,
                                                [](QWidget *parent, int page) -> QWidget * {
                                                    auto *screen = new TformMebPassWord(parent);
                                                    screen->setPage(page);
                                                    return screen;
                                                },
                                                {}});
}
