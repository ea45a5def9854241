#pragma once

#include <QDate>

class QComboBox;
class QWidget;

// The year and month drop-downs of the payroll screens: they take digits only (typed or chosen), the
// years from last year to three years ahead, the months 1 to 12.
struct MonthBoxes
{
    QComboBox *cbbYear;
    QComboBox *cbbMonth;

    explicit MonthBoxes(QWidget *parent);
    // Offers the years around today's and shows the year and month of shown.
    void fill(const QDate &today, const QDate &shown);
};
