/*
 * Turns the output of a process tool into PID and command pairs, and matches a command line to a
 * supported browser. The command of each parsed process is in the form browser_identity accepts;
 * the two functions share no state.
 */
#include "parsers/browser_process_list.h"

#include <algorithm>
#include <limits>

#include "browsers/browser_table.h"
#include "parsers/decimal_text.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
std::vector<BrowserProcess> parse_browser_processes(std::string_view output) {
    std::vector<BrowserProcess> processes;
    while (!output.empty()) {
        const auto end = output.find('\n');
        const auto line = ravirov::trim_white_space(output.substr(0, end));
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (line.empty()) continue;
        // The line splits at its first white space; anything but a number before it skips the line.
        const auto number_end = line.find_first_not_of("+0123456789");
        // The whole line consists of digits and plus signs, so there is no command to record.
        if (number_end == std::string_view::npos) continue;
        const auto rest = line.substr(number_end);
        const auto command = ravirov::trim_white_space(rest);
        // The trimmed view points into rest, so equal pointers mean that no white space followed
        // the number. This drops "12abc", and also a line that starts with a letter, where
        // number_end is 0.
        if (command.data() == rest.data()) continue;
        const auto pid = parse_unsigned_decimal(line.substr(0, number_end));
        // Text such as "1+2" passes the character scan above but fails to parse. The range check
        // keeps the cast below from cutting a larger number down to some other PID.
        if (!pid || *pid > std::numeric_limits<std::uint32_t>::max()) continue;
        processes.push_back({static_cast<std::uint32_t>(*pid), std::string(command)});
    }
    return processes;
}

std::optional<BrowserBusyItem> browser_identity(std::string_view command) {
    const auto text = ravirov::ascii_lower(ravirov::trim_white_space(command));
    if (text.empty()) return std::nullopt;
    const auto* browser = browser_of_command(text);
    if (browser == nullptr) return std::nullopt;
    // The count starts at 0 because one command line says nothing about how many processes run;
    // counting is left to the caller.
    return BrowserBusyItem{browser->id, browser->name, 0};
}

}  // namespace bridge
