#pragma once

#include <QString>

// Creates FOLDER with its missing parents and shows it in the file manager
// without waiting for it: the system's opener (`open` on macOS, the freedesktop
// `xdg-open` elsewhere), looked up on the search path and started directly with
// the folder as its one argument. False when the folder cannot be made or the
// opener is missing or does not start.
bool openFolder(const QString& folder);
