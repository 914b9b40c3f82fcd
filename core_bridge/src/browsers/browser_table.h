#pragma once

#include <array>
#include <span>
#include <string_view>

namespace bridge {

// One supported browser: how the busy list names it, what the scripting and
// launch tools call it, how its main process is recognised and which Linux
// programs stand for it.
struct KnownBrowser {
    std::string_view id;
    std::string_view name;                  // display name in the busy list
    std::string_view application;           // the name the quit script and `open -a` use
    std::array<std::string_view, 3> names;  // a whole lower-cased command line; empty when unused
    std::string_view ending;                // a lower-cased command line ending in this; empty when unused
    std::string_view executable;  // the application's lower-cased executable path; empty when unused
    std::array<std::string_view, 2> linux_programs;  // looked for on PATH in order; empty when unused
};

// The six browsers in the order recognition tries them.
std::span<const KnownBrowser> known_browsers();

// The browser with exactly this id, or null.
const KnownBrowser* browser_with_id(std::string_view id);

// The browser the scripting and launch tools know by exactly this application name, or null.
const KnownBrowser* browser_with_application(std::string_view application);

// The first browser whose main process a command line is, given trimmed and
// with ASCII letters lower-cased; null when none. Only the executable alone,
// or followed by arguments that begin with an option, counts: helper
// processes run other executables and are not main processes.
const KnownBrowser* browser_of_command(std::string_view lowered_command);

}  // namespace bridge
