#include "platform/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/capped_read.h"
#include "platform/flushed_file.h"
#include "platform/json_text.h"

namespace {

bool exists(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

bool isRegularFile(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool removeIfPresent(const QByteArray& path) { return ::unlink(path.constData()) == 0 || errno == ENOENT; }

void notify(const AtomicSaveObserver& afterStep, AtomicSaveStep step) {
    if (afterStep) afterStep(step);
}

// A fresh file (never a stale one or a link planted in its place), private from
// its first byte, and on the disk before it can replace the previous version.
bool writeTemporary(const QByteArray& temporary, const QByteArray& contents,
                    const AtomicSaveObserver& afterStep) {
    if (!removeIfPresent(temporary)) return false;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    notify(afterStep, AtomicSaveStep::TemporaryCreated);
    const bool written = ::fchmod(fd, 0600) == 0 && writeAllToDescriptor(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) return false;
    notify(afterStep, AtomicSaveStep::TemporaryWritten);
    return true;
}

// Makes the renames survive a power loss, not only a killed process.
void syncDirectory(const QByteArray& directory) {
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicSaveResult saveAtomically(const QString& path, const QByteArray& contents,
                                const AtomicSaveObserver& afterStep) {
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) return {};

    const QByteArray finalPath = QFile::encodeName(path);
    const QByteArray temporary = finalPath + ".tmp";
    const QByteArray backup = finalPath + ".bak";

    // An earlier save that died after moving the file aside left the only
    // current copy in the backup; put it back before the backup is reused.
    if (!exists(finalPath) && isRegularFile(backup) &&
        ::rename(backup.constData(), finalPath.constData()) != 0) {
        return {};
    }
    if (!writeTemporary(temporary, contents, afterStep)) return {};

    // A stale backup that will not go (a folder, an immutable file) must not
    // block every later save: the new file then replaces the old one directly.
    const bool backupCleared = removeIfPresent(backup);
    if (backupCleared) notify(afterStep, AtomicSaveStep::StaleBackupRemoved);

    const bool movedAside = backupCleared && exists(finalPath);
    if (movedAside) {
        if (::rename(finalPath.constData(), backup.constData()) != 0) return {};
        notify(afterStep, AtomicSaveStep::PreviousMovedAside);
    }

    if (::rename(temporary.constData(), finalPath.constData()) != 0) {
        if (movedAside && !exists(finalPath)) ::rename(backup.constData(), finalPath.constData());
        return {};
    }
    syncDirectory(QFile::encodeName(target.absolutePath()));
    notify(afterStep, AtomicSaveStep::NewMovedIntoPlace);

    if (!backupCleared || !removeIfPresent(backup)) return {true, true};
    notify(afterStep, AtomicSaveStep::BackupRemoved);
    return {true, false};
}

AtomicSaveResult saveJsonAtomically(const QString& path, const nlohmann::ordered_json& value) {
    return saveAtomically(path, indentedJson(value));
}

std::optional<QString> atomicallySavedSource(const QString& path) {
    const QString backup = path + QStringLiteral(".bak");
    if (exists(QFile::encodeName(path))) return path;
    if (exists(QFile::encodeName(backup))) return backup;
    return std::nullopt;
}

std::optional<QByteArray> readAtomicallySaved(const QString& path, qint64 cap) {
    const std::optional<QString> source = atomicallySavedSource(path);
    if (!source) return std::nullopt;
    return readCapped(*source, cap);
}
