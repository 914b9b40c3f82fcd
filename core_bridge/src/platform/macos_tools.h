#pragma once

#include <string_view>

namespace bridge {

// How a macOS tool the bridge runs exists on this machine.
enum class LinuxToolForm {
    itself,    // the POSIX tool of the same path does the same work
    stand_in,  // a program of the substitutes folder prints what the macOS tool would
    absent,    // nothing honest stands for it: it must fail to start like a missing tool
};

// The form of a macOS tool path. A path the table does not know is absent, so
// no macOS tool ever reaches a Debian program that merely shares its name
// (/usr/bin/open is xdg-open here).
LinuxToolForm linux_tool_form(std::string_view macos_path);

}  // namespace bridge
