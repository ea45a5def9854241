#pragma once

#include "frontdesk/tformcoursebase.h"

class QDateEdit;
class QTimeEdit;
class QTreeWidget;

// 课程设置: the public classes, each with its fixed series of dated lessons. The lesson count and the
// total fee follow the lesson list; once students have enrolled the list is no longer changed here.
class TformServiceList : public TformCourseBase
{
    Q_OBJECT
public:
    explicit TformServiceList(QWidget *parent = nullptr);

    // The lesson list as it stands.
    QList<CourseOps::Session> sessions() const;

protected:
    int courseForm() const override { return 0; }
    QString deleteFailure() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;
    Outcome save() override;
    void showEvent(QShowEvent *event) override;

    QLineEdit *BSLAmount;
    QLineEdit *BSLSum;
    QTreeWidget *lvTmp;
    QDateEdit *dtpBSCDate;
    QTimeEdit *dtpBSCTime;
    QLineEdit *edtBSCRoom;
    QPushButton *btnSAdd;
    QPushButton *btnSDel;

private:
    void btnSAddClick();
    void btnSDelClick();
    // True (after telling the operator) when the lesson list of the course being edited is fixed.
    bool listFixed();
    void addSession(const CourseOps::Session &s);
    void countSessions();
    void recomputeTotal();
};
