#include "tformmebchongzhi.h"

using namespace Qt::StringLiterals;

TformMebChongZhi::TformMebChongZhi(QWidget *parent, TformDbMain *db)
    : TformMebCardFund(CardFundOps::Direction::Recharge, parent, db)
{
    setObjectName(u"formMebChongZhi"_s);
}
