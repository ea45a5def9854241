/*
 * Fills a status bar with equal-width labels for the date, the time, the operator and any number
 * of blank panels, and redraws the date and time from the data module's clock on a one-second
 * timer.
 */
#include "clockstatusbar.h"

#include "data/tformdbmain.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QLabel *panel(const QString &name, QStatusBar *bar)
{
    auto *l = new QLabel(bar);
    l->setObjectName(name);
    bar->addWidget(l, 1);
    return l;
}

} // namespace

ClockStatusBar::ClockStatusBar(TformDbMain &db, int emptyPanels, QWidget *parent)
    : QStatusBar(parent), m_db(db)
{
    setSizeGripEnabled(false);
    m_today = panel(u"stbToday"_s, this);
    m_time = panel(u"stbTime"_s, this);
    panel(u"stbOperator"_s, this)->setText(u"当前操作员："_s + CurOperator.Name);
    // Blank panels are numbered from 3: two of them are named stbPanel3 and stbPanel4.
    for (int i = 0; i < emptyPanels; ++i)
        panel(u"stbPanel"_s + QString::number(3 + i), this);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &ClockStatusBar::showClock);
    m_clock->start();
    showClock();
}

void ClockStatusBar::showClock()
{
    const QDateTime now = m_db.now();
    m_today->setText(u"今天是："_s + now.toString(u"yyyy-MM-dd"_s));
    m_time->setText(u"当前时间："_s + now.toString(u"HH:mm:ss"_s));
}
