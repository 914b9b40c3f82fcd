#include "parsers/browser_process_list.h"

#include <algorithm>
#include <array>
#include <limits>

#include "parsers/decimal_text.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

struct KnownBrowser {
    std::string_view id;
    std::string_view name;
    std::array<std::string_view, 3> names;  // the whole lower-cased command line; empty when unused
    std::string_view ending;                // a path ending in this; empty when unused
    std::string_view executable;            // the application's executable path; empty when unused
};

// In the order recognition tries them.
constexpr std::array<KnownBrowser, 6> kBrowsers = {{
    {"chrome",
     "Google Chrome",
     {"chrome", "chrome.exe", "google chrome"},
     "/google chrome",
     "/applications/google chrome.app/contents/macos/google chrome"},
    {"edge",
     "Microsoft Edge",
     {"msedge", "msedge.exe", "microsoft edge"},
     "/microsoft edge",
     "/applications/microsoft edge.app/contents/macos/microsoft edge"},
    {"firefox",
     "Mozilla Firefox",
     {"firefox", "firefox.exe", ""},
     "/firefox",
     "/applications/firefox.app/contents/macos/firefox"},
    {"yandex", "Yandex Browser", {"yandex", "browser.exe", ""}, "/yandexbrowser", ""},
    {"opera", "Opera", {"opera", "opera.exe", ""}, "/opera", ""},
    {"safari",
     "Safari",
     {"safari", "safari.exe", ""},
     "/safari",
     "/applications/safari.app/contents/macos/safari"},
}};

bool ends_with(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// The executable alone, or followed by arguments that begin with an option.
bool is_executable_form(std::string_view text, std::string_view executable) {
    if (executable.empty() || text.substr(0, executable.size()) != executable) return false;
    const auto rest = text.substr(executable.size());
    return rest.empty() || rest.substr(0, 2) == " -";
}

bool matches(const KnownBrowser& browser, std::string_view text) {
    const bool named = std::any_of(browser.names.begin(), browser.names.end(),
                                   [&](std::string_view name) { return !name.empty() && name == text; });
    return named || ends_with(text, browser.ending) || is_executable_form(text, browser.executable);
}

}  // namespace

std::vector<BrowserProcess> parse_browser_processes(std::string_view output) {
    std::vector<BrowserProcess> processes;
    while (!output.empty()) {
        const auto end = output.find('\n');
        const auto line = ravirov::trim_white_space(output.substr(0, end));
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (line.empty()) continue;
        // The line splits at its first white space; anything but a number before it skips the line.
        const auto number_end = line.find_first_not_of("+0123456789");
        if (number_end == std::string_view::npos) continue;
        const auto rest = line.substr(number_end);
        const auto command = ravirov::trim_white_space(rest);
        if (command.data() == rest.data()) continue;
        const auto pid = parse_unsigned_decimal(line.substr(0, number_end));
        if (!pid || *pid > std::numeric_limits<std::uint32_t>::max()) continue;
        processes.push_back({static_cast<std::uint32_t>(*pid), std::string(command)});
    }
    return processes;
}

std::optional<BrowserBusyItem> browser_identity(std::string_view command) {
    const auto text = ravirov::ascii_lower(ravirov::trim_white_space(command));
    if (text.empty()) return std::nullopt;
    for (const auto& browser : kBrowsers) {
        if (matches(browser, text)) return BrowserBusyItem{browser.id, browser.name, 0};
    }
    return std::nullopt;
}

}  // namespace bridge
