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
    ScreenRegistry::add(u"TformMemberAdd"_s, ScreenRegistry::plain<TformMemberAdd>(Opening::Modal, {'D', 1}));
    ScreenRegistry::add(u"TformMebChongZhi"_s,
                        ScreenRegistry::plain<TformMebChongZhi>(Opening::Modal, {'D', 2}));
    ScreenRegistry::add(u"TformMebQuKuan"_s, ScreenRegistry::plain<TformMebQuKuan>(Opening::Modal, {'D', 3}));
    // Four menu items open the card services, each on its own page.
    ScreenRegistry::add(u"TformMebPassWord"_s, {Opening::Modal,
                                                {'D', 4},
                                                [](QWidget *parent, int page) -> QWidget * {
                                                    auto *screen = new TformMebPassWord(parent);
                                                    screen->setPage(page);
                                                    return screen;
                                                },
                                                {}});
}
