#pragma once

#include "ui/tformstatsearch.h"

// 学员课节退费统计: per student the lessons refunded to the card over a period, and the refunded lessons
// of the student chosen beside them.
class TformMemberTuiFei : public TformStatSearch
{
    Q_OBJECT
public:
    explicit TformMemberTuiFei(QWidget *parent = nullptr);
};
