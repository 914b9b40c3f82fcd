/*
 * Turns the choice of one site's data into a cleanup rule, a plan that treats each matching folder
 * as one item, and finally the removal of those items. Planning and execution both look up the
 * profiles, check the choice, find the folders and measure them, and no state is kept between the
 * two calls. Execution therefore builds the plan again from disk and compares its digest with the
 * confirmed one. Nothing is removed until the digest, running browsers, item ids and destination
 * have been checked in that order.
 */
#include "browsers/site_cleanup.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "browsers/directory_stats.h"
#include "browsers/site_folders.h"
#include "browsers/site_origin.h"
#include "kalvor_posix/home_folder.h"
#include "platform/browser_processes.h"
#include "platform/permanent_removal.h"
#include "platform/trash_mover.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/cleanup_selection.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

constexpr std::string_view kRuleId = "browser_domain";

// Safari keeps no per-site folders the cleanup can tell apart.
constexpr std::array<std::string_view, 5> kSiteBrowsers = {"Google Chrome", "Microsoft Edge",
                                                           "Yandex Browser", "Opera", kFirefoxName};

// One message for every failed check; only the code tells which value was refused.
ErrorAnswer refused_site(std::string_view code) {
    return {std::string(code), "Данные выбранного сайта не прошли проверку"};
}

ErrorAnswer site_changed() {
    return {"plan_changed", "Данные сайта изменились после просмотра; выполните анализ заново"};
}

// One path component of 1 to 128 bytes: "Profile 1" passes, "a/b" and ".." do not. The name is
// later compared with folders found on disk, not joined into a path.
bool is_profile_name(std::string_view name) {
    return !name.empty() && name.size() <= 128 && name.find_first_of("/\\") == std::string_view::npos &&
           name != "." && name != "..";
}

// The origin rebuilt from its scheme and host, or nothing when the host may not name a site.
std::optional<std::string> requested_origin(std::string_view domain) {
    std::string_view scheme;
    if (domain.substr(0, 8) == "https://") {
        scheme = "https";
    } else if (domain.substr(0, 7) == "http://") {
        scheme = "http";
    } else {
        return std::nullopt;
    }
    const auto host = domain.substr(scheme.size() + 3);
    // is_site_host would accept "a.b/c", which holds a dot, so separators and white space have to
    // be refused here.
    if (host.find_first_of("/\\ \t\n\v\f\r") != std::string_view::npos || !is_site_host(host))
        return std::nullopt;
    return std::string(scheme) + "://" + std::string(host);
}

bool is_data_type_of(std::string_view browser, std::string_view data_type) {
    const auto locations = site_data_locations(browser);
    return std::any_of(locations.begin(), locations.end(),
                       [&](const SiteDataLocation& location) { return location.data_type == data_type; });
}

// A folder name that is not UTF-8 matches no selection: the inventory shows such a profile under a
// substitute name, and that text must not pick a folder it does not name.
bool is_named_profile(const BrowserProfile& profile, const SiteSelection& site) {
    const auto name = profile.folder.filename().native();
    return profile.browser == site.browser && ravirov::is_valid_utf8(name) && name == site.profile;
}

// The site's folders in every profile of that browser and name (Opera and
// Opera GX may share one), in path order without repeats.
std::vector<std::filesystem::path> site_roots(const SiteSelection& site, std::string_view origin,
                                              const std::vector<BrowserProfile>& profiles) {
    std::vector<std::filesystem::path> roots;
    for (const auto& profile : profiles) {
        if (!is_named_profile(profile, site)) continue;
        for (const auto& location : site_data_locations(profile.browser)) {
            // No stop at the first match: the inventory merges all locations of one data type into
            // one item, so the folders of each belong to the selection.
            if (location.data_type != site.data_type) continue;
            for (auto& folder : site_folders(profile.folder / location.relative).folders) {
                if (folder.origin == origin) roots.push_back(std::move(folder.path));
            }
        }
    }
    // The report takes folders in this order until its limit, so the order decides what a
    // truncated plan holds; a repeated path would be counted twice.
    ravirov::sort_unique_paths(roots);
    return roots;
}

Checked<ravirov::CleanupRule> current_rule(const SiteSelection& site) {
    return browser_domain_cleanup_rule(site, browser_domain_profiles(posix::home_folder()));
}

// Every id once, each 64 hexadecimal digits; letter case is left to the match with the plan.
bool are_item_ids(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string> distinct(ids.begin(), ids.end());
    return distinct.size() == ids.size() && std::all_of(ids.begin(), ids.end(), [](const std::string& id) {
               return id.size() == 64 && id.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
           });
}

Checked<std::vector<ravirov::CleanupPlanItem>> chosen_items(const ravirov::CleanupPlan& plan,
                                                            const std::vector<std::string>& ids) {
    if (ids.empty()) return plan.items;
    const ErrorAnswer invalid{"invalid_selection", "Выбранные объекты имеют неверные идентификаторы"};
    if (!are_item_ids(ids)) return invalid;
    auto kept = ravirov::retain_selected_plan_items(plan.items, {ids.begin(), ids.end()}, plan.rule_id);
    if (!kept) return invalid;
    // Some id matched no item of the rebuilt plan. With 3 ids and 2 kept, the whole order is
    // refused instead of removing the 2.
    if (kept->size() < ids.size()) {
        return ErrorAnswer{"selection_changed", "Выбранные объекты изменились; выполните анализ заново"};
    }
    return std::move(*kept);
}

Checked<ravirov::ItemRemover> remover_for(std::string_view destination) {
    if (destination == "trash") return ravirov::ItemRemover(move_to_trash_at);
    if (destination == "permanent") return ravirov::ItemRemover(remove_permanently_at);
    return ErrorAnswer{"invalid_destination", "Недопустимое место назначения очистки"};
}

ErrorAnswer execution_refusal(ravirov::CleanupPlanError error) {
    switch (error) {
        case ravirov::CleanupPlanError::rule_mismatch:
            return {"rule_mismatch", "План сайта недействителен"};
        case ravirov::CleanupPlanError::invalid_digest:
            return {"invalid_digest", "Неверный digest подтверждённого плана"};
        case ravirov::CleanupPlanError::plan_changed:
            // Falls through to the answer that the digest comparison before execution gives too,
            // so both ways of noticing a change look alike to the caller.
            break;
    }
    return site_changed();
}

}  // namespace

// The checks run from browser to data type and the first failure is answered; only then is the
// disk searched for the folders. A rule that comes back has at least one root, because an empty
// search is an error.
Checked<ravirov::CleanupRule> browser_domain_cleanup_rule(const SiteSelection& site,
                                                          const std::vector<BrowserProfile>& profiles) {
    if (std::find(kSiteBrowsers.begin(), kSiteBrowsers.end(), site.browser) == kSiteBrowsers.end()) {
        return refused_site("invalid_browser");
    }
    if (!is_profile_name(site.profile)) return refused_site("invalid_browser_profile");
    const auto origin = requested_origin(site.domain);
    if (!origin) return refused_site("invalid_browser_domain");
    if (!is_data_type_of(site.browser, site.data_type)) return refused_site("invalid_browser_data_type");
    auto roots = site_roots(site, *origin, profiles);
    if (roots.empty()) return refused_site("browser_domain_not_found");

    ravirov::CleanupRule rule;
    rule.id = kRuleId;
    rule.kind = ravirov::RuleKind::browser_site;
    rule.label = "Данные сайта " + *origin;
    rule.roots = std::move(roots);
    rule.patterns = {"**/*"};
    rule.risk = 1;
    return rule;
}

ravirov::ScanReport browser_domain_cleanup_report(const std::vector<std::filesystem::path>& roots,
                                                  std::uint64_t limit) {
    ravirov::ScanReport report;
    for (const auto& root : roots) {
        // Checked before the next root is looked at: with limit 2 and 3 readable roots there are 2
        // items and the flag is set, with 2 roots it stays clear. Skipped roots do not use up the
        // limit.
        if (report.files.size() >= limit) {
            report.truncated = true;
            break;
        }
        struct stat info {};
        // lstat does not follow a link, so a root that has become a symbolic link or a plain file
        // since it was listed is skipped instead of being resolved to its target.
        auto canonical = ::lstat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                             ? ravirov::canonical_path(root)
                             : std::nullopt;
        if (!canonical) {
            report.skipped = ravirov::saturating_add(report.skipped, 1);
            continue;
        }
        // Measured before the path is moved into the item. The measure stops at its path budget,
        // so a very large tree may count for less than it holds.
        const auto bytes = browser_directory_stats(*canonical).bytes;
        report.files.push_back({std::move(*canonical), bytes, ravirov::ScannedKind::directory});
        report.total_bytes = ravirov::saturating_add(report.total_bytes, bytes);
    }
    return report;
}

Checked<SitePlan> browser_domain_cleanup_plan(const SiteSelection& site, std::uint64_t limit) {
    const auto rule = current_rule(site);
    if (!rule) return rule.error();
    auto report = browser_domain_cleanup_report(rule->roots, limit);
    // Happens when every root was skipped or the limit is 0.
    if (report.files.empty()) {
        return ErrorAnswer{"browser_domain_empty", "Для выбранного сайта нет файлов, доступных для очистки"};
    }
    return SitePlan{ravirov::build_cleanup_plan(*rule, std::move(report.files), limit), report.skipped,
                    report.truncated};
}

Checked<SiteCleanup> execute_browser_domain_cleanup(const SiteSelection& site, std::uint64_t limit,
                                                    const SiteCleanupOrder& order) {
    const auto rule = current_rule(site);
    if (!rule) return rule.error();
    auto report = browser_domain_cleanup_report(rule->roots, limit);
    // A truncated plan can be shown but not executed, as it leaves out folders of the site.
    if (report.truncated) {
        return ErrorAnswer{"browser_domain_plan_truncated",
                           "План сайта неполный; повторите анализ с актуальным списком"};
    }
    auto plan = ravirov::build_cleanup_plan(*rule, std::move(report.files), limit);
    if (order.digest != plan.digest) return site_changed();
    // A running browser rewrites its files, and any browser may share a profile's data.
    if (!busy_browsers().empty()) {
        return ErrorAnswer{"browser_busy", "Закройте браузер перед очисткой данных сайта"};
    }
    auto items = chosen_items(plan, order.item_ids);
    if (!items) return items.error();
    const auto remover = remover_for(order.destination);
    if (!remover) return remover.error();

    // The copy narrows the items but keeps the digest of the whole plan, which is the one the user
    // confirmed; the full plan goes back to the caller.
    auto chosen = plan;
    chosen.items = std::move(*items);
    auto outcome = ravirov::execute_cleanup_plan(*rule, chosen, order.digest, *remover);
    if (auto* error = std::get_if<ravirov::CleanupPlanError>(&outcome)) return execution_refusal(*error);
    return SiteCleanup{std::move(plan), std::get<ravirov::CleanupExecutionSummary>(std::move(outcome))};
}

}  // namespace bridge
