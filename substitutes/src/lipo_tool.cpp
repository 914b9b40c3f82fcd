// lipo -info FILE...: names the architectures a Mach-O file holds, read from the
// file's own header. Any other file gets lipo's error, as on a Mac.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "mach_o_header.h"
#include "tools.h"

namespace substitutes {
namespace {

// Joins several lambdas into one callable, so std::visit picks the one for the type at hand. A
// kind without a matching handler does not compile. Leaving out the template arguments relies on
// C++20 deduction for aggregates.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

int fail(std::FILE* err, const char* program, const std::string& message) {
    std::fprintf(err, "fatal error: %s: %s\n", program, message.c_str());
    return 1;
}

// Prints the line for one file; false after printing lipo's error.
bool describe(const char* program, const char* file, std::FILE* out, std::FILE* err) {
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting; the type check below then
    // turns it away.
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        // Saved first, as close may change errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        fail(err, program, std::string("can't open input file: ") + file + " (" + std::strerror(error) + ")");
        return false;
    }
    std::string bytes(kMachOHeaderBytes, '\0');
    const ssize_t count = S_ISREG(info.st_mode) ? ::read(fd, bytes.data(), bytes.size()) : -1;
    // Anything but a regular file is not read, and is reported as a directory whatever it is. A
    // failed read's errno is taken here, before the close.
    const int error = S_ISREG(info.st_mode) ? errno : EISDIR;
    ::close(fd);
    if (count < 0) {
        fail(err, program, std::string("can't map input file: ") + file + " (" + std::strerror(error) + ")");
        return false;
    }
    // A file shorter than the buffer must not appear to go on with zero bytes; an empty file gives
    // an empty string.
    bytes.resize(static_cast<std::size_t>(count));
    return std::visit(
        Overloaded{
            [&](const ThinMachO& thin) {
                std::fprintf(out, "Non-fat file: %s is architecture: %s\n", file, thin.architecture.c_str());
                return true;
            },
            [&](const FatMachO& universal) {
                std::fprintf(out, "Architectures in the fat file: %s are: ", file);
                // The space after each name also follows the last one, so the line ends in a
                // space.
                for (const auto& name : universal.architectures) std::fprintf(out, "%s ", name.c_str());
                std::fprintf(out, "\n");
                return true;
            },
            [&](const MalformedFat&) {
                fail(err, program, std::string("truncated or malformed fat file: ") + file);
                return false;
            },
            [&](const NotMachO&) {
                fail(err, program, std::string("can't figure out the architecture type of: ") + file);
                // Both error handlers return false, the same type as the others, because
                // std::visit needs one result type from all of them.
                return false;
            },
        },
        mach_o_kind(bytes, static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace

int lipo_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc < 3 || std::string_view(argv[1]) != "-info") {
        std::fprintf(err, "usage: lipo -info <input_file> ...\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        // The first failure ends the run, but earlier lines stay printed. For a, b and c with b
        // unreadable, a is described, b gets the error and c is never opened.
        if (!describe(argv[0], argv[i], out, err)) return 1;
    }
    return 0;
}

}  // namespace substitutes
