#pragma once

#include "ui/tforminheritsearch.h"

class QLineEdit;

// 教师课程表: the teachers' lessons over a period, optionally narrowed to part of a teacher's name.
class TformEServiceCompose : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformEServiceCompose(QWidget *parent = nullptr);

protected:
    void search() override;

    QLineEdit *edtName;
};
