#pragma once

#include "students/remindops.h"
#include "ui/tforminheritsearch.h"

#include <QList>

// 今日提醒: the day's reminders, one list a tab with its count in the tab's title: students with few
// lessons left, cards running low, today's class sessions, today's birthdays and the students not yet
// come to a lesson that has begun. Opens after login when the settings ask for it, and from the help
// menu. The thresholds are the settings' as loaded at start; "查询" reads every list again as of now.
// "打印" prints the list shown (shownGrid()); each list's context menu exports it with its totals.
class TformRemind : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformRemind(QWidget *parent = nullptr);

protected:
    void search() override;
    // The shown list's name and the day it was read for.
    QString title() const override;

private:
    struct Tab
    {
        RemindOps::List list;
        QString caption;
        GridModel *model;
    };
    QList<Tab> m_tabs;
    QDate m_day;
};
