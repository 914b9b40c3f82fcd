#include "ravirov_core/file_content_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "ravirov_core/sha256.h"

namespace ravirov {
namespace {

constexpr std::size_t kChunkSize = 65536;

class OpenFile {
  public:
    explicit OpenFile(const char* path)
        : fd_(::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }

  private:
    int fd_;
};

// Reads up to `want` bytes, retrying interrupted and short reads; -1 on error.
ssize_t read_chunk(int fd, char* buffer, std::size_t want) {
    std::size_t done = 0;
    while (done < want) {
        const ssize_t got = ::read(fd, buffer + done, want - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

std::optional<std::string> scanned_file_sha256(const std::filesystem::path& path, std::uint64_t size) {
    const OpenFile file(path.c_str());
    struct stat info {};
    // The scan saw a regular file of this size; a link, pipe or device put in
    // its place, or a file that changed size, is not the file of the scan.
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != size) {
        return std::nullopt;
    }
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(kChunkSize);
    Sha256 digest;
    for (std::uint64_t left = size; left > 0;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunkSize));
        const ssize_t got = read_chunk(file.fd(), buffer.data(), want);
        // Shorter than the size checked above: the file shrank while it was read.
        if (got != static_cast<ssize_t>(want)) return std::nullopt;
        digest.update(std::string_view(buffer.data(), want));
        left -= want;
    }
    return digest.hex_digest();
}

}  // namespace ravirov
