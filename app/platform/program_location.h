#pragma once

#include <QString>
#include <QStringList>

// Where a program shipped with the application (the bridge, the helper) may be,
// in the order to try them: the folder of the application's resolved executable.
// Builds with test hooks first look in target/debug under the working directory,
// a developer's build; release builds never do, so a working directory cannot
// choose the program that runs with the user's rights.
QStringList shippedProgramCandidates(const QString& programName);
