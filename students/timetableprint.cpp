#include "timetableprint.h"

#include "data/tformdbmain.h"
#include "students/registrationops.h"
#include "ui/prompt.h"
#include "ui/report.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace TimetablePrint {

void preview(QWidget *parent, TformDbMain &db, qint64 student, qint64 course, const QString &bill)
{
    QList<RegistrationOps::PrintedLesson> lessons;
    try {
        lessons = RegistrationOps::printedTimetable(db, student, course, bill);
    } catch (const DbError &e) {
        Prompt::databaseError(parent, e);
        return;
    }
    // The fields under the names the template uses.
    QStandardItemModel model(0, 8);
    model.setHorizontalHeaderLabels({u"BSLName"_s, u"BSLLong"_s, u"BELName"_s, u"BSCTime"_s, u"BSCRoom"_s,
                                     u"CCTNO"_s, u"CCTSCNO"_s, u"SCWeek"_s});
    for (const RegistrationOps::PrintedLesson &l : lessons) {
        QList<QStandardItem *> row;
        for (const QVariant &v : QVariantList{l.courseName, l.length, l.teacher, l.time, l.room, l.booking,
                                              l.session, l.weekday}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            row << item;
        }
        model.appendRow(row);
    }
    Report::previewBand(parent, u"ServiceTime.rmf"_s, &model, {});
}

} // namespace TimetablePrint
