#pragma once

#include "students/tformmebcardfund.h"

// 学员卡取款: pays money out of a student card, never more than it holds.
class TformMebQuKuan : public TformMebCardFund
{
    Q_OBJECT
public:
    explicit TformMebQuKuan(QWidget *parent = nullptr, TformDbMain *db = nullptr);
};
