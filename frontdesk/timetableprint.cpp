#include "timetableprint.h"

#include "data/tformdbmain.h"
#include "frontdesk/bookingops.h"
#include "ui/prompt.h"
#include "ui/report.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// The template's field names, in this order.
QStringList fieldsOf(bool smallClass)
{
    QStringList fields{u"BSLName"_s, u"BSCTime"_s, u"BELName"_s, u"BSLLong"_s, u"BSCRoom"_s, u"SCWeek"_s};
    if (smallClass)
        fields << u"CCTNO"_s << u"CCTSCNO"_s;
    return fields;
}

// Values go in as read (the session's moment as a date-time), so the template's masks format them.
void fill(QStandardItemModel &model, const QStringList &fields, const QList<QSqlRecord> &rows)
{
    model.setColumnCount(int(fields.size()));
    model.setHorizontalHeaderLabels(fields);
    for (const QSqlRecord &r : rows) {
        QList<QStandardItem *> cells;
        for (const QString &f : fields) {
            auto *cell = new QStandardItem;
            cell->setData(f == u"BSCTime"_s ? QVariant(readDateTime(r.value(f))) : r.value(f),
                          Qt::DisplayRole);
            cells << cell;
        }
        model.appendRow(cells);
    }
}

} // namespace

bool printTimetable(QWidget *parent, TformDbMain &db, const QString &billNo, int lineNo, bool smallClass)
{
    QList<QList<QSqlRecord>> timetables;
    if (!Prompt::run(parent, [&] {
            const QList<BookingOps::Line> lines = BookingOps::printableLines(db, billNo, lineNo, smallClass);
            for (const BookingOps::Line &l : lines)
                timetables << BookingOps::timetableRows(db, l);
        }))
        return false;
    if (timetables.isEmpty()) {
        Prompt::warning(parent, SystemCaption, BookingOps::NothingToPrint);
        return false;
    }
    const QStringList fields = fieldsOf(smallClass);
    for (const QList<QSqlRecord> &rows : timetables) {
        QStandardItemModel model;
        fill(model, fields, rows);
        if (!Report::previewBand(parent, u"ServiceTime.rmf"_s, &model, Report::standardVariables()))
            return false;
    }
    return true;
}
