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
    ScreenRegistry::add(u"TformMemberAdd"_s,
                        ScreenRegistry::plain<TformMemberAdd>(Opening::Modal, Rights::NewCard));
    ScreenRegistry::add(u"TformMebChongZhi"_s,
                        ScreenRegistry::plain<TformMebChongZhi>(Opening::Modal, Rights::Recharge));
    ScreenRegistry::add(u"TformMebQuKuan"_s,
                        ScreenRegistry::plain<TformMebQuKuan>(Opening::Modal, Rights::CashWithdrawal));
    // Four menu items open the card services, each on its own page.
    ScreenRegistry::add(u"TformMebPassWord"_s, {Opening::Modal,
                                                Rights::CardService,
                                                [](QWidget *parent, int page) -> QWidget * {
                                                    auto *screen = new TformMebPassWord(parent);
                                                    screen->setPage(page);
                                                    return screen;
                                                },
                                                {}});
}
