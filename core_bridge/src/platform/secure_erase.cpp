#include "platform/secure_erase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/file_io.h"
#include "platform/os_error.h"
#include "platform/removal_target.h"

namespace bridge {
namespace {

constexpr std::size_t kChunkSize = 1048576;
constexpr std::uint64_t kStreamSeed = 0x9E3779B97F4A7C15ULL;
constexpr std::string_view kRegularFilesOnly = "secure_erase_regular_files_only";

std::string failure(std::string_view step, int error) {
    return "secure_erase_" + std::string(step) + "_failed:" + os_error_text(error);
}

// The third pass's bytes: an xorshift stream seeded from the file's length.
class ByteStream {
  public:
    explicit ByteStream(std::uint64_t length) : state_(length ^ kStreamSeed) {}

    void fill(unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            bytes[i] = static_cast<unsigned char>(state_ & 0xFF);
        }
    }

  private:
    std::uint64_t state_;
};

enum class Pattern { zeros, ones, stream };

// Writes the pass over [begin, end), the stream continuing from the range before.
std::optional<std::string> overwrite_range(int fd, std::uint64_t begin, std::uint64_t end, Pattern pattern,
                                           std::vector<unsigned char>& buffer, ByteStream& stream) {
    if (::lseek(fd, static_cast<off_t>(begin), SEEK_SET) < 0) return failure("seek", errno);
    for (std::uint64_t remaining = end - begin; remaining > 0;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunkSize));
        if (pattern == Pattern::stream) stream.fill(buffer.data(), chunk);
        const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), chunk);
        if (const int error = posix::write_all(fd, bytes); error != 0) return failure("write", error);
        remaining -= chunk;
    }
    return std::nullopt;
}

// One pass over the file's data. Only the ranges that hold data are written:
// a hole has nothing to erase, and filling it could take more room than the
// disk has (a sparse file may be far larger than its data).
std::optional<std::string> overwrite(int fd, std::uint64_t length, Pattern pattern,
                                     std::vector<unsigned char>& buffer, ByteStream& stream) {
    std::fill(buffer.begin(), buffer.end(), pattern == Pattern::ones ? 0xFF : 0x00);
    for (std::uint64_t offset = 0; offset < length;) {
        const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
        if (data < 0) return failure("seek", errno);
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) return failure("seek", errno);
        const auto end = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), length);
        if (static_cast<std::uint64_t>(data) >= end) break;
        if (auto error = overwrite_range(fd, static_cast<std::uint64_t>(data), end, pattern, buffer, stream))
            return error;
        offset = end;
    }
    if (::fdatasync(fd) != 0) return failure("sync", errno);
    return std::nullopt;
}

// The opened file must be the regular file the path named when it was
// examined: same device, inode and size. A link or another file put there in
// between is left alone, and so is a file with another name: overwriting it
// would destroy the data that name keeps.
bool is_same_regular_file(const struct stat& examined, const struct stat& opened) {
    return S_ISREG(opened.st_mode) && opened.st_dev == examined.st_dev && opened.st_ino == examined.st_ino &&
           opened.st_size == examined.st_size && opened.st_nlink == 1;
}

}  // namespace

namespace {

std::optional<std::string> secure_remove_entry(int parent_fd, const char* name) {
    struct stat examined {};
    if (::fstatat(parent_fd, name, &examined, AT_SYMLINK_NOFOLLOW) != 0) return failure("metadata", errno);
    if (!S_ISREG(examined.st_mode) || examined.st_nlink != 1) return std::string(kRegularFilesOnly);
    const auto length = static_cast<std::uint64_t>(examined.st_size);

    // Without O_NONBLOCK a fifo put in the file's place would block the open.
    posix::FileDescriptor file(::openat(parent_fd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open()) {
        return errno == ELOOP ? std::string(kRegularFilesOnly) : failure("open", errno);
    }
    struct stat opened {};
    if (::fstat(file.fd(), &opened) != 0) return failure("metadata", errno);
    if (!is_same_regular_file(examined, opened)) return std::string(kRegularFilesOnly);

    std::vector<unsigned char> buffer(kChunkSize);
    ByteStream stream(length);
    for (auto pattern : {Pattern::zeros, Pattern::ones, Pattern::stream}) {
        if (auto error = overwrite(file.fd(), length, pattern, buffer, stream)) return error;
    }
    file = posix::FileDescriptor();
    if (::unlinkat(parent_fd, name, 0) != 0) return failure("remove", errno);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> secure_remove(const std::filesystem::path& path) {
    const auto target = open_removal_target(path);
    if (const int* error = std::get_if<int>(&target)) return failure("metadata", *error);
    return secure_remove_at(std::get<ravirov::RemovalTarget>(target));
}

std::optional<std::string> secure_remove_at(const ravirov::RemovalTarget& target) {
    return secure_remove_entry(target.parent.fd(), target.name.c_str());
}

}  // namespace bridge
