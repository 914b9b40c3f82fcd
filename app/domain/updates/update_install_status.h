#pragma once

#include <QString>
#include <optional>

#include "domain/updates/update_records.h"

// Reads the install script's status file once: its outcome, and the file is
// deleted. None when there is no file or it cannot be read or deleted.
std::optional<UpdateInstallStatus> consumeInstallStatusFile(const QString& path);
