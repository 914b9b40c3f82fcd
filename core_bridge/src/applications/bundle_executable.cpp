/*
 * Turns an application bundle into the name, path and SHA-256 of its main program.
 * bundle_executable_name lets through a plain file name from Info.plist and gives nothing
 * otherwise; the path and hash functions use the name as given, so the caller must have it checked
 * first. Hashing goes down folder by folder through open descriptors, so the file that fstat
 * judges is the very one read.
 */
#include "applications/bundle_executable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "applications/property_list.h"
#include "kalvor_posix/file_descriptor.h"
#include "ravirov_core/sha256.h"

namespace bridge {
namespace {

using posix::FileDescriptor;

constexpr off_t kLargestHashedExecutable = 2147483648;
constexpr std::size_t kReadChunk = 1048576;

// O_NOFOLLOW refuses a link in the last part of a path and not in the parts before it, so `name`
// has to be a single step.
FileDescriptor open_below(int folder, const char* name, int flags) {
    return FileDescriptor(::openat(folder, name, flags | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
}

// The executable as an open regular file: the bundle folder, then Contents,
// MacOS and the file itself, none of them through a link.
FileDescriptor open_executable(const std::filesystem::path& bundle, std::string_view name) {
    FileDescriptor folder(::open(bundle.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NOFOLLOW));
    for (const char* step : {"Contents", "MacOS"}) {
        if (!folder.is_open()) return folder;
        folder = open_below(folder.fd(), step, O_DIRECTORY);
    }
    if (!folder.is_open()) return folder;
    // Non-blocking: a fifo put in the file's place must not hold the request.
    return open_below(folder.fd(), std::string(name).c_str(), O_NONBLOCK);
}

}  // namespace

bool safe_bundle_executable_name(std::string_view name) {
    // The length 3 is given because the zero byte would otherwise end the set after "/" and "\".
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> bundle_executable_name(const std::filesystem::path& bundle) {
    auto name = plist_value(info_plist_path(bundle), "CFBundleExecutable");
    if (!name || !safe_bundle_executable_name(*name)) return std::nullopt;
    return name;
}

std::filesystem::path bundle_executable_path(const std::filesystem::path& bundle, std::string_view name) {
    return bundle / "Contents" / "MacOS" / name;
}

std::string bundle_executable_sha256(const std::filesystem::path& bundle, std::string_view name) {
    const auto file = open_executable(bundle, name);
    struct stat info {};
    if (!file.is_open() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kLargestHashedExecutable) {
        return {};
    }
    ravirov::Sha256 digest;
    std::vector<char> buffer(kReadChunk);
    for (;;) {
        const ssize_t count = ::read(file.fd(), buffer.data(), buffer.size());
        // A signal that arrives before any data ends the read with EINTR; nothing was consumed, so
        // the same read is repeated.
        if (count < 0 && errno == EINTR) continue;
        // The digest of a partly read file is dropped, so a caller can't take it for the file's
        // hash.
        if (count < 0) return {};
        if (count == 0) break;
        digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    return digest.hex_digest();
}

}  // namespace bridge
