#pragma once

#include "students/tformmebcardfund.h"

// 学员充值: loads money onto a student card.
class TformMebChongZhi : public TformMebCardFund
{
    Q_OBJECT
public:
    explicit TformMebChongZhi(QWidget *parent = nullptr, TformDbMain *db = nullptr);
};
