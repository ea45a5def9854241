#pragma once

#include "frontdesk/bookingops.h"
#include "ui/tforminheritadd.h"

#include <functional>

class GridModel;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTimeEdit;
class TformDbMain;

// 小班课程学员时间表: designs the timetable of one small-class course line, lesson by lesson, against
// the teacher's existing sessions and how full they are.
class TformCashServiceTime : public TformInheritAdd
{
    Q_OBJECT
public:
    // Opens the dialog for that line of the open bill; true when a lesson was booked or removed, so
    // the caller re-reads its lines. A line that is settled or gone is refused with a warning.
    static bool design(QWidget *parent, TformDbMain &db, const QString &billNo, int lineNo);

    TformCashServiceTime(TformDbMain &db, const BookingOps::Line &line, QWidget *parent = nullptr);

    bool changed() const { return m_changed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnFindClick();
    void btnSAddClick();
    void btnAddPClick();
    void btnSDelClick();
    void loadTeacher();
    void loadStudent(qint64 current = 0);
    // Runs a booking change: shows a refusal, or takes note of the change and re-reads both grids.
    // False after a database failure.
    bool apply(const std::function<BookingOps::Booked()> &change);

    TformDbMain &m_db;
    BookingOps::Line m_line;
    bool m_changed = false;
    bool m_opened = false;

    QGroupBox *grp1;
    QDateEdit *dtpDateBegin;
    QDateEdit *dtpDateEnd;
    QRadioButton *rbAll;
    QRadioButton *rbCourse;
    QPushButton *btnFind;
    QTableView *dbgTeacher;
    GridModel *qryTeacher;

    QGroupBox *grp2;
    QLabel *lblCourseName;
    QTableView *dbgStudent;
    GridModel *qryStudent;
    QDateEdit *dtpBSCDate;
    QTimeEdit *dtpBSCTime;
    QLineEdit *edtBSCRoom;
    QPushButton *btnSAdd;
    QPushButton *btnSDel;
    QLineEdit *edtJG;
    QLineEdit *edtJS;
    QPushButton *btnAddP;
};
