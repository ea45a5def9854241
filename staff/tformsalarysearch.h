#pragma once

#include "staff/monthboxes.h"
#include "ui/tforminheritsearch.h"

class QLineEdit;

// 员工工资: the generated monthly salaries with their totals, by name, year and month.
class TformSalarySearch : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformSalarySearch(QWidget *parent = nullptr);

protected:
    void search() override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edtName;
    MonthBoxes m_month;
    bool m_filled = false;
};
