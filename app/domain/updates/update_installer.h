#pragma once

#include "domain/updates/update_records.h"

struct UpdateInstallContext;

// Writes the install script beside the verified package (in the package's
// private folder) and starts it detached; then ends the application through the
// context. False, with the application still running, when the package is gone,
// its folder is not private any more, or the script cannot be written or started.
bool startUpdateInstall(const UpdateDownload& download, const UpdateInstallContext& context);
