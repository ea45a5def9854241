#pragma once

#include "data/lookups.h"

#include <QList>
#include <QWidget>

class GridFilter;
class GridModel;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTabWidget;
class TformDbMain;

// The consultation desk's tab "公共课程查询": the courses under their filters and, for the current
// course, its timetable or its enrolled students, whichever lower page is shown.
class ReferCoursePage : public QWidget
{
    Q_OBJECT
public:
    ReferCoursePage(TformDbMain &db, QWidget *parent);

    // The speciality drop-down: "所有" and then these, "所有" chosen.
    void setSpecialities(const QList<Lookups::Entry> &types);
    // Reads the course list under the filters and the lower page of its first course.
    void load();

private:
    // Loads only the visible lower page, for the current course (none when the list shows none).
    void showCourse();
    qint64 currentCourse();

    TformDbMain &m_db;
    QComboBox *cbbServiceTypeC;
    QLineEdit *edtServiceC;
    QLineEdit *edtMebC;
    QComboBox *cbbStateC;
    QTableView *dbgServiceList;
    GridModel *m_courses;
    GridFilter *m_codeFilter;
    QTabWidget *pctService;
    GridModel *m_sessions;
    GridModel *m_students;
    bool m_showing = false;
};

// The tab "小班课程查询": the weekly small-class slots under their filters and, for the current slot,
// the sessions of the coming weeks with the students booked into them.
class ReferSlotPage : public QWidget
{
    Q_OBJECT
public:
    ReferSlotPage(TformDbMain &db, QWidget *parent);

    void setSpecialities(const QList<Lookups::Entry> &types);
    // Reads the slot list under the filters and the schedule of its first slot.
    void load();
    // Rebuilds the schedule of the current slot for the number of weeks chosen.
    void showSchedule();

private:
    TformDbMain &m_db;
    QComboBox *cbbServiceTypeE;
    QLineEdit *edtMebE;
    QComboBox *cbbWeek;
    QTableView *dbgServiceList2;
    GridModel *m_slots;
    QSpinBox *seE;
    QTableWidget *lvE;
    bool m_showing = false;
};
