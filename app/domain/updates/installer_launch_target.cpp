/*
 * Decides whether a path names the installed application, by checking the file itself and then
 * where it really lies. The path must resolve to a fixed place inside one of two Applications
 * folders, each resolved first so that both sides of the comparison are free of links.
 */
#include "domain/updates/installer_launch_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/app_storage.h"
#include "platform/system_path.h"

namespace {

const QString kExecutableInFolder = QStringLiteral("/Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov");

// The expected executable in an Applications folder, with that folder's own
// links resolved (the home folder itself may be reached through one).
QString expectedIn(const QString& applicationsFolder) {
    // Empty when the folder does not exist, which makes the caller skip it.
    const QString folder = QFileInfo(applicationsFolder).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + kExecutableInFolder;
}

bool isSafeExecutableFile(const QString& path) {
    struct stat info {};
    // lstat does not follow a final link, so a link fails the regular-file test below. Mode 0755
    // passes, 0775 fails for group write and 0644 for lacking the owner's execute bit.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISREG(info.st_mode) && (info.st_uid == ::geteuid() || info.st_uid == 0) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (info.st_mode & S_IXUSR) != 0;
}

}  // namespace

bool isInstalledApplicationExecutable(const QString& path) {
    if (!QFileInfo(path).isAbsolute() || !isSafeExecutableFile(path)) return false;
    // A link inside the bundle that leads elsewhere changes this result, so it no longer equals
    // the expected path.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty()) return false;
    for (const QString& folder : {systemPath(QStringLiteral("/Applications")),
                                  AppStorage::homeOrTemporaryDirectory() + QStringLiteral("/Applications")}) {
        const QString expected = expectedIn(folder);
        if (!expected.isEmpty() && resolved == expected) return true;
    }
    return false;
}
