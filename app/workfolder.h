#pragma once

#include "data/outcome.h"

#include <QString>

// The working folder: where conon.udl, the embedded database and a relative backup folder are.
namespace WorkFolder {

// The folder the program works in. Started from a folder of its own (scripts/run's work/, a school's
// folder) it is the current one. Started from the desktop menu, whose working folder is the user's home
// or one the user cannot write, it is the user's data folder; a current folder that holds conon.udl is
// kept all the same, so that a school that kept its files in the home folder goes on as before.
QString choose();

// Makes a data folder ready as scripts/run makes work/: the folder, an embedded database Orvane.db with
// its reserved rows when there is none, and a conon.udl naming it. A folder with conon.udl is left alone.
// Refused, with the reason, when the folder or the database cannot be made.
Outcome prepare(const QString &folder);

// Enters the chosen folder, made ready first when it is the data folder. The refusal of prepare(), if
// any; the folder is entered all the same when it exists, so that the missing conon.udl is reported
// with the data folder's path.
Outcome enter();

} // namespace WorkFolder
