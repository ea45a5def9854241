#pragma once

#include "staff/monthboxes.h"

#include <QDialog>

class QPushButton;

// Generates the salaries of one month: asks before replacing a month already generated.
class TformSalarySave : public QDialog
{
    Q_OBJECT
public:
    explicit TformSalarySave(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();

    MonthBoxes m_month;
    QPushButton *Button1;
    bool m_opened = false;
};
