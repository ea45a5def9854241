#include "screenregistry.h"

#include "ui/rights.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace {
QHash<QString, ScreenRegistry::Entry> &entries()
{
    static QHash<QString, ScreenRegistry::Entry> all;
    return all;
}

struct Installed
{
    QPointer<QObject> owner;
    ScreenRegistry::Opener opener;
};

Installed &installed()
{
    static Installed one;
    return one;
}
} // namespace

void ScreenRegistry::setOpener(QObject *owner, Opener opener)
{
    installed() = {owner, std::move(opener)};
}

void ScreenRegistry::open(const QString &screen, int page, const Opened &then, std::optional<Right> right)
{
    // Copied: opening may install another opener (a main window made meanwhile).
    const Installed current = installed();
    if (current.owner && current.opener)
        current.opener(screen, page, right, then);
}

void ScreenRegistry::add(const QString &screen, Entry entry)
{
    entries().insert(screen, std::move(entry));
}

const ScreenRegistry::Entry *ScreenRegistry::find(const QString &screen)
{
    auto it = entries().constFind(screen);
    return it == entries().constEnd() ? nullptr : &it.value();
}

QStringList ScreenRegistry::names()
{
    QStringList all = entries().keys();
    all.sort();
    return all;
}

bool ScreenRegistry::allowed(QWidget *parent, const Right &right)
{
    return HasRight(parent, right);
}

void ScreenRegistry::remove(const QString &screen)
{
    entries().remove(screen);
}

std::function<QRect(const QSize &, int)> ScreenRegistry::topOfClientArea(int less)
{
    return [less](const QSize &preferred, int clientHeight) {
        return QRect(0, 0, preferred.width(), std::max(clientHeight - less, 120));
    };
}
