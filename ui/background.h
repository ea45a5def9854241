#pragma once

#include <QString>
#include <functional>

class QWidget;

// Long work that needs neither widgets nor the program's connection (writing a backup file): run on a
// thread of its own while a progress dialog shows, so that the windows keep painting. Returns when the
// job has ended and throws what it threw.
namespace Background {

void run(QWidget *parent, const QString &label, const std::function<void()> &job);

} // namespace Background
