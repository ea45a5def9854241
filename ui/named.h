#pragma once

#include <QString>
#include <QWidget>

// A widget under its object name, by which the list/edit pattern, the screens and the tests find it.
template <class W> W *named(const QString &name, QWidget *parent = nullptr)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}
