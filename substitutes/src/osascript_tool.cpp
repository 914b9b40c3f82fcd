// osascript -e 'tell application "NAME" to quit': ends the application's
// processes with SIGTERM, on which a Linux browser saves its session as it
// does when the user quits it. The application's processes are the ones the
// bridge recognises as that browser. Only this script is understood; an
// application with no browser behind it fails as an unknown one does.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "browsers/browser_table.h"
#include "process_table.h"
#include "tools.h"

namespace substitutes {
namespace {

constexpr std::string_view kScriptStart = "tell application \"";
constexpr std::string_view kScriptEnd = "\" to quit";

std::string_view quit_target(std::string_view script) {
    if (script.size() <= kScriptStart.size() + kScriptEnd.size() ||
        script.substr(0, kScriptStart.size()) != kScriptStart ||
        script.substr(script.size() - kScriptEnd.size()) != kScriptEnd) {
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

int osascript_main(int argc, char** argv, std::FILE*, std::FILE* err) {
    if (argc != 3 || std::string_view(argv[1]) != "-e") {
        std::fputs("usage: osascript -e 'tell application \"NAME\" to quit'\n", err);
        return 1;
    }
    const auto application = quit_target(argv[2]);
    const auto* browser = application.empty() ? nullptr : bridge::browser_with_application(application);
    if (browser == nullptr) {
        std::fprintf(err, "execution error: Can't get application \"%.*s\". (-1728)\n",
                     static_cast<int>(application.size()), application.data());
        return 1;
    }
    return terminate_processes_of(*browser) ? 0 : 1;
}

}  // namespace substitutes
