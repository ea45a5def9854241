#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;
class TformDbMain;

// The status bar of the front desk's full-screen windows: "今天是：", "当前时间：" refreshed every
// second from the data module's clock, "当前操作员：", and as many empty panels as asked for.
class ClockStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    ClockStatusBar(TformDbMain &db, int emptyPanels, QWidget *parent);

    // Writes the day and the time now (the timer does it every second).
    void showClock();

private:
    TformDbMain &m_db;
    QLabel *m_today;
    QLabel *m_time;
    QTimer *m_clock;
};
