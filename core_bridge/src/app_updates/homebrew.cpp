/*
 * Runs the brew program to list outdated casks, upgrade one of them or refresh its sources, and
 * reports failures as plain code strings. A listing goes from JSON through per-element checks into
 * sorted records whose ids are derived from the cask token. An upgrade takes such an id, lists
 * again and acts only on a matching fresh record, so no state is kept between calls.
 */
#include "app_updates/homebrew.h"

#include <sys/wait.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "applications/application_id.h"
#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge::macos {
namespace fs = std::filesystem;
using app_updates::ApplicationUpdateRecord;
using nlohmann::json;

namespace {

constexpr std::string_view kManager = "homebrew_optional";
// Set for listing and upgrading so that neither starts a refresh of Homebrew's sources on its own;
// that is left to refresh_application_update_sources.
constexpr std::string_view kNoAutoUpdate = "HOMEBREW_NO_AUTO_UPDATE=1";
constexpr std::size_t kOutputCap = 8000;

bool token_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("+-./@_").find(c) != std::string_view::npos;
}

// A token Homebrew could be asked to upgrade without it reading as an option
// or a path: letters, digits and "+-./@_", no leading "-", no "..".
bool acceptable_token(std::string_view token) {
    return !token.empty() && token.front() != '-' && token.find("..") == std::string_view::npos &&
           std::all_of(token.begin(), token.end(), token_character);
}

// A value of another type reads like a missing key, so unexpected JSON gives an empty string
// instead of an exception.
std::string text_or_empty(const json& element, const char* key) {
    const auto found = element.find(key);
    return (found != element.end() && found->is_string()) ? found->get<std::string>() : std::string();
}

// Only an unusable token drops the element. Missing versions leave their fields empty, and the
// record is still listed.
std::optional<ApplicationUpdateRecord> cask_record(const json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto token = std::string(ravirov::trim_white_space(text_or_empty(element, "name")));
    if (!acceptable_token(token)) return std::nullopt;
    ApplicationUpdateRecord record;
    record.id = application_id("homebrew", token, "cask");
    record.cask_token = token;
    // The last listed version is taken: ["1.0", "1.2"] gives "1.2".
    const auto installed = element.find("installed_versions");
    if (installed != element.end() && installed->is_array() && !installed->empty() &&
        installed->back().is_string())
        record.installed_version = installed->back().get<std::string>();
    record.available_version = text_or_empty(element, "current_version");
    const auto pinned = element.find("pinned");
    // Only an explicit true blocks the update; a missing or non-boolean "pinned" leaves it
    // possible.
    record.can_update = !(pinned != element.end() && pinned->is_boolean() && pinned->get<bool>());
    return record;
}

std::vector<ApplicationUpdateRecord> cask_records(const json& answer, std::uint64_t limit) {
    std::vector<ApplicationUpdateRecord> records;
    // For an answer that is no object, end() stands in for a failed lookup, so both cases leave
    // through the same test with an empty list.
    const auto casks = answer.is_object() ? answer.find("casks") : answer.end();
    if (casks == answer.end() || !casks->is_array()) return records;
    for (const auto& element : *casks) {
        // Counts accepted records, so refused elements do not use up the limit. As sorting comes
        // later, a limit of 2 over c, a, b keeps c and a and returns them as a, c.
        if (records.size() >= limit) break;
        if (auto record = cask_record(element)) records.push_back(std::move(*record));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.cask_token < b.cask_token; });
    return records;
}

std::optional<CommandOutput> run_brew(const fs::path& brew, std::vector<std::string> arguments,
                                      bool no_auto_update) {
    PreparedCommand command{brew, std::move(arguments)};
    if (no_auto_update) command.environment.emplace_back(kNoAutoUpdate);
    return command_output(command);
}

// Takes the raw wait status, not an exit code: 256 means exit code 1, and a process ended by a
// signal gives -1.
std::int32_t exit_code(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

// The byte where the last `cap` bytes begin, moved forward out of a character.
std::size_t tail_start(std::string_view text, std::size_t cap) {
    if (text.size() <= cap) return 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If 8001 bytes begin with a two-byte
    // character, start moves from 1 to 2 and 7999 bytes remain.
    auto start = text.size() - cap;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return start;
}

}  // namespace

std::optional<fs::path> brew_executable() {
    for (const auto* place : {"/opt/homebrew/bin/brew", "/usr/local/bin/brew"}) {
        auto path = system_path(place);
        std::error_code error;
        // The error_code overload keeps an unreadable or missing place from throwing; the search
        // just goes on to the next one.
        if (!path.empty() && fs::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

std::variant<ApplicationUpdateInventory, std::string> application_updates(std::uint64_t limit) {
    const auto brew = brew_executable();
    if (!brew)
        return ApplicationUpdateInventory{.manager = "homebrew", .manager_message = "homebrew_missing"};
    const auto run = run_brew(*brew, {"outdated", "--json=v2"}, true);
    // The raw status is zero only for a normal exit with code 0, so this also catches a run ended
    // by a signal.
    if (!run || run->wait_status != 0) return std::string("application_update_scan_failed");
    // With exceptions turned off, malformed output comes back as a discarded value, which has to
    // be tested before use.
    const auto answer = json::parse(run->out, nullptr, false);
    if (answer.is_discarded()) return std::string("application_update_response_invalid");
    return ApplicationUpdateInventory{
        .manager = std::string(kManager), .manager_available = true, .items = cask_records(answer, limit)};
}

std::variant<ApplicationUpdateExecution, std::string> execute_application_update(std::string_view id) {
    // The list is read anew because the caller's id may be stale. An id that is gone, pinned or
    // beyond the first 500 accepted casks is answered with application_update_changed.
    auto inventory = application_updates(500);
    if (auto* error = std::get_if<std::string>(&inventory)) return *error;
    const auto& items = std::get<ApplicationUpdateInventory>(inventory).items;
    const auto record = std::find_if(items.begin(), items.end(),
                                     [&](const auto& item) { return item.id == id && item.can_update; });
    if (record == items.end()) return std::string("application_update_changed");
    // Without brew the fresh list is already empty and the call has ended above, so this covers
    // brew disappearing between the two lookups.
    const auto brew = brew_executable();
    if (!brew) return std::string("application_manager_missing");
    // The argument is the checked token of the fresh record; the caller's id is used only for
    // comparison.
    const auto run = run_brew(*brew, {"upgrade", "--cask", record->cask_token}, true);
    if (!run) return std::string("application_update_start_failed");
    const auto code = exit_code(run->wait_status);
    // A run ended by a signal reads "application_update_failed:-1".
    if (run->wait_status != 0) return "application_update_failed:" + std::to_string(code);
    return ApplicationUpdateExecution{std::string(kManager), record->cask_token, 0,
                                      update_output(run->out, run->err), false};
}

std::optional<std::string> refresh_application_update_sources() {
    const auto brew = brew_executable();
    if (!brew) return "application_manager_missing";
    const auto run = run_brew(*brew, {"update"}, false);
    if (!run || run->wait_status != 0) return "application_update_sources_refresh_failed";
    return std::nullopt;
}

std::string update_output(std::string_view out, std::string_view err) {
    // Converted before trimming and cutting, so tail_start walks over valid UTF-8 even when the
    // captured bytes were not.
    const auto out_text = ravirov::utf8_lossy(out);
    const auto err_text = ravirov::utf8_lossy(err);
    std::string text(ravirov::trim_white_space(out_text));
    const auto error_text = ravirov::trim_white_space(err_text);
    if (!error_text.empty()) {
        if (!text.empty()) text.push_back('\n');
        text += error_text;
    }
    // The cap applies to the joined text and drops its beginning, so long standard error can push
    // standard output out entirely.
    return text.substr(tail_start(text, kOutputCap));
}

}  // namespace bridge::macos
