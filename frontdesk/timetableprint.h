#pragma once

#include <QString>

class QWidget;
class TformDbMain;

// Prints the timetable of course lines of a bill through report/ServiceTime.rmf: a small-class line
// its booked lessons, a public-class line every live session of its course. line 0 prints every line
// of that form on the bill, one timetable each. Warns "没有要打印的课程!  " when there is no such line;
// false then, on a database failure and when the template cannot be used.
bool printTimetable(QWidget *parent, TformDbMain &db, const QString &billNo, int lineNo, bool smallClass);
