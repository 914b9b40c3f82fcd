/*
 * Creates a uniquely named folder and accepts it only after the same check that isPrivateFolder()
 * offers for other paths.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>

std::optional<QString> createPrivateFolder(const QString& parent, const QString& prefix) {
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral(".XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    const QString path = QFile::decodeName(pattern);
    if (!isPrivateFolder(path)) return std::nullopt;
    return path;
}

bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    // Any group or other permission bit refuses the folder: mode 700 passes, 750 leaves 050 and
    // fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}
