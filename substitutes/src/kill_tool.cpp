// kill [-SIGNAL] PID...: sends the signal (a name such as KILL or TERM, or a
// number; TERM when none is given) to each process. Exits 1 when any of them
// could not be signalled, as the macOS tool does.
#include <signal.h>

#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

struct NamedSignal {
    std::string_view name;
    int number;
};

constexpr std::array<NamedSignal, 6> kSignals = {{
    {"HUP", SIGHUP},
    {"INT", SIGINT},
    {"QUIT", SIGQUIT},
    {"KILL", SIGKILL},
    {"TERM", SIGTERM},
    {"STOP", SIGSTOP},
}};

std::optional<int> signal_named(std::string_view name) {
    if (name.substr(0, 3) == "SIG") name.remove_prefix(3);
    for (const auto& known : kSignals) {
        if (known.name == name) return known.number;
    }
    const auto number = parse_decimal(name);
    if (number && *number < NSIG) return static_cast<int>(*number);
    return std::nullopt;
}

}  // namespace

int kill_main(int argc, char** argv, std::FILE*, std::FILE* err) {
    int first_pid = 1;
    int signal = SIGTERM;
    if (argc > 1 && argv[1][0] == '-') {
        const auto named = signal_named(std::string_view(argv[1]).substr(1));
        if (!named) {
            std::fprintf(err, "kill: unknown signal %s\n", argv[1]);
            return 2;
        }
        signal = *named;
        first_pid = 2;
    }
    if (first_pid >= argc) {
        std::fputs("usage: kill [-signal_name] pid ...\n", err);
        return 2;
    }
    int status = 0;
    for (int i = first_pid; i < argc; ++i) {
        const auto pid = parse_decimal(argv[i]);
        // 0 and numbers past pid_t would name process groups, never one process.
        if (!pid || *pid == 0 || *pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()) ||
            ::kill(static_cast<pid_t>(*pid), signal) != 0) {
            std::fprintf(err, "kill: %s: cannot be signalled\n", argv[i]);
            status = 1;
        }
    }
    return status;
}

}  // namespace substitutes
