#include "open_application.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "browsers/browser_table.h"

namespace substitutes {
namespace {

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first folder of PATH holding the program; relative folders do not count.
std::optional<std::string> on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        if (folder.empty() || folder.front() != '/') continue;
        auto candidate = std::string(folder) + "/" + std::string(program);
        if (is_executable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> linux_program(const bridge::KnownBrowser& browser) {
    for (const auto program : browser.linux_programs) {
        if (program.empty()) continue;
        if (auto found = on_path(program)) return found;
    }
    return std::nullopt;
}

// In the grandchild: a session of its own, so the caller's process group
// ending does not end it; on a failed start the reason goes up the pipe.
[[noreturn]] void exec_detached(const std::string& program, int status_fd) {
    ::setsid();
    const int null_fd = ::open("/dev/null", O_RDWR);
    for (int stream = 0; stream < 3; ++stream) ::dup2(null_fd, stream);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    const int error = errno;
    (void)!::write(status_fd, &error, sizeof error);
    ::_exit(127);
}

// Starts the program in a grandchild, which nobody here waits for. The status
// pipe closes on exec: reading its end means the program runs; reading an
// error number means it did not start.
bool launch_detached(const std::string& program) {
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(status[0]);
        const pid_t child = ::fork();
        if (child == 0) exec_detached(program, status[1]);
        ::_exit(child < 0 ? 1 : 0);
    }
    ::close(status[1]);
    int wait_status = -1;
    while (middle > 0 && ::waitpid(middle, &wait_status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(status[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    ::close(status[0]);
    return middle > 0 && wait_status == 0 && count == 0;
}

}  // namespace

int open_application(std::string_view application, std::FILE* err) {
    const auto* browser = bridge::browser_with_application(application);
    const auto program = browser != nullptr ? linux_program(*browser) : std::nullopt;
    if (!program || !launch_detached(*program)) {
        std::fprintf(err, "Unable to find application named '%.*s'\n", static_cast<int>(application.size()),
                     application.data());
        return 1;
    }
    return 0;
}

}  // namespace substitutes
