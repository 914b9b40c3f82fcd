// osascript -e SCRIPT for the few scripts the bridge sends:
// - 'tell application "NAME" to quit' ends the application's processes with
//   SIGTERM, on which a Linux browser saves its session as it does when the
//   user quits it. The application's processes are the ones the bridge
//   recognises as that browser; an application with no browser behind it
//   fails as an unknown one does.
// - 'POSIX path of (choose file with prompt "...")' shows zenity's file
//   chooser when it is installed; Cancel is reported as osascript reports it.
// - 'do shell script "..." with administrator privileges' is refused: there is
//   no administrator prompt here, and a stand-in must not run a shell line as
//   root on its own authority.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "browsers/browser_table.h"
#include "child_output.h"
#include "linux_source.h"
#include "process_table.h"
#include "tools.h"

namespace substitutes {
namespace {

constexpr std::string_view kScriptStart = "tell application \"";
constexpr std::string_view kScriptEnd = "\" to quit";
constexpr std::string_view kChooseStart = "POSIX path of (choose file with prompt \"";
constexpr std::string_view kChooseEnd = "\")";
constexpr std::string_view kShellStart = "do shell script ";
constexpr std::string_view kAdministratorEnd = " with administrator privileges";

bool starts_and_ends_with(std::string_view text, std::string_view start, std::string_view end) {
    return text.size() >= start.size() + end.size() && text.substr(0, start.size()) == start &&
           text.substr(text.size() - end.size()) == end;
}

// zenity ends with 1 when the user cancels; any other failure is no answer.
int choose_file(std::string_view script, std::FILE* out, std::FILE* err) {
    const std::string prompt(
        script.substr(kChooseStart.size(), script.size() - kChooseStart.size() - kChooseEnd.size()));
    const auto run =
        child_run(source_path("/usr/bin/zenity").string(), {"--file-selection", "--title=" + prompt});
    if (run && WIFEXITED(run->wait_status) && WEXITSTATUS(run->wait_status) == 0) {
        std::fputs(run->out.c_str(), out);
        return 0;
    }
    if (run && WIFEXITED(run->wait_status) && WEXITSTATUS(run->wait_status) == 1) {
        std::fputs("execution error: User canceled. (-128)\n", err);
        return 1;
    }
    std::fputs("execution error: No file chooser is available. (-1700)\n", err);
    return 1;
}

std::string_view quit_target(std::string_view script) {
    if (script.size() == kScriptStart.size() + kScriptEnd.size() ||
        !starts_and_ends_with(script, kScriptStart, kScriptEnd)) {
        return {};
    }
    return script.substr(kScriptStart.size(), script.size() - kScriptStart.size() - kScriptEnd.size());
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// False when a process that is still there could not be signalled.
bool terminate_processes_of(const bridge::KnownBrowser& browser) {
    const auto self = static_cast<unsigned long>(::getpid());
    bool signalled = true;
    for (const auto& process : own_processes()) {
        if (process.pid <= 1 || process.pid == self) continue;
        if (bridge::browser_of_command(lowered(process.arguments)) != &browser) continue;
        // A process that ended meanwhile has quit already.
        if (::kill(static_cast<pid_t>(process.pid), SIGTERM) != 0 && errno != ESRCH) signalled = false;
    }
    return signalled;
}

}  // namespace

int osascript_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 3 || std::string_view(argv[1]) != "-e") {
        std::fputs("usage: osascript -e 'tell application \"NAME\" to quit'\n", err);
        return 1;
    }
    const std::string_view script = argv[2];
    if (starts_and_ends_with(script, kChooseStart, kChooseEnd)) return choose_file(script, out, err);
    if (starts_and_ends_with(script, kShellStart, kAdministratorEnd)) {
        std::fputs("execution error: The authorization was denied since no user interaction was possible. "
                   "(-60007)\n", err);
        return 1;
    }
    const auto application = quit_target(script);
    const auto* browser = application.empty() ? nullptr : bridge::browser_with_application(application);
    if (browser == nullptr) {
        std::fprintf(err, "execution error: Can't get application \"%.*s\". (-1728)\n",
                     static_cast<int>(application.size()), application.data());
        return 1;
    }
    return terminate_processes_of(*browser) ? 0 : 1;
}

}  // namespace substitutes
