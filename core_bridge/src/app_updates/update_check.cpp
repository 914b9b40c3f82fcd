/*
 * Turns the inspection of one application into its row in the update list. The engine resolves a
 * plan, the row is filled from both, and a plan that is not manual is prepared against the macOS
 * version to find a release. The status starts as unsupported and is overwritten by the branch
 * that learns more.
 */
#include "app_updates/update_check.h"

#include "app_updates/prepare.h"
#include "platform/system_path.h"

namespace bridge::app_updates {
namespace {

AppUpdateCenterItem item_from(const AppUpdateInspection& inspection, const ResolvedUpdatePlan& plan) {
    AppUpdateCenterItem item;
    item.id = inspection.id;
    item.name = inspection.name;
    item.bundle_id = inspection.bundle_id;
    item.installed_version = inspection.installed_version;
    item.publisher = inspection.publisher;
    item.team_id = inspection.team_id;
    item.code_signature_valid = inspection.code_signature_valid;
    item.notarized = inspection.notarized;
    item.architecture = inspection.architecture;
    item.backend = plan.backend;
    item.source = plan.source;
    item.package_type = plan.package_type;
    item.status = UpdateCenterStatus::unsupported;
    // The added slash keeps a sibling folder such as "/Applications2" from matching.
    item.requires_admin = inspection.installed_path.starts_with(system_path("/Applications").string() + "/");
    return item;
}

}  // namespace

AppUpdateCenterItem macos_update_check_item(const AppUpdateInspection& inspection,
                                            const AppUpdateEngine& engine, std::string_view macos_version) {
    const auto plan = engine.resolve(inspection);
    auto item = item_from(inspection, plan);
    if (plan.manual) {
        // A manual plan without an App Store receipt keeps the unsupported status set in
        // item_from.
        if (inspection.app_store_receipt) item.status = UpdateCenterStatus::app_store;
        return item;
    }
    const auto prepared = prepare_update(plan, inspection, macos_version);
    if (const auto* error = std::get_if<PrepareUpdateError>(&prepared)) {
        // Finding no compatible release counts as being up to date; other codes are kept in
        // update_error.
        if (error->code == "sparkle_appcast_no_compatible_update") {
            item.status = UpdateCenterStatus::current;
        } else {
            item.status = UpdateCenterStatus::check_failed;
            item.update_error = error->code;
        }
        return item;
    }
    const auto& release = std::get<PreparedUpdate>(prepared);
    item.status = UpdateCenterStatus::update_available;
    item.latest_version = release.latest_version;
    // A size of 0 stands for a release that declares no length.
    item.download_size_bytes = release.declared_length.value_or(0);
    item.package_type = release.package_type;
    item.requires_app_close = release.requires_app_close;
    // Either the release or the installed location is enough to require an administrator.
    item.requires_admin = release.requires_admin || item.requires_admin;
    return item;
}

}  // namespace bridge::app_updates
