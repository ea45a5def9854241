#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// Canonical forms in which dates and times travel to and from both databases.
QString dbDate(const QDate &date);
QString dbDateTime(const QDateTime &moment);
QDate readDate(const QVariant &value);
QDateTime readDateTime(const QVariant &value);
// A stored time of day ("8:30:00", "08:30:00", "8:30"); nothing when the text is not one.
std::optional<QTime> readTimeOfDay(const QString &text);

// A value as it is bound to a statement: QDate, QDateTime, Money and bool in their canonical database
// forms, an empty text as an empty text (not NULL); anything else as it is.
QVariant bindable(const QVariant &value);
