#pragma once

#include <QDialog>

class QGridLayout;
class QTabWidget;
class ReferCoursePage;
class ReferSlotPage;
class TformDbMain;

// "咨询服务": the information desk for prospective students, full screen and read-only: the school's
// introduction, its specialities and teachers, the courses and the weekly small classes.
class TformRefer : public QDialog
{
    Q_OBJECT
public:
    // The tabs in their order.
    enum Page { School, Specialities, Teachers, Courses, SmallClasses };

    // db nullptr: the program's data module.
    explicit TformRefer(QWidget *parent = nullptr, TformDbMain *db = nullptr);

    QTabWidget *pages() const { return pctRefer; }
    // Brings a tab to the front and loads it, as a click on the tab does.
    void showPage(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(int index);
    void loadTeachers();

    TformDbMain *m_db;
    QTabWidget *pctRefer;
    QGridLayout *m_specialities;
    QGridLayout *m_teachers;
    ReferCoursePage *m_courses;
    ReferSlotPage *m_slots;
    bool m_shown = false;
};
