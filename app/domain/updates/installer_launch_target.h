#pragma once

#include <QString>

// Whether PATH is the executable of the installed application, the only program
// the installer launcher starts: "Contents/MacOS/Kalvor Ravirov" of the bundle
// "Kalvor Ravirov.app" in the system's or the home folder's Applications folder,
// reached without links, a regular executable file of this user or root that
// no one else may change.
bool isInstalledApplicationExecutable(const QString& path);
