#pragma once

#include "ui/tformstatsearch.h"

// 员工罚款统计: per employee the fines of office duty and of class sessions over a period.
class TformDutyStat : public TformStatSearch
{
    Q_OBJECT
public:
    explicit TformDutyStat(QWidget *parent = nullptr);
};
