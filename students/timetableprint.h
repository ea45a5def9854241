#pragma once

#include <QString>

class QWidget;
class TformDbMain;

// The student's course timetable (ServiceTime.rmf): the lessons of one bill's course booked for the
// student, previewed for printing. A failure to read them is shown; nothing is written either way.
namespace TimetablePrint {

void preview(QWidget *parent, TformDbMain &db, qint64 student, qint64 course, const QString &bill);

} // namespace TimetablePrint
