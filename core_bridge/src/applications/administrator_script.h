#pragma once

#include <string>
#include <string_view>

namespace bridge {

// The text as one single-quoted POSIX shell word: each single quote inside
// becomes '\'' (close, escaped quote, reopen).
std::string shell_quote(std::string_view text);

// The text as an AppleScript string literal: backslashes doubled first, then
// each double quote escaped, all in double quotes.
std::string applescript_string(std::string_view text);

// The AppleScript that runs a shell command after the administrator prompt.
std::string administrator_shell_script(std::string_view shell_command);

}  // namespace bridge
