/*
 * Reads a settings record from JSON, writes it back and derives changed copies. Reading is all or
 * nothing: the version is judged first, then the language, then every flag through one table, and
 * a wrongly typed value among them discards the result. The version read only decides how the
 * autostart choice is understood; it is not kept, because each record writes the current one.
 */
#include "domain/settings/app_settings.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

// A missing or null key gives the fallback; another type than the wanted one
// gives none.
std::optional<bool> readFlag(const nlohmann::json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return fallback;
    if (!found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

// Files written before version 3 did not record the autostart choice, which
// was then always on.
std::optional<bool> readsAsBeforeVersion3(const nlohmann::json& object) {
    // None for a version that is no whole number, such as "2" or 2.0. Otherwise 2 and -1 count as
    // before version 3, and 3 does not. Unsigned is tested first because is_number_integer holds
    // for unsigned values too, and a huge one read as signed could turn negative and pass for an
    // old version.
    const auto found = object.find("version");
    if (found == object.end() || found->is_null()) return true;
    if (found->is_number_unsigned()) return found->get<std::uint64_t>() < 3;
    if (found->is_number_integer()) return found->get<std::int64_t>() < 3;
    return std::nullopt;
}

}  // namespace

std::optional<AppSettings> AppSettings::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    const std::optional<bool> beforeVersion3 = readsAsBeforeVersion3(object);
    if (!beforeVersion3) return std::nullopt;

    AppSettings settings;
    const auto language = object.find("language");
    // A missing or null language keeps the default. Any text is accepted, with no check that it
    // names a known language.
    if (language != object.end() && !language->is_null()) {
        if (!language->is_string()) return std::nullopt;
        settings.language = QString::fromStdString(language->get<std::string>());
    }

    const AppSettings defaults;
    // Ties each key to its fallback and member, so one loop reads all flags; a new flag needs a
    // row here and a line in toJson. "start_with_system" falls back to true and not to the
    // record's default of false, so an object without that key differs from a default record.
    const struct {
        const char* key;
        bool fallback;
        bool AppSettings::*field;
    } flags[] = {
        {"dark_mode", defaults.darkMode, &AppSettings::darkMode},
        {"auto_check", defaults.autoCheck, &AppSettings::autoCheck},
        {"notifications", defaults.notifications, &AppSettings::notifications},
        {"diagnostics", defaults.diagnostics, &AppSettings::diagnostics},
        {"start_with_system", true, &AppSettings::startWithSystem},
        {"weekly_scan", defaults.weeklyScan, &AppSettings::weeklyScan},
        {"weekly_cleanup", defaults.weeklyCleanup, &AppSettings::weeklyCleanup},
        {"navigation_collapsed", defaults.navigationCollapsed, &AppSettings::navigationCollapsed},
        {"delete_permanently", defaults.deletePermanently, &AppSettings::deletePermanently},
        {"empty_trash_after_cleanup", defaults.emptyTrashAfterCleanup, &AppSettings::emptyTrashAfterCleanup},
        {"include_other_user_accounts", defaults.includeOtherUserAccounts,
         &AppSettings::includeOtherUserAccounts},
        {"enable_onec_server_cache_cleanup", defaults.enableOnecServerCacheCleanup,
         &AppSettings::enableOnecServerCacheCleanup},
    };
    for (const auto& flag : flags) {
        const std::optional<bool> value = readFlag(object, flag.key, flag.fallback);
        if (!value) return std::nullopt;
        settings.*flag.field = *value;
    }
    // Has to come after the loop, because it overrides a stored value: version 2 with
    // "start_with_system" false still gives true. A wrongly typed value there has already made the
    // object unusable.
    if (*beforeVersion3) settings.startWithSystem = true;
    return settings;
}

// The constant version is written whatever version was read, so once an old record is saved, its
// autostart value is taken as stored at the next load.
nlohmann::ordered_json AppSettings::toJson() const {
    return {
        {"version", version},
        {"language", language.toStdString()},
        {"dark_mode", darkMode},
        {"auto_check", autoCheck},
        {"notifications", notifications},
        {"diagnostics", diagnostics},
        {"start_with_system", startWithSystem},
        {"weekly_scan", weeklyScan},
        {"weekly_cleanup", weeklyCleanup},
        {"navigation_collapsed", navigationCollapsed},
        {"delete_permanently", deletePermanently},
        {"empty_trash_after_cleanup", emptyTrashAfterCleanup},
        {"include_other_user_accounts", includeOtherUserAccounts},
        {"enable_onec_server_cache_cleanup", enableOnecServerCacheCleanup},
    };
}

// A given false replaces the field, and only an absent change keeps it. Fields without a
// counterpart in the changes, such as the language and diagnostics, come along with the initial
// copy.
AppSettings AppSettings::copyWith(const AppSettingsChanges& changes) const {
    AppSettings copy = *this;
    copy.darkMode = changes.darkMode.value_or(darkMode);
    copy.autoCheck = changes.autoCheck.value_or(autoCheck);
    copy.notifications = changes.notifications.value_or(notifications);
    copy.weeklyScan = changes.weeklyScan.value_or(weeklyScan);
    copy.weeklyCleanup = changes.weeklyCleanup.value_or(weeklyCleanup);
    copy.navigationCollapsed = changes.navigationCollapsed.value_or(navigationCollapsed);
    copy.includeOtherUserAccounts = changes.includeOtherUserAccounts.value_or(includeOtherUserAccounts);
    return copy;
}
