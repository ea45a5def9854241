#include "conversions.h"

#include "data/money.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// While TZ is unset, glibc looks at /etc/localtime again on every conversion to or from local time: a
// file-system lookup for each date-time value read, which costs more than the statement on a year's
// rows. Naming the same zone makes it read the file once. Set before main, while there is one thread.
const bool localZoneNamed = [] {
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(u"/etc/localtime"_s))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" read digit by digit: the general parser
// costs more than the statement on a year's rows. Anything else is left to it.
int digits(QStringView text, qsizetype at, qsizetype count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::optional<QDate> storedDate(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' || (text.size() > 10 && text[10] != u' '))
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    return QDate(y, m, d);
}

} // namespace

QString dbDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString dbDateTime(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

std::optional<QTime> readTimeOfDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : {u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QDate readDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return readDateTime(value).date();
    const QString text = value.toString();
    if (const auto d = storedDate(text))
        return *d;
    return QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
}

QDateTime readDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime) {
        // The server keeps wall-clock values without a zone; keep them as such.
        const QDateTime dt = value.toDateTime();
        return QDateTime(dt.date(), dt.time());
    }
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString();
    if (text.size() == 19 && text[13] == u':' && text[16] == u':') {
        const int h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
        const std::optional<QDate> d = storedDate(text);
        if (d && h >= 0 && m >= 0 && s >= 0 && QTime::isValid(h, m, s))
            return QDateTime(*d, QTime(h, m, s));
    }
    QDateTime dt = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
    return dt;
}

QVariant bindable(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dbDate(value.toDate());
    case QMetaType::QDateTime:
        return dbDateTime(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    // An empty box gives a null text; it means "empty", not NULL (NULL is QVariant()).
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1StringView(""));
    return value;
}
