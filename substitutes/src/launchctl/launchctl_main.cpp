// launchctl bootstrap|bootout gui/UID FILE for the user's own jobs, mapped to
// what a Debian desktop honours without launchd:
// - a job that runs at login (RunAtLoad, no calendar) becomes an XDG autostart
//   entry; nothing is started now, so no second instance runs;
// - a calendar job becomes a systemd user timer and service, only when a user
//   manager answers; without one the request fails, as a schedule nobody keeps
//   must not be reported as kept.
// Anything else (the system domain, another user, other job shapes) fails closed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "child_output.h"
#include "kalvor_posix/file_io.h"
#include "kalvor_posix/home_folder.h"
#include "launchctl/job_entries.h"
#include "launchctl/launch_job.h"
#include "linux_source.h"

namespace fs = std::filesystem;
using substitutes::LaunchJob;

namespace {

constexpr int kUsage = 64;
constexpr int kRefused = 125;
constexpr int kNotLoaded = 3;

std::optional<fs::path> config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && fs::path(xdg).is_absolute()) return fs::path(xdg);
    if (const auto home = posix::home_folder()) return *home / ".config";
    return std::nullopt;
}

// Written beside the entry and renamed over it, never through a link.
bool write_entry(const fs::path& path, const std::string& content) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".kalvor-tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = posix::write_all(fd, content) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool systemctl(const std::vector<std::string>& arguments) {
    std::vector<std::string> user_arguments{"--user"};
    user_arguments.insert(user_arguments.end(), arguments.begin(), arguments.end());
    return substitutes::child_output(substitutes::source_path("/usr/bin/systemctl").string(), user_arguments)
        .has_value();
}

struct TimerFiles {
    fs::path timer;
    fs::path service;
};

TimerFiles timer_files(const fs::path& config, const LaunchJob& job) {
    const auto folder = config / "systemd/user";
    return {folder / (job.label + ".timer"), folder / (job.label + ".service")};
}

fs::path autostart_file(const fs::path& config, const LaunchJob& job) {
    return config / "autostart" / (job.label + ".desktop");
}

int install_timer(const fs::path& config, const LaunchJob& job) {
    if (!systemctl({"show-environment"})) {
        std::fputs("launchctl: no user service manager answers; the calendar job is not scheduled\n", stderr);
        return kRefused;
    }
    const auto files = timer_files(config, job);
    if (write_entry(files.service, substitutes::timer_service_unit(job)) &&
        write_entry(files.timer, substitutes::timer_unit(job)) && systemctl({"daemon-reload"}) &&
        systemctl({"enable", "--now", job.label + ".timer"})) {
        return 0;
    }
    ::unlink(files.timer.c_str());
    ::unlink(files.service.c_str());
    std::fputs("launchctl: the user service manager refused the timer\n", stderr);
    return 1;
}

int bootstrap(const fs::path& config, const LaunchJob& job) {
    if (job.program_arguments.empty()) return kRefused;
    if (job.calendar && !job.run_at_load) return install_timer(config, job);
    if (job.run_at_load && !job.calendar) {
        return write_entry(autostart_file(config, job), substitutes::autostart_entry(job)) ? 0 : 1;
    }
    std::fputs("launchctl: this job's start conditions have no equivalent here\n", stderr);
    return kRefused;
}

int bootout(const fs::path& config, const LaunchJob& job) {
    bool removed = ::unlink(autostart_file(config, job).c_str()) == 0;
    const auto files = timer_files(config, job);
    if (fs::exists(fs::symlink_status(files.timer))) {
        systemctl({"disable", "--now", job.label + ".timer"});
        ::unlink(files.timer.c_str());
        ::unlink(files.service.c_str());
        systemctl({"daemon-reload"});
        removed = true;
    }
    return removed ? 0 : kNotLoaded;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: launchctl bootstrap|bootout gui/UID FILE\n", stderr);
        return kUsage;
    }
    const std::string_view word = argv[1];
    if (std::string_view(argv[2]) != "gui/" + std::to_string(::getuid())) {
        std::fputs("launchctl: only the user's own domain is supported here\n", stderr);
        return kRefused;
    }
    const auto config = config_home();
    const auto job = substitutes::read_launch_job(argv[3]);
    if (!config || !job) {
        std::fprintf(stderr, "launchctl: cannot read the job file %s\n", argv[3]);
        return 1;
    }
    if (word == "bootstrap") return bootstrap(*config, *job);
    if (word == "bootout") return bootout(*config, *job);
    return kUsage;
}
