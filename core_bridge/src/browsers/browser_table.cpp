/*
 * Holds the fixed table of supported browsers and looks entries up by id, by application name or
 * by a running command line. All lookups scan the table from the top and return the first match,
 * so the order of entries decides when a command line would fit two of them. The returned pointers
 * and spans refer to static data and stay valid for the whole run.
 */
#include "browsers/browser_table.h"

#include <algorithm>

namespace bridge {
namespace {

// The names, endings and executable paths must be written in lower case, since they are compared
// as they stand with lower-cased command lines.
constexpr std::array<KnownBrowser, 6> kBrowsers = {{
    {"chrome",
     "Google Chrome",
     "Google Chrome",
     {"chrome", "chrome.exe", "google chrome"},
     "/google chrome",
     "/applications/google chrome.app/contents/macos/google chrome",
     {"google-chrome", "google-chrome-stable"}},
    {"edge",
     "Microsoft Edge",
     "Microsoft Edge",
     {"msedge", "msedge.exe", "microsoft edge"},
     "/microsoft edge",
     "/applications/microsoft edge.app/contents/macos/microsoft edge",
     {"microsoft-edge", "microsoft-edge-stable"}},
    {"firefox",
     "Mozilla Firefox",
     "Firefox",
     {"firefox", "firefox.exe", ""},
     "/firefox",
     "/applications/firefox.app/contents/macos/firefox",
     {"firefox", "firefox-esr"}},
    {"yandex",
     "Yandex Browser",
     "Yandex Browser",
     {"yandex", "browser.exe", ""},
     "/yandexbrowser",
     "",
     {"yandex-browser", ""}},
    {"opera", "Opera", "Opera", {"opera", "opera.exe", ""}, "/opera", "", {"opera", ""}},
    // Safari has no Linux build.
    {"safari",
     "Safari",
     "Safari",
     {"safari", "safari.exe", ""},
     "/safari",
     "/applications/safari.app/contents/macos/safari",
     {"", ""}},
}};

// The length test comes first because the subtraction would otherwise wrap around. An empty ending
// matches every text, and each of the six entries has a non-empty one.
bool ends_with(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// After the Firefox path, " -p" is accepted as an option, while " helper" after the Chrome path is
// not. An empty executable is refused first, as it would be a prefix of everything.
bool is_executable_form(std::string_view text, std::string_view executable) {
    if (executable.empty() || text.substr(0, executable.size()) != executable) return false;
    const auto rest = text.substr(executable.size());
    return rest.empty() || rest.substr(0, 2) == " -";
}

// Any one of three forms is enough. The names and the ending are compared with the whole command
// line, so "/usr/lib/firefox/firefox" matches by its ending. Yandex and Opera have no executable
// path, which leaves them only those two forms.
bool matches(const KnownBrowser& browser, std::string_view text) {
    const bool named = std::any_of(browser.names.begin(), browser.names.end(),
                                   [&](std::string_view name) { return !name.empty() && name == text; });
    return named || ends_with(text, browser.ending) || is_executable_form(text, browser.executable);
}

template <typename Predicate>
const KnownBrowser* first_browser(Predicate predicate) {
    const auto found = std::find_if(kBrowsers.begin(), kBrowsers.end(), predicate);
    // The address is that of the table entry itself, not of a copy, so callers may keep it.
    return found == kBrowsers.end() ? nullptr : &*found;
}

}  // namespace

std::span<const KnownBrowser> known_browsers() { return kBrowsers; }

const KnownBrowser* browser_with_id(std::string_view id) {
    return first_browser([&](const KnownBrowser& browser) { return browser.id == id; });
}

const KnownBrowser* browser_with_application(std::string_view application) {
    return first_browser([&](const KnownBrowser& browser) { return browser.application == application; });
}

// The text is used as given, with no trimming or lower-casing here, so "Firefox" with a capital
// letter finds nothing.
const KnownBrowser* browser_of_command(std::string_view lowered_command) {
    if (lowered_command.empty()) return nullptr;
    return first_browser([&](const KnownBrowser& browser) { return matches(browser, lowered_command); });
}

}  // namespace bridge
