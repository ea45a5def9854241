#pragma once

#include <QString>

// A file shipped with the program (report/, wu.jpg): beside the program in a build tree, else in the
// data folder of an installed program (../share/orvane from /usr/bin). When it is in neither, the
// path beside the program, so that a message names where it was looked for first. programDir is the
// program's folder; empty means QCoreApplication::applicationDirPath().
QString shippedFile(const QString &name, const QString &programDir = {});
