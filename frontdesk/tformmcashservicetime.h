#pragma once

#include "ui/tforminheritsearch.h"

class QLineEdit;

// 学员课程表: the students' booked lessons over a period, optionally of one card.
class TformMCashServiceTime : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformMCashServiceTime(QWidget *parent = nullptr);

protected:
    void search() override;

    QLineEdit *edtName;
};
