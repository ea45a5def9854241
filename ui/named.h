#pragma once

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// A widget under its object name, by which the list/edit pattern, the screens and the tests find it.
template <class W> W *named(const QString &name, QWidget *parent = nullptr)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// A date picker as the screens show one: year first, with its calendar. Every picker is made here, so
// that a day reads the same on every screen.
inline QDateEdit *namedDate(const QString &name, QWidget *parent = nullptr)
{
    auto *d = named<QDateEdit>(name, parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// A button of an entry dialog: Enter typed into one of the dialog's boxes does not press it.
inline QPushButton *namedButton(const QString &name, const QString &caption, QWidget *parent = nullptr)
{
    auto *b = named<QPushButton>(name, parent);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

// A read-only box showing what the record picker behind its "…" button chose, the two side by side.
inline QHBoxLayout *pickedBox(QLineEdit *box, QPushButton *pick)
{
    box->setReadOnly(true);
    auto *row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(pick);
    return row;
}

// A box with its unit behind it ("%", "元").
inline QHBoxLayout *boxWithUnit(QWidget *box, const QString &unit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(new QLabel(unit, box->parentWidget()));
    return row;
}
