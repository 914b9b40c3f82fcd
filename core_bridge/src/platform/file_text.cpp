/*
 * Collects a file's bytes in pieces of up to 8192 until read reports the end. An empty file gives
 * an empty string, not the empty optional.
 */
#include "platform/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace bridge {

std::optional<std::string> read_file_text(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // A failure partway drops the text read so far.
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}

}  // namespace bridge
