#include "browser_system.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bridge_test {
namespace fs = std::filesystem;

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void ScopedEnvironment::remember(const std::string& name) {
    // Only the first change is recorded: setting a variable to 1 and then to 2 still restores what
    // stood before both. An empty optional means it was not set, so the destructor removes it.
    if (saved_.count(name) > 0) return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

BrowserSleeper::BrowserSleeper(const fs::path& link, bool ignores_quit, Placement placement,
                               std::optional<uid_t> user) {
    fs::create_directories(link.parent_path());
    if (placement == Placement::copied) {
        fs::copy_file("/bin/cat", link);
    } else {
        fs::create_symlink("/bin/cat", link);
    }
    int input[2];
    int started[2];
    // Close-on-exec keeps the spare pipe ends out of the started program; dup2 leaves the flag off
    // descriptor 0 alone.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(started, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // An ignored signal stays ignored across exec.
        if (ignores_quit) ::signal(SIGTERM, SIG_IGN);
        // Groups go before the user, since a process that has given up root may no longer change
        // them.
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0))
            ::_exit(126);
        ::dup2(input[0], 0);
        char* const arguments[] = {const_cast<char*>(link.c_str()), nullptr};
        ::execv(link.c_str(), arguments);
        ::_exit(127);
    }
    ::close(input[0]);
    input_ = input[1];
    // The pipe closes on exec: until then the process still shows the test's command line.
    ::close(started[1]);
    char ignored = 0;
    // End of file comes when exec closes the child's copy, or when the child exits early, so a
    // failed exec does not block here.
    while (::read(started[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
}

BrowserSleeper::~BrowserSleeper() {
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(input_);
}

bool BrowserSleeper::ended() {
    // Once reaped, the pid may belong to another process, so the flag also keeps the destructor
    // from killing it.
    if (!reaped_) reaped_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return reaped_;
}

void write_script(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

BrowserSystem::BrowserSystem(const fs::path& folder)
    : root_(folder / "system"), programs_(folder / "programs") {
    const fs::path stand_ins = KALVOR_STAND_IN_DIR;
    for (const auto* tool : {"bin/ps", "bin/kill", "usr/bin/osascript", "usr/bin/open"}) {
        const auto path = root_ / tool;
        fs::create_directories(path.parent_path());
        fs::create_symlink(stand_ins / path.filename(), path);
    }
    fs::create_directories(root_ / "proc");
    fs::create_symlink("/proc/uptime", root_ / "proc/uptime");
    environment_.set("KALVOR_TEST_SYSTEM_ROOT", root_.string());
}

BrowserSleeper& BrowserSystem::start(const std::string& executable_name, bool ignores_quit) {
    const auto link = programs_ / std::to_string(sleepers_.size()) / executable_name;
    sleepers_.push_back(std::make_unique<BrowserSleeper>(link, ignores_quit));
    show(sleepers_.back()->pid());
    return *sleepers_.back();
}

void BrowserSystem::show(pid_t pid) {
    fs::create_symlink("/proc/" + std::to_string(pid), root_ / "proc" / std::to_string(pid));
}

void BrowserSystem::replace_tool(const std::string& macos_path, const std::string& script) {
    const auto path = root_ / fs::path(macos_path).relative_path();
    fs::remove(path);
    write_script(path, script);
}

}  // namespace bridge_test
