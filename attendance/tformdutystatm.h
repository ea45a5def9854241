#pragma once

#include "ui/tformstatsearch.h"

// 学员考勤统计: per student the lessons attended and those missed over a period.
class TformDutyStatM : public TformStatSearch
{
    Q_OBJECT
public:
    explicit TformDutyStatM(QWidget *parent = nullptr);
};
