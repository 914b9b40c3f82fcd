/*
 * Writes bytes through raw descriptors and reports success only after the write, fsync and close
 * have all succeeded. Replacing and appending share the same write loop; appending first looks at
 * the file's last byte so that a new line never continues an unfinished one.
 */
#include "platform/flushed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

bool writeAllToDescriptor(int fd, const QByteArray& contents) {
    qsizetype written = 0;
    while (written < contents.size()) {
        // One call may take only part of the data: if 4096 of 10000 bytes go out, the next round
        // starts at offset 4096 with 5904 left.
        const ssize_t result = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        // A signal that interrupts the call before anything was written is no failure, so the same
        // range is tried again.
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        written += result;
    }
    return true;
}

namespace {

bool writeSynced(const QString& path, int flags, const QByteArray& contents) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = writeAllToDescriptor(fd, contents) && ::fsync(fd) == 0;
    // close() stands first so that it runs even when the write failed; with ok in front, the
    // descriptor would leak.
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool writeFileFlushed(const QString& path, const QByteArray& contents) {
    return writeSynced(path, O_TRUNC, contents);
}

namespace {

bool endsWithLineFeed(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    // An empty file needs no separator, and the offset below would be -1.
    if (status.st_size == 0) return true;
    char last = 0;
    return ::pread(fd, &last, 1, status.st_size - 1) == 1 && last == '\n';
}

}  // namespace

bool appendLineFlushed(const QString& path, const QByteArray& line) {
    // Reading is needed for the last-byte check, and O_NOFOLLOW makes the open fail when the path
    // itself is a symbolic link.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A file ending in "ab" that gets "cd\n" becomes "ab\ncd\n". If the check itself fails, the
    // line feed is added too, at worst leaving a blank line.
    const QByteArray contents = endsWithLineFeed(fd) ? line : '\n' + line;
    const bool ok = writeAllToDescriptor(fd, contents) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
