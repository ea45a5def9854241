#include "tformmebqukuan.h"

using namespace Qt::StringLiterals;

TformMebQuKuan::TformMebQuKuan(QWidget *parent, TformDbMain *db)
    : TformMebCardFund(CardFundOps::Direction::Withdraw, parent, db)
{
    setObjectName(u"formMebQuKuan"_s);
}
