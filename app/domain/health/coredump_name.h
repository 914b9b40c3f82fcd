#pragma once

#include <QString>
#include <optional>

// The program named by a systemd-coredump file name,
// core.COMM.UID.BOOTID.PID.USEC with an optional .zst, .xz or .lz4; COMM may
// hold points ("python3.11") and \xNN escapes, which are decoded. None for any
// other name.
std::optional<QString> coredumpApplication(const QString& fileName);
