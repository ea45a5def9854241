#pragma once

#include "frontdesk/tformcoursebase.h"

// 小班课程设置: the small classes, whose lessons are chosen one by one when a student enrols.
class TformServiceList2 : public TformCourseBase
{
    Q_OBJECT
public:
    explicit TformServiceList2(QWidget *parent = nullptr);

protected:
    int courseForm() const override { return 1; }
    QString deleteFailure() const override;
    Outcome save() override;
};
