// ditto [--rsrc] [--extattr] SRC DST: copies a file or a whole folder tree to
// DST (made when missing, merged into when it is a folder), keeping modes,
// times and symbolic links as links, and with --extattr the user extended
// attributes. Linux has no resource forks, so --rsrc adds nothing. Any other
// option or any failure exits non-zero and leaves what was copied so far.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/names.h"
#include "kalvor_posix/test_stop.h"
#include "tools.h"

namespace substitutes {
namespace {

using posix::FileDescriptor;

struct DittoOptions {
    bool extended_attributes = false;
    std::string source;
    std::string destination;
};

// Where a copy failed: the path as the user named it and the errno.
struct DittoFailure {
    std::string path;
    int error = 0;
};

// The walk is depth first: copy_entry picks a handler by file type, and copy_folder calls
// copy_entry again for each child. Names are resolved against open folder descriptors, not long
// paths. The first false ends the whole walk, so failure_ holds the one failure that stopped it
// and means nothing after a success.
class TreeCopier {
  public:
    explicit TreeCopier(bool extended_attributes) : extended_attributes_(extended_attributes) {}

    // The system calls use the descriptors and names; shown is only for messages. It grows from
    // the source operand, so when a is copied to b and b/x cannot be written, the report names
    // a/x.
    bool copy_entry(int source_parent, const std::string& source_name, int target_parent,
                    const std::string& target_name, const std::string& shown);

    const DittoFailure& failure() const { return failure_; }

  private:
    // Returns false so that a caller can record the failure and leave in one statement. errno
    // arrives by value, before the string copy could change it.
    bool fail(const std::string& path, int error) {
        failure_ = {path, error};
        return false;
    }
    bool copy_folder(int source_parent, const std::string& source_name, const struct stat& status,
                     int target_parent, const std::string& target_name, const std::string& shown);
    bool copy_file(int source_parent, const std::string& source_name, const struct stat& status,
                   int target_parent, const std::string& target_name, const std::string& shown);
    bool copy_link(int source_parent, const std::string& source_name, const struct stat& status,
                   int target_parent, const std::string& target_name, const std::string& shown);
    bool copy_attributes(int source, int target, const std::string& shown);
    bool finish_metadata(int target, const struct stat& status, const std::string& shown);

    bool extended_attributes_;
    // Lets the test stop be reached once per copier, at the first regular file.
    bool first_file_copied_ = false;
    DittoFailure failure_;
};

// copy_file_range lets the kernel move the bytes (or share extents); a file
// system that cannot falls back to plain reads and writes.
bool copy_file_bytes(int source, int target) {
    // The null offsets make the kernel use and advance both descriptors' own positions. If a later
    // round has to fall back to read and write, that loop carries on where this one stopped, with
    // no byte skipped or repeated.
    for (;;) {
        // One call moves at most 1 GiB and may move less, so only a result of 0 means the end of
        // the source. A file of 2.5 GiB takes at least three calls that move bytes and one that
        // returns 0.
        const ssize_t moved = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
        if (moved == 0) return true;
        if (moved > 0) continue;
        if (errno == EINTR) continue;
        // These errors say that the call cannot serve this pair of files, so the plain loop gets
        // its turn. Others, such as a full disk, are real failures, and errno is left as it is for
        // copy_file to report.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked. With count 65536 and a first write of 40000, done
        // becomes 40000 and the next call asks for the remaining 25536. An interrupted write
        // leaves done alone and is tried again.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(target, buffer + done, static_cast<std::size_t>(count - done));
            if (written < 0 && errno != EINTR) return false;
            if (written > 0) done += written;
        }
    }
}

bool TreeCopier::copy_entry(int source_parent, const std::string& source_name, int target_parent,
                            const std::string& target_name, const std::string& shown) {
    struct stat status {};
    // Describes a link itself and not what it points to, so links reach copy_link and the walk
    // never descends through one. It also runs before the source is opened, so the access time
    // kept for the copy is the one from before it was read.
    if (::fstatat(source_parent, source_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(shown, errno);
    if (S_ISDIR(status.st_mode))
        return copy_folder(source_parent, source_name, status, target_parent, target_name, shown);
    if (S_ISREG(status.st_mode))
        return copy_file(source_parent, source_name, status, target_parent, target_name, shown);
    if (S_ISLNK(status.st_mode))
        return copy_link(source_parent, source_name, status, target_parent, target_name, shown);
    // Pipes, sockets and devices end the copy with an error instead of being left out silently.
    return fail(shown, ENOTSUP);
}

bool TreeCopier::copy_folder(int source_parent, const std::string& source_name, const struct stat& status,
                             int target_parent, const std::string& target_name, const std::string& shown) {
    // The flags make this fail if the name no longer leads to a real folder since copy_entry
    // looked at it.
    const FileDescriptor source(
        ::openat(source_parent, source_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.is_open()) return fail(shown, errno);
    // Owner-only until its contents are in, so nobody else works in a half-made folder.
    if (::mkdirat(target_parent, target_name.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(shown, errno);
    // An existing name was accepted above so that folders can merge, but it may be anything. This
    // open decides: a file or a symbolic link under that name fails here.
    const FileDescriptor target(
        ::openat(target_parent, target_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!target.is_open()) return fail(shown, errno);
    std::vector<std::string> names;
    if (const int error = posix::list_folder_names(source.fd(), names); error != 0) return fail(shown, error);
    for (const auto& name : names) {
        // A failing child returns before this folder's own metadata is set, so a folder newly made
        // for the copy stays owner-only after a failure.
        if (!copy_entry(source.fd(), name, target.fd(), name, shown + "/" + name)) return false;
    }
    // Runs after the children because adding entries changes the folder's modification time.
    // Attributes come before the mode because a mode such as 0555 would stop an ordinary user from
    // setting them.
    return copy_attributes(source.fd(), target.fd(), shown) && finish_metadata(target.fd(), status, shown);
}

bool TreeCopier::copy_file(int source_parent, const std::string& source_name, const struct stat& status,
                           int target_parent, const std::string& target_name, const std::string& shown) {
    const FileDescriptor source(
        ::openat(source_parent, source_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.is_open()) return fail(shown, errno);
    // The mode 0600 applies only to a new file; an existing one keeps its mode until
    // finish_metadata. Truncating it means that a shorter source leaves no tail of the old
    // content. A symbolic link under the target name makes the open fail, so nothing is written
    // through it.
    const FileDescriptor target(::openat(target_parent, target_name.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.is_open()) return fail(shown, errno);
    if (!copy_file_bytes(source.fd(), target.fd())) return fail(shown, errno);
    // The stop falls after the bytes are in but before attributes, mode and times, so a test that
    // halts here sees a file whose metadata is still unfinished.
    if (!first_file_copied_) {
        first_file_copied_ = true;
        posix::stop_here_for_test("staging-copy");
    }
    return copy_attributes(source.fd(), target.fd(), shown) && finish_metadata(target.fd(), status, shown);
}

bool TreeCopier::copy_link(int source_parent, const std::string& source_name, const struct stat& status,
                           int target_parent, const std::string& target_name, const std::string& shown) {
    // One byte more than the reported length, because readlinkat cuts a long target short without
    // an error. For a length of 5 the buffer holds 6: a result of 5 is complete, while 6 means the
    // target may have been cut, and the copy fails with EOVERFLOW.
    std::string destination(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length =
        ::readlinkat(source_parent, source_name.c_str(), destination.data(), destination.size());
    if (length < 0) return fail(shown, errno);
    if (static_cast<std::size_t>(length) >= destination.size()) return fail(shown, EOVERFLOW);
    destination.resize(static_cast<std::size_t>(length));
    if (::symlinkat(destination.c_str(), target_parent, target_name.c_str()) != 0) return fail(shown, errno);
    // Set by name without following, so that the link's own times change and not those of its
    // target. A link has no mode of its own to carry over on Linux.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(target_parent, target_name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(shown, errno);
    return true;
}

// Only the user namespace: the others hold the kernel's and the security
// modules' own records, which are not the file's to carry along.
bool TreeCopier::copy_attributes(int source, int target, const std::string& shown) {
    if (!extended_attributes_) return true;
    // A call with size 0 only asks how much room the list needs. The list can change before the
    // second call, so the string is then cut to the length really returned.
    const ssize_t size = ::flistxattr(source, nullptr, 0);
    // A source file system without attributes has nothing to carry over, which counts as success.
    if (size < 0) return errno == ENOTSUP || fail(shown, errno);
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = ::flistxattr(source, names.data(), names.size());
    if (listed < 0) return fail(shown, errno);
    names.resize(static_cast<std::size_t>(listed));
    std::string value;
    // The list holds names that each end in a zero byte. For user.a and user.b it is 14 bytes
    // long, and at goes 0, 7, 14, where the loop ends.
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        if (std::strncmp(name, "user.", 5) != 0) continue;
        const ssize_t value_size = ::fgetxattr(source, name, nullptr, 0);
        if (value_size < 0) return fail(shown, errno);
        value.resize(static_cast<std::size_t>(value_size));
        const ssize_t read = ::fgetxattr(source, name, value.data(), value.size());
        if (read < 0) return fail(shown, errno);
        // Passes the length from the second read, as the value may have shrunk since it was
        // measured. Flags of 0 create the attribute or replace one already on the target.
        if (::fsetxattr(target, name, value.data(), static_cast<std::size_t>(read), 0) != 0)
            return fail(shown, errno);
    }
    return true;
}

// Last, so the writes above do not move the times again.
bool TreeCopier::finish_metadata(int target, const struct stat& status, const std::string& shown) {
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 0644.
    if (::fchmod(target, status.st_mode & 07777) != 0) return fail(shown, errno);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::futimens(target, times) != 0) return fail(shown, errno);
    return true;
}

// Options may stand before, between or after the operands. Every argument with a leading dash
// counts as an option, a lone dash included, so a file named -x has to be given as ./-x.
bool parse_ditto_options(int argc, char** argv, DittoOptions& options) {
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--extattr") {
            options.extended_attributes = true;
        } else if (argument == "--rsrc") {
            continue;
        } else if (!argument.empty() && argument.front() == '-') {
            return false;
        } else {
            operands.emplace_back(argument);
        }
    }
    if (operands.size() != 2 || operands[0].empty() || operands[1].empty()) return false;
    options.source = operands[0];
    options.destination = operands[1];
    return true;
}

}  // namespace

int ditto_main(int argc, char** argv, std::FILE*, std::FILE* err) {
    DittoOptions options;
    if (!parse_ditto_options(argc, argv, options)) {
        std::fputs("usage: ditto [--rsrc] [--extattr] src dst\n", err);
        return 1;
    }
    TreeCopier copier(options.extended_attributes);
    // Relative to the working folder; the operands themselves name the entries.
    if (!copier.copy_entry(AT_FDCWD, options.source, AT_FDCWD, options.destination, options.source)) {
        std::fprintf(err, "ditto: %s: %s\n", copier.failure().path.c_str(),
                     std::strerror(copier.failure().error));
        return 1;
    }
    return 0;
}

}  // namespace substitutes
