#include "kalvor_posix/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kalvor_posix/file_descriptor.h"

namespace posix {

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

namespace {

// The file's text from its start: to its end, or with UP_TO_FIRST_LINE once a
// line has ended or a read came short (a sysfs value comes whole with its
// first read, which spares the read that would find the end).
std::optional<std::string> read_file(const char* path, bool up_to_first_line) {
    const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(file.fd(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
        if (up_to_first_line &&
            (static_cast<std::size_t>(count) < sizeof buffer || text.find('\n') != std::string::npos))
            return text;
    }
}

}  // namespace

std::optional<std::string> read_whole_file(const char* path) { return read_file(path, false); }

std::optional<std::string> read_first_line(const char* path) { return read_file(path, true); }

}  // namespace posix
