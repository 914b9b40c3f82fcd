#include "platform/system_path.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/macos_tools.h"

namespace bridge {
namespace fs = std::filesystem;

// Read once: every tool a request runs is resolved beside it.
fs::path executable_directory() {
    static const fs::path directory = [] {
        char self[PATH_MAX];  // one readlink, without the lstat of fs::read_symlink
        const auto length = ::readlink("/proc/self/exe", self, sizeof self);
        // readlink adds no NUL and cuts a long target silently, so a length that fills the buffer
        // counts as a failure. The empty path is then kept for the life of the process.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return fs::path();
        return fs::path(std::string(self, static_cast<std::size_t>(length))).parent_path();
    }();
    return directory;
}

fs::path stand_in_folder() { return executable_directory() / "substitutes"; }

namespace {

bool in_tool_folder(const fs::path& path) {
    static constexpr std::array<std::string_view, 5> kToolFolders = {"/bin", "/sbin", "/usr/bin", "/usr/sbin",
                                                                     "/usr/libexec"};
    const auto parent = path.parent_path().string();
    for (auto folder : kToolFolders) {
        if (parent == folder) return true;
    }
    return false;
}

#ifdef KALVOR_TEST_HOOKS
const char* test_system_root() {
    const char* root = std::getenv("KALVOR_TEST_SYSTEM_ROOT");
    return (root != nullptr && *root != '\0') ? root : nullptr;
}
#endif

}  // namespace

fs::path system_path(std::string_view macos_path) {
    const fs::path path(macos_path);
#ifdef KALVOR_TEST_HOOKS
    // The leading slash has to go, since joining an absolute path would replace the root: "/r" and
    // "/bin/df" give "/r/bin/df".
    if (const char* root = test_system_root()) return fs::path(root) / path.relative_path();
#endif
#ifdef __APPLE__
    return path;
#else
    if (!in_tool_folder(path)) return path;
    switch (linux_tool_form(macos_path)) {
        case LinuxToolForm::itself:
            return path;
        case LinuxToolForm::stand_in:
            return stand_in_folder() / path.filename();
        case LinuxToolForm::absent:
            break;
    }
    return {};
#endif
}

}  // namespace bridge
