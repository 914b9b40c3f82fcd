/*
 * Takes parameterised commands apart and accepts them whole or not at all. Each validator strips
 * its own prefix, cuts the rest at its separators and hands the pieces to the field rules; the
 * first piece that fails ends the match. Results hold views and no copies, so the command text
 * must outlive them. No state is kept between calls.
 */
#include "command_forms.h"

#include <bitset>
#include <utility>

#include "field_rules.h"

namespace helper {
namespace {

constexpr std::size_t kDigestLength = 64;
constexpr std::size_t kProductCodeLength = 32;
// Room for each index once: 10 + 180 + 1200 digits and 499 commas make 1889 bytes. A '+' before
// every index would exceed the cap.
constexpr std::size_t kMaxSelectionBytes = 1999;
constexpr unsigned kMaxProfileIndex = 499;
constexpr std::size_t kMaxUninstallEntries = 25;
constexpr std::size_t kMinStartupPathBytes = 16;
constexpr std::size_t kMaxStartupPathBytes = 4096;

using Split = std::pair<std::string_view, std::string_view>;

// The text after `prefix`, or nothing when the command does not start with it.
std::optional<std::string_view> rest_after(std::string_view command, std::string_view prefix) {
    if (!command.starts_with(prefix)) return std::nullopt;
    return command.substr(prefix.size());
}

// The parts before and after the first `separator`, or nothing when there is none.
std::optional<Split> split_first(std::string_view text, char separator) {
    const auto position = text.find(separator);
    if (position == std::string_view::npos) return std::nullopt;
    return Split{text.substr(0, position), text.substr(position + 1)};
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result is therefore never empty, which callers using front() and back() rely on.
std::vector<std::string_view> split_all(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (auto position = text.find(separator); position != std::string_view::npos;
         position = text.find(separator)) {
        parts.push_back(text.substr(0, position));
        text.remove_prefix(position + 1);
    }
    parts.push_back(text);
    return parts;
}

bool is_digest(std::string_view text) { return is_lower_hex(text, kDigestLength); }

std::optional<Destination> destination(std::string_view text) {
    if (text == "trash") return Destination::trash;
    if (text == "permanent") return Destination::permanent;
    return std::nullopt;
}

// One index of a selection: an optional '+', then digits worth at most 499.
std::optional<std::uint16_t> profile_index(std::string_view item) {
    // "+7", "007" and "7" all give 7. A lone '+' is left empty and refused, and a second '+' fails
    // the digit test.
    if (item.starts_with('+')) item.remove_prefix(1);
    if (item.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : item) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so value never exceeds 499 * 10 + 9 = 4999 and cannot
        // overflow, however long the item is.
        if (value > kMaxProfileIndex) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<ProfileSelection> profile_selection(std::string_view text) {
    if (text == "all") return ProfileSelection{};
    if (text.empty() || text.size() > kMaxSelectionBytes) return std::nullopt;
    // The default means every profile, so it has to be switched off for a list.
    ProfileSelection selection{.all_profiles = false};
    std::bitset<kMaxProfileIndex + 1> seen;
    for (std::string_view item : split_all(text, ',')) {
        const auto index = profile_index(item);
        // Repeats are found by value, not by text: "7,+7" is refused. An empty item, as after a
        // trailing comma, fails too. The index is at most 499 here, which fits the 500 bits of
        // seen.
        if (!index || seen.test(*index)) return std::nullopt;
        seen.set(*index);
        selection.indices.push_back(*index);
    }
    return selection;
}

// "<application-id>:32|64:<subkey>", the fields shared by both uninstall forms.
std::optional<UninstallRegistration> uninstall_entry(std::string_view text) {
    const auto first = split_first(text, ':');
    if (!first) return std::nullopt;
    // Whatever follows the second colon belongs to the subkey, so a surplus field such as
    // "x:64:name:more" leaves a colon in the subkey, and safe_uninstall_subkey refuses it.
    const auto second = split_first(first->second, ':');
    if (!second) return std::nullopt;
    const std::string_view application_id = first->first;
    const std::string_view view = second->first;
    const std::string_view subkey = second->second;
    if (!is_digest(application_id) || !safe_uninstall_subkey(subkey)) return std::nullopt;
    if (view != "32" && view != "64") return std::nullopt;
    return UninstallRegistration{application_id, view == "32" ? 32u : 64u, subkey};
}

constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::string_view kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// "registry://HKLM/<Run or RunOnce key>/<value name>", split at the last '/'.
bool is_machine_run_value(std::string_view path) {
    const auto tail = rest_after(path, "registry://HKLM/");
    if (!tail) return false;
    // The keys contain backslashes but no '/', so the last '/' ends the key. A value name "a/b"
    // would leave ".../a" as the key, which equals neither constant.
    const auto slash = tail->rfind('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view key = tail->substr(0, slash);
    return (key == kRunKey || key == kRunOnceKey) && safe_registry_value_name(tail->substr(slash + 1));
}

// "registry-disabled://HKLM/Run|RunOnce/<value name>", split at the first '/'.
bool is_disabled_machine_run_value(std::string_view path) {
    const auto tail = rest_after(path, "registry-disabled://HKLM/");
    if (!tail) return false;
    // Here a value name "a/b" stays in one piece and is refused by safe_registry_value_name.
    const auto parts = split_first(*tail, '/');
    if (!parts) return false;
    return (parts->first == "Run" || parts->first == "RunOnce") && safe_registry_value_name(parts->second);
}

bool is_machine_startup_path(std::string_view path) {
    if (path.size() < kMinStartupPathBytes || path.size() > kMaxStartupPathBytes) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    return is_machine_run_value(path) || is_disabled_machine_run_value(path);
}

}  // namespace

std::optional<OtherUserCleanup> other_user_cleanup_execution(std::string_view command) {
    const auto rest = rest_after(command, "execute_other_user_caches:");
    if (!rest) return std::nullopt;
    // An extra field stays attached to the second part, so "<digest>:trash:x" gives the
    // destination "trash:x" and fails.
    const auto fields = split_first(*rest, ':');
    if (!fields || !is_digest(fields->first)) return std::nullopt;
    const auto where = destination(fields->second);
    if (!where) return std::nullopt;
    return OtherUserCleanup{fields->first, *where};
}

std::optional<TerminalProfilesCleanup> terminal_profiles_cleanup_execution(std::string_view command) {
    const auto rest = rest_after(command, "execute_terminal_profiles:");
    if (!rest) return std::nullopt;
    const auto fields = split_all(*rest, ':');
    if (fields.size() != 2 && fields.size() != 3) return std::nullopt;
    if (!is_digest(fields.front())) return std::nullopt;
    const auto where = destination(fields.back());
    if (!where) return std::nullopt;
    // Two fields mean every profile, the same as "all". An empty middle field, as in
    // "<digest>::trash", still counts as three fields and is refused, not read as every profile.
    const auto selection = fields.size() == 3 ? profile_selection(fields[1]) : ProfileSelection{};
    if (!selection) return std::nullopt;
    return TerminalProfilesCleanup{fields.front(), *selection, *where};
}

std::optional<std::string_view> onec_server_cache_execution(std::string_view command) {
    const auto rest = rest_after(command, "execute_onec_server_cache:");
    if (!rest || !is_digest(*rest)) return std::nullopt;
    return *rest;
}

bool restore_point_sequence(std::string_view command) {
    const auto rest = rest_after(command, "restore_to_point:");
    // Ten digits reach at most 9999999999, which fits in 64 bits, so the range test at the end
    // sees the true value. Leading zeros count: "0000000042" passes, one more zero does not.
    if (!rest || rest->empty() || rest->size() > 10) return false;
    std::uint64_t value = 0;
    for (char c : *rest) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value >= 1 && value <= 0xFFFF'FFFFu;
}

std::optional<std::string_view> msi_cleanup_product(std::string_view command) {
    const auto rest = rest_after(command, "cleanup_msi_registration:");
    // The digits stand alone: braces, dashes or upper-case letters in the product code make it
    // fail.
    if (!rest || !is_lower_hex(*rest, kProductCodeLength)) return std::nullopt;
    return *rest;
}

std::optional<ServiceRegistration> service_registration_command(std::string_view command) {
    const auto rest = rest_after(command, "cleanup_service_registration:");
    if (!rest) return std::nullopt;
    const auto first = split_first(*rest, ':');
    if (!first) return std::nullopt;
    // Neither the service name nor the digests may contain a colon, so surplus fields end up in
    // the image digest and fail its length or digit check.
    const auto second = split_first(first->second, ':');
    if (!second) return std::nullopt;
    const ServiceRegistration fields{first->first, second->first, second->second};
    if (!is_digest(fields.application_id) || !safe_service_name(fields.service_name) ||
        !is_digest(fields.image_digest)) {
        return std::nullopt;
    }
    return fields;
}

std::optional<UninstallRegistration> uninstall_registration_command(std::string_view command) {
    const auto rest = rest_after(command, "cleanup_uninstall_registration:");
    if (!rest) return std::nullopt;
    return uninstall_entry(*rest);
}

std::optional<std::vector<UninstallRegistration>> uninstall_registrations_command(std::string_view command) {
    const auto rest = rest_after(command, "cleanup_uninstall_registrations:");
    if (!rest) return std::nullopt;
    // No field may contain '|', so this cut cannot fall inside a valid subkey. An empty rest gives
    // one empty text, which uninstall_entry refuses, so a result has at least one entry.
    const auto texts = split_all(*rest, '|');
    if (texts.size() > kMaxUninstallEntries) return std::nullopt;
    std::vector<UninstallRegistration> entries;
    for (std::string_view text : texts) {
        const auto entry = uninstall_entry(text);
        if (!entry) return std::nullopt;
        for (const auto& earlier : entries) {
            // Only the application id is compared: two entries for one application are refused
            // even when their view or subkey differ, and the whole command goes with them. With at
            // most 25 entries the nested search stays short.
            if (earlier.application_id == entry->application_id) return std::nullopt;
        }
        entries.push_back(*entry);
    }
    return entries;
}

std::optional<MachineStartup> machine_startup_command(std::string_view command) {
    const auto rest = rest_after(command, "set-startup-admin:");
    if (!rest) return std::nullopt;
    const auto fields = split_first(*rest, ':');
    if (!fields || (fields->first != "true" && fields->first != "false")) return std::nullopt;
    if (!is_machine_startup_path(fields->second)) return std::nullopt;
    return MachineStartup{fields->first == "true", fields->second};
}

}  // namespace helper
