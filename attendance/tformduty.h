#pragma once

#include <QDialog>

class ClockStatusBar;
class DutyPage;
class QTabWidget;
class TformDbMain;

// "考勤登记": students', teachers' and office staff's attendance on three tabs, full screen.
class TformDuty : public QDialog
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformDuty(QWidget *parent = nullptr, TformDbMain *db = nullptr);

    QTabWidget *pages() const { return m_pages; }
    // Brings tab index (0 ... 2) to the front, reloading its list and focusing its card box as a click
    // on the tab does.
    void showPage(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    DutyPage *page(int index) const;

    TformDbMain *m_db;
    QTabWidget *m_pages;
    bool m_shown = false;
};
