/*
 * Holds the built-in cleanup rules as a constant table and turns an entry into a complete
 * CleanupRule on request. A lookup by id copies the entry's fixed fields and resolves its
 * RootSource against the caller's RuleEnvironment, so the table itself names no actual folder. A
 * few flags of the finished rule are not stored in the table but derived from the root source. The
 * list of ids comes from the same table, so each listed id can be built.
 */
#include <array>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/rule_roots.h"
#include "ravirov_core/terminal_profile_roots.h"
#include "ravirov_core/terminal_profiles.h"

namespace ravirov {
namespace {

// Where a rule's roots come from; resolved each time the rule is built.
enum class RootSource {
    // Gives an empty root list: the rule is still built, with its patterns and flags, but has no
    // folder to start from.
    none,
    temporary_folder,
    browser_cache,
    home_logs,
    browser_profiles,
    user_duplicates,
    user_cache,
    xcode_cache,
    system_logs,
    system_cache,
    // This source and the next one differ only in the flag that large_files passes on.
    large_files_local,
    large_files_network,
    other_user_profiles,
};

// The table fills these fields by position, so their order matters: two booleans stand side by
// side, and swapping them would still compile. The views and the pattern list own no text; they
// refer to literals and arrays that live as long as the table.
struct RuleEntry {
    std::string_view id;
    RuleKind kind;
    std::string_view label;
    RootSource roots;
    std::initializer_list<std::string_view> patterns;
    bool requires_elevation;
    bool aggregate;
    std::uint8_t risk;
};

// Shared by the entries that do not narrow their roots by name. It must stay above kRules, which
// copies it during initialization: copying an initializer_list copies only its reference to the
// strings, not the strings.
const std::initializer_list<std::string_view> kEverything = {"**/*"};

// The last three values of an entry are elevation, aggregate and risk: macos_system_logs ends in
// true, true, 1, so it needs elevation, is aggregated and has risk 1. Risks here run from 0 to 2,
// with 2 for saved passwords and autofill data. The array size has to grow with a new entry: too
// small does not compile, while too large adds blank entries whose empty ids would show up in
// builtin_rule_ids.
const std::array<RuleEntry, 22> kRules = {{
    {"user_temp", RuleKind::temporary, "Временные файлы пользователя", RootSource::temporary_folder,
     kEverything, false, false, 0},
    {"browser_cache", RuleKind::browser, "Кэш браузеров", RootSource::browser_cache, kEverything, false, true,
     0},
    {"macos_user_logs", RuleKind::log, "Журналы приложений", RootSource::home_logs, kEverything, false, true,
     0},
    {"linux_user_logs",
     RuleKind::log,
     "Журналы приложений Linux",
     RootSource::none,
     {"component:log", "component:logs", "name:log", "name-prefix:log.", "name-suffix:.log",
      "name-suffix:.log.gz"},
     false,
     false,
     1},
    {"browser_cookies",
     RuleKind::browser,
     "Cookie-файлы браузеров",
     RootSource::browser_profiles,
     {"name:cookies", "name:cookies-journal", "name:cookies.binarycookies", "name-prefix:cookies.sqlite"},
     false,
     false,
     1},
    {"browser_history",
     RuleKind::browser,
     "История браузеров",
     RootSource::browser_profiles,
     {"name:history", "name:history-journal", "name:history.db", "name-prefix:history.db-",
      "name:visited links", "name:visited links-journal"},
     false,
     false,
     1},
    {"temp_duplicates", RuleKind::duplicates, "Дубликаты во временном каталоге", RootSource::temporary_folder,
     kEverything, false, false, 1},
    {"user_duplicates", RuleKind::duplicates, "Дубликаты пользовательских файлов",
     RootSource::user_duplicates, kEverything, false, false, 1},
    {"macos_user_cache", RuleKind::cache, "Пользовательский кэш", RootSource::user_cache, kEverything, false,
     true, 0},
    {"linux_user_cache", RuleKind::cache, "Кэш приложений Linux", RootSource::none, kEverything, false, true,
     0},
    {"browser_sessions",
     RuleKind::browser,
     "Сеансы браузеров",
     RootSource::browser_profiles,
     {"component:sessions", "component:sessionstore-backups", "name:lastsession.plist",
      "name:sessionstore.jsonlz4"},
     false,
     false,
     1},
    {"browser_autofill",
     RuleKind::browser,
     "Данные автозаполнения браузеров",
     RootSource::browser_profiles,
     {"name:web data", "name:formhistory.sqlite"},
     false,
     false,
     2},
    {"macos_xcode_cache", RuleKind::cache, "Кэш Xcode", RootSource::xcode_cache, kEverything, false, true, 0},
    {"macos_system_logs", RuleKind::log, "Системные журналы", RootSource::system_logs, kEverything, true,
     true, 1},
    {"browser_passwords",
     RuleKind::browser,
     "Сохранённые пароли браузеров",
     RootSource::browser_profiles,
     {"name:login data", "name:login data for account", "name:logins.json", "name:key4.db"},
     false,
     false,
     2},
    {"macos_system_cache", RuleKind::cache, "Системный кэш", RootSource::system_cache, kEverything, true,
     true, 1},
    {"linux_thumbnail_cache", RuleKind::cache, "Миниатюры Linux", RootSource::none, kEverything, false, true,
     0},
    {"downloads_large_files", RuleKind::large_files,
     "Крупные файлы на пользовательских и локальных подключённых дисках", RootSource::large_files_local,
     kEverything, false, false, 1},
    {"windows_developer_cache", RuleKind::cache, "Кэш сборки Go и HTTP-кэш NuGet", RootSource::none,
     kEverything, false, false, 1},
    {"windows_application_cache", RuleKind::temporary, "Временные файлы других программ", RootSource::none,
     kEverything, false, true, 0},
    {"other_user_temp_and_1c_cache", RuleKind::terminal_profiles, "Очистка терминальных профилей Windows",
     RootSource::other_user_profiles, kEverything, true, true, 1},
    {"downloads_large_files_network", RuleKind::large_files,
     "Крупные файлы на пользовательских, локальных и сетевых дисках", RootSource::large_files_network,
     kEverything, false, false, 1},
}};

// Either mount callback may be unset, which counts as no mounts. Network mounts are queried and
// handed over even when include_network is false, so large_file_roots gets both lists and the flag
// to choose by. Mind the argument order: volumes go before network.
PathList large_files(bool include_network, const RuleEnvironment& environment) {
    const PathList network = environment.network_disk_mounts ? environment.network_disk_mounts() : PathList{};
    const PathList volumes = environment.disk_mounts ? environment.disk_mounts() : PathList{};
    return large_file_roots(include_network, environment.home, volumes, network);
}

// Each source maps to one way of finding folders, mostly relative to the home folder or taken
// directly from the environment. Nothing is cached here, so a changed environment or mount list
// shows in the next rule built.
PathList resolve_roots(RootSource source, const RuleEnvironment& environment) {
    switch (source) {
        case RootSource::none:
            return {};
        case RootSource::temporary_folder:
            return {environment.temporary_folder};
        case RootSource::browser_cache:
            return browser_cache_roots(environment.home);
        case RootSource::home_logs:
            return below_home(environment.home, {"Library/Logs"});
        case RootSource::browser_profiles:
            return browser_profile_roots(environment.home);
        case RootSource::user_duplicates:
            return below_home(environment.home, {"Downloads", "Movies", "Music"});
        case RootSource::user_cache:
            // Besides the home folder, this source needs the temporary folder and the per-user
            // folders, so a caller has to fill in all three.
            return user_cache_roots(environment.home, environment.temporary_folder,
                                    environment.per_user_folders);
        case RootSource::xcode_cache:
            return below_home(environment.home, {"Library/Developer/Xcode/DerivedData",
                                                 "Library/Developer/CoreSimulator/Caches"});
        case RootSource::system_logs:
            return {environment.system_logs_folder};
        case RootSource::system_cache:
            return {environment.system_cache_folder};
        case RootSource::large_files_local:
            return large_files(false, environment);
        case RootSource::large_files_network:
            return large_files(true, environment);
        case RootSource::other_user_profiles:
            // The one source with folders that does not use the environment: the profiles come
            // from terminal_profile_set.
            return other_user_cache_roots(terminal_profile_set());
    }
    // Reached only by a value without a case, so a new RootSource left out of the switch gives a
    // rule without roots.
    return {};
}

}  // namespace

// Built once, on the first call, and kept in table order; later calls return the same vector, so
// the reference and the views in it stay valid.
const std::vector<std::string_view>& builtin_rule_ids() {
    static const std::vector<std::string_view> ids = [] {
        std::vector<std::string_view> result;
        for (const auto& entry : kRules) result.push_back(entry.id);
        return result;
    }();
    return ids;
}

// The id must match exactly, including case. An unknown id gives nullopt, which differs from a
// known rule without roots: linux_user_cache returns a rule whose root list is empty.
std::optional<CleanupRule> named_rule(std::string_view id, const RuleEnvironment& environment) {
    for (const auto& entry : kRules) {
        if (entry.id != id) continue;
        CleanupRule rule;
        // The id and label become strings of their own, so the rule can be changed without
        // touching the table.
        rule.id = std::string(entry.id);
        rule.kind = entry.kind;
        rule.label = std::string(entry.label);
        rule.roots = resolve_roots(entry.roots, environment);
        for (auto pattern : entry.patterns) rule.patterns.emplace_back(pattern);
        rule.requires_elevation = entry.requires_elevation;
        rule.aggregate = entry.aggregate;
        rule.risk = entry.risk;
        // Only the copies of the user's own folders are removed, each group keeping its chosen original.
        rule.removes_duplicate_copies = entry.roots == RootSource::user_duplicates;
        // Depends on the root source, not the kind: of the two large_files rules, only
        // downloads_large_files_network gets it.
        rule.searches_network_storages = entry.roots == RootSource::large_files_network;
        // Applies to user_temp and temp_duplicates, which share this root; other rules keep the
        // field's default.
        if (entry.roots == RootSource::temporary_folder)
            rule.shared_roots_owner = environment.shared_temporary_folder_owner;
        return rule;
    }
    return std::nullopt;
}

}  // namespace ravirov
