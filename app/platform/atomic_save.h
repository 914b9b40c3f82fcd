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

struct AtomicSaveResult {
    // PATH holds the new contents.
    bool replaced = false;
    // A PATH.bak that could not be removed is still there: PATH was replaced
    // without a backup of its previous contents, or the backup stayed behind.
    bool backupLeft = false;

    explicit operator bool() const { return replaced; }
};

// Replaces the data file PATH with CONTENTS. PATH.tmp is created with mode 600 and
// synced to the disk, then PATH is moved aside to PATH.bak, PATH.tmp moved into its
// place and PATH.bak removed (or moved back when the swap fails). Whatever moment
// the process dies, readAtomicallySaved() returns either the previous or the new
// contents. A stale PATH.bak that cannot be removed does not block the save:
// PATH.tmp then replaces PATH in one rename, and the result says so. Never throws.
AtomicSaveResult saveAtomically(const QString& path, const QByteArray& contents,
                                const AtomicSaveObserver& afterStep = {});

// The value as JSON text indented with two spaces, saved as above.
AtomicSaveResult saveJsonAtomically(const QString& path, const nlohmann::ordered_json& value);

// The file readAtomicallySaved() reads: PATH, or PATH.bak while an interrupted
// save left PATH moved aside; none when neither exists.
std::optional<QString> atomicallySavedSource(const QString& path);

// The contents of that file. None when neither exists, the file cannot be read
// or it holds more than CAP bytes (then it is damaged).
std::optional<QByteArray> readAtomicallySaved(const QString& path, qint64 cap);
