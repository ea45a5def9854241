#pragma once

#include "ui/tforminheritsearch.h"

class QCheckBox;
class QLineEdit;

// 学员上课情况分析: per student and course the lessons booked, counted by attendance result, over the
// sessions of a period or of all time; at first only the courses a student still has lessons of.
class TformMebServiceStat : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformMebServiceStat(QWidget *parent = nullptr);

protected:
    void search() override;

private:
    QCheckBox *chkBegin;
    QCheckBox *chkEnd;
    QLineEdit *edtName;
    QCheckBox *chk1;
};
