#pragma once

#include "ui/tformstatsearch.h"

// 课节取消统计: per teacher the lessons not given (moved, handed over or cancelled) over a period.
class TformDutyTingKe : public TformStatSearch
{
    Q_OBJECT
public:
    explicit TformDutyTingKe(QWidget *parent = nullptr);
};
