#pragma once

#include <QDateEdit>
#include <QString>
#include <QWidget>

// A widget under its object name, by which the list/edit pattern, the screens and the tests find it.
template <class W> W *named(const QString &name, QWidget *parent = nullptr)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// A date picker as the screens show one: year first, with its calendar.
inline QDateEdit *namedDate(const QString &name, QWidget *parent = nullptr)
{
    auto *d = named<QDateEdit>(name, parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
