#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The points of an atomic save after which the files on disk differ.
enum class AtomicSaveStep {
    TemporaryCreated,
    TemporaryWritten,
    StaleBackupRemoved,
    PreviousMovedAside,
    NewMovedIntoPlace,
    BackupRemoved,
};

// Called after each step; lets tests stop the process at any of them.
using AtomicSaveObserver = std::function<void(AtomicSaveStep)>;

// Replaces the data file PATH with CONTENTS. PATH.tmp is created with mode 600 and
// synced to the disk, then PATH is moved aside to PATH.bak, PATH.tmp moved into its
// place and PATH.bak removed (or moved back when the swap fails). Whatever moment
// the process dies, readAtomicallySaved() returns either the previous or the new
// contents. False on any failure; never throws.
bool saveAtomically(const QString& path, const QByteArray& contents,
                    const AtomicSaveObserver& afterStep = {});

// The value as JSON text indented with two spaces, saved as above.
bool saveJsonAtomically(const QString& path, const nlohmann::ordered_json& value);

// The contents of PATH, or of PATH.bak while an interrupted save left PATH moved
// aside. None when neither exists or the file cannot be read.
std::optional<QByteArray> readAtomicallySaved(const QString& path);
