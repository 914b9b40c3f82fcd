#include "kalvor_posix/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;

// The folder a relative path resolves to (its inode), or the errno.
struct Resolved {
    ino_t inode = 0;
    int error = 0;

    bool operator==(const Resolved&) const = default;
};

void PrintTo(const Resolved& resolved, std::ostream* out) {
    *out << "inode " << resolved.inode << " error " << resolved.error << " (" << std::strerror(resolved.error)
         << ")";
}

ino_t inode_of(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

Resolved resolve(int root_fd, const char* relative) {
    errno = 0;
    const auto folder = posix::open_folder_beneath(root_fd, relative);
    struct stat info {};
    if (!folder.is_open()) return Resolved{0, errno};
    return ::fstat(folder.fd(), &info) == 0 ? Resolved{info.st_ino, 0} : Resolved{0, errno};
}

// Both ways of resolving: openat2, and one O_NOFOLLOW openat per component as
// on kernels without it (the test switch hides openat2).
class OpenFolderBeneath : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) ::setenv("KALVOR_TEST_NO_OPENAT2", "1", 1);
    }
    void TearDown() override { ::unsetenv("KALVOR_TEST_NO_OPENAT2"); }
};

TEST_P(OpenFolderBeneath, FollowsNoLinkAndNeverLeavesTheRoot) {
    ravirov_test::TempFolder temp;
    const auto root = temp.folder("root");
    temp.folder("root/a/b");
    temp.file("root/a/file");
    temp.folder("outside/b");
    fs::create_directory_symlink(temp.path() / "outside", root / "link");
    fs::create_directory_symlink(root / "a" / "b", root / "a" / "last");
    const posix::FileDescriptor root_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    const struct {
        const char* relative;
        Resolved expected;
    } cases[] = {
        {"a/b", {inode_of(root / "a" / "b"), 0}},
        {"./a//b/", {inode_of(root / "a" / "b"), 0}},
        {"", {inode_of(root), 0}},
        {"link/b", {0, ELOOP}},   // a link in the middle
        {"a/last", {0, ELOOP}},   // a link as the last component
        {"a/../a", {0, EXDEV}},   // ".." even where it would stay inside
        {"../root", {0, EXDEV}},  // ".." out of the root
        {"a/file", {0, ENOTDIR}},
        {"a/missing", {0, ENOENT}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(resolve(root_fd.fd(), test.relative), test.expected) << test.relative;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutOpenat2, OpenFolderBeneath, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ComponentByComponent" : "Openat2"; });

}  // namespace
