/*
 * Wraps a shell command in AppleScript that asks for administrator rights, with one quoting
 * routine for each of the two languages a path passes through.
 */
#include "applications/administrator_script.h"

namespace bridge {

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string applescript_string(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        // One pass escapes both characters, so an added backslash is never doubled: a"b becomes
        // a\"b.
        if (c == '\\' || c == '"') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

std::string administrator_shell_script(std::string_view shell_command) {
    return "do shell script " + applescript_string(shell_command) + " with administrator privileges";
}

}  // namespace bridge
