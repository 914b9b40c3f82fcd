/*
 * Carries out an uninstall against a freshly built plan. execute_application_uninstall rebuilds
 * the plan, requires its digest to equal the one in the order, matches the chosen ids to the
 * plan's leftovers and only then lets move_selected send them to the trash one by one. Each
 * refusal comes before the first move, so an error answer means that nothing was moved here;
 * failures during the moves are counted in the record instead. Afterwards the inventory is read
 * again to see whether the application is still listed.
 */
#include "applications/uninstall_execution.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "applications/application_id.h"
#include "applications/application_trash.h"
#include "applications/installed_applications.h"
#include "applications/uninstall_plan.h"
#include "platform/trash_mover.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

// Equal to the number of bundles find_application searches, so the closing check looks at the same
// range.
constexpr std::size_t kInventoryLimit = 500;

constexpr std::string_view kUnsafe = "Unable to uninstall the application safely";

constexpr std::string_view kStillInstalled =
    "Приложение по-прежнему находится в папке «Программы». Обновите список и повторите попытку.";

bool exists_following_links(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The plan's leftovers the ids name, in plan order, each once; an id naming
// none refuses the whole selection.
Checked<std::vector<ApplicationResidualRecord>> selected_residuals(
    const std::vector<ApplicationResidualRecord>& residuals, const std::vector<std::string>& ids) {
    // The set drops repeated ids, and the loop over the plan sets the order: ids c, a, c against a
    // plan of a, b, c select a, then c. No ids give an empty selection, not an error.
    const std::set<std::string> wanted(ids.begin(), ids.end());
    for (const auto& id : wanted) {
        if (std::none_of(residuals.begin(), residuals.end(), [&](const auto& r) { return r.id == id; })) {
            return ErrorAnswer{"application_selection_changed",
                               "The requested residual is not in the confirmed plan"};
        }
    }
    std::vector<ApplicationResidualRecord> selected;
    for (const auto& residual : residuals) {
        if (wanted.contains(residual.id)) selected.push_back(residual);
    }
    return selected;
}

// Gives the error text, or nothing on success. The application itself goes by its listed path, so
// when the folder holds a link, the link is moved and not the bundle it leads to.
std::optional<std::string> move_residual(const InstalledApplicationRecord& application,
                                         const ApplicationResidualRecord& residual) {
    return residual.kind == "application" ? move_application_to_trash(application.listed_path)
                                          : move_to_trash(residual.path);
}

Checked<ApplicationExecutionRecord> move_selected(const InstalledApplicationRecord& application,
                                                  const std::vector<ApplicationResidualRecord>& selected,
                                                  bool force) {
    // Both refusals stand before the loop, so they never leave a selection half moved.
    if (force) return ErrorAnswer{"forced_uninstall_not_supported", std::string(kUnsafe)};
    if (application.is_protected || !application.can_uninstall) {
        return ErrorAnswer{"application_protected", std::string(kUnsafe)};
    }
    ApplicationExecutionRecord record;
    // A failed move is noted and the loop goes on, so one record can hold removed, skipped and
    // failed leftovers together.
    for (const auto& residual : selected) {
        // Gone since the plan was rebuilt: someone else removed it.
        if (!exists_following_links(residual.path)) {
            ++record.skipped;
        } else if (auto error = move_residual(application, residual)) {
            ++record.failed;
            record.messages.push_back(residual.location + ": " + *error);
        } else {
            ++record.removed;
            record.removed_bytes = ravirov::saturating_add(record.removed_bytes, residual.size_bytes);
        }
    }
    return record;
}

// Rebuilds the inventory from disk instead of trusting the move results, at the cost of a last-use
// lookup for each bundle found.
bool still_installed(std::string_view application_id, ToolRuns& tools) {
    const auto inventory = installed_applications(kInventoryLimit, tools);
    return std::any_of(inventory.begin(), inventory.end(),
                       [&](const InstalledApplicationRecord& record) { return record.id == application_id; });
}

}  // namespace

Checked<ApplicationUninstallOutcome> execute_application_uninstall(const UninstallOrder& order,
                                                                   ToolRuns& tools) {
    if (!is_application_id_form(order.digest)) {
        return ErrorAnswer{"invalid_digest", "The uninstall plan digest is malformed"};
    }
    const auto plan = application_uninstall_plan(order.application_id, order.limit, tools);
    if (!plan) return plan.error();
    // The digest ties the order to the plan it was made from; a difference stops here, before the
    // ids are looked up in a plan the caller has not seen.
    if (plan->digest != order.digest) {
        return ErrorAnswer{"application_plan_changed",
                           "The application or its residual files changed; scan again"};
    }
    const auto selected = selected_residuals(plan->residuals, order.residual_ids);
    if (!selected) return selected.error();
    // Tells an ill-formed forced order from an unsupported one: an order that passes these
    // conditions is still refused by move_selected with its own error code.
    if (order.force_broken && (order.official || plan->application.can_uninstall || selected->empty())) {
        return ErrorAnswer{
            "invalid_forced_uninstall",
            "Forced cleanup is limited to a broken uninstaller and an explicit non-empty selection"};
    }
    if (order.cleanup_msi) {
        return ErrorAnswer{"windows_only", "Windows Installer registration exists only on Windows"};
    }
    auto record = move_selected(plan->application, *selected, order.force_broken);
    if (!record) return record.error();
    // This adds to `skipped` on top of the selected leftovers: two leftovers moved while the
    // bundle stays listed give removed 2, skipped 1 and the message.
    if (still_installed(plan->application.id, tools)) {
        ++record->skipped;
        record->messages.emplace_back(kStillInstalled);
    }
    return ApplicationUninstallOutcome{plan->application.id, plan->digest, std::move(*record)};
}

}  // namespace bridge
