/*
 * Turns the inspection of one installed application into an update plan, trying the routes in a
 * fixed order: an App Store receipt, then a catalog entry for the bundle id, then the
 * application's own Sparkle feed, and otherwise a manual plan with a reason. Every builder starts
 * from the same bare plan and fills in what its route vouches for, so untouched fields keep the
 * defaults of the struct. Once a catalog entry matches, the application's own feed is no longer
 * considered, even if the entry ends in a manual plan. Resolving changes nothing in the engine.
 */
#include "app_updates/engine.h"

#include <filesystem>

#include "app_updates/https_url.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {
namespace {

constexpr std::string_view kCatalogRule = "verified_catalog_rule";
constexpr std::string_view kNoRule = "no_verified_catalog_rule";

// Leaves manual false and backend at UpdateBackend::manual, so each builder has to set at least
// one of them to say what the plan means.
ResolvedUpdatePlan plan_for(const AppUpdateInspection& inspection) {
    ResolvedUpdatePlan plan;
    plan.app_id = inspection.id;
    plan.bundle_id = inspection.bundle_id;
    return plan;
}

ResolvedUpdatePlan app_store_plan(const AppUpdateInspection& inspection) {
    auto plan = plan_for(inspection);
    plan.manual = true;
    plan.package_type = PackageType::app_store;
    // The plan is manual but still names its backend, which sets it apart from manual_with_reason,
    // where the backend stays at the default.
    plan.backend = UpdateBackend::mac_app_store;
    plan.source = InstallSource::mac_app_store;
    plan.reason = "app_store_handoff_required";
    return plan;
}

InstallSource direct_release_source(PackageType type) {
    switch (type) {
        case PackageType::dmg:
            return InstallSource::vendor_dmg;
        case PackageType::zip:
            return InstallSource::vendor_zip;
        case PackageType::pkg:
            return InstallSource::vendor_pkg;
        // Named instead of covered by a default label, so a compiler can warn when a new package
        // type has no case here. Both end in direct_app.
        case PackageType::app_store:
        case PackageType::none:
            break;
    }
    return InstallSource::direct_app;
}

// Works on the text of the path alone: "/Applications/Example.app" gives "Example.app", while a
// trailing slash gives an empty name, which the ".app" test then refuses.
std::string bundle_file_name(std::string_view installed_path) {
    return std::filesystem::path(installed_path).filename().string();
}

// A signed, notarized Sparkle application with a key and an acceptable feed,
// whose bundle name ends ".app", may follow its own feed.
bool installed_sparkle_acceptable(const AppUpdateInspection& inspection) {
    const auto bundle_name = bundle_file_name(inspection.installed_path);
    // installed_sparkle_plan dereferences the parsed feed URL without testing it, so the
    // is_https_url condition must stay in this chain and run before that builder.
    return inspection.source_hint == InstallSource::sparkle && inspection.code_signature_valid &&
           inspection.notarized && !inspection.team_id.empty() &&
           !ravirov::trim_white_space(inspection.sparkle_public_ed_key).empty() &&
           is_https_url(inspection.sparkle_feed_url) && ravirov::is_valid_utf8(bundle_name) &&
           bundle_name.ends_with(".app");
}

ResolvedUpdatePlan installed_sparkle_plan(const AppUpdateInspection& inspection) {
    auto plan = plan_for(inspection);
    plan.feed_url = inspection.sparkle_feed_url;
    // Only the feed's own host is allowed. The hash, version and download address stay empty,
    // because the inspection cannot supply them; an empty hash makes verify_app_evidence skip the
    // hash comparison.
    plan.allowed_domains = {parse_https_url(inspection.sparkle_feed_url)->host.text};
    plan.expected_team_id = inspection.team_id;
    plan.expected_app_name = inspection.name;
    plan.app_bundle_name = bundle_file_name(inspection.installed_path);
    plan.architecture = inspection.architecture;
    plan.backend = UpdateBackend::sparkle;
    plan.source = InstallSource::sparkle;
    plan.reason = "installed_signed_sparkle";
    return plan;
}

}  // namespace

AppUpdateEngine::AppUpdateEngine(std::optional<UpdateCatalogPayload> catalog)
    : catalog_(std::move(catalog)) {}

// The first entry with this bundle id wins, and an empty id matches nothing. The pointer leads
// into catalog_, so it must not outlive the engine.
const UpdateCatalogEntry* AppUpdateEngine::entry_for(std::string_view bundle_id) const {
    if (!catalog_ || bundle_id.empty()) return nullptr;
    for (const auto& entry : catalog_->entries) {
        if (entry.bundle_id == bundle_id) return &entry;
    }
    return nullptr;
}

ResolvedUpdatePlan AppUpdateEngine::resolve(const AppUpdateInspection& inspection) const {
    // Tested before the catalog, so a receipt decides the plan even when an entry exists for the
    // same bundle id.
    if (inspection.app_store_receipt) return app_store_plan(inspection);
    if (const auto* entry = entry_for(inspection.bundle_id)) {
        const auto& verification = entry->verification;
        // The empty test is needed on its own: an unsigned application and an entry without a team
        // would otherwise compare as equal. The bundle id is compared again because the entry was
        // found by its outer id, while verification carries a separate one.
        if (inspection.team_id.empty() || inspection.team_id != verification.team_id ||
            inspection.bundle_id != verification.bundle_id) {
            return manual_with_reason(inspection, "installed_identity_mismatch");
        }
        const auto& discovery = entry->discovery;
        // The installed feed must be the catalog's feed. A Sparkle entry with a different feed
        // URL, or an application not hinted as Sparkle, falls through to the manual plan with
        // kNoRule.
        if (inspection.source_hint == InstallSource::sparkle && discovery.type == "sparkle" &&
            same_https_url(inspection.sparkle_feed_url, discovery.url)) {
            return from_catalog(inspection, *entry, InstallSource::sparkle, UpdateBackend::sparkle);
        }
        // The source hint plays no part here; the package type of the entry names the source, for
        // example dmg becomes vendor_dmg.
        if (discovery.type == "direct") {
            return from_catalog(inspection, *entry, direct_release_source(entry->download.package_type),
                                UpdateBackend::direct_download);
        }
        if (discovery.type == "vendor_feed")
            return manual_with_reason(inspection, "vendor_feed_adapter_required");
        return manual_with_reason(inspection, std::string(kNoRule));
    }
    // Reached only when no entry matched.
    if (installed_sparkle_acceptable(inspection)) return installed_sparkle_plan(inspection);
    return manual_with_reason(inspection, std::string(kNoRule));
}

ResolvedUpdatePlan AppUpdateEngine::from_catalog(const AppUpdateInspection& inspection,
                                                 const UpdateCatalogEntry& entry, InstallSource source,
                                                 UpdateBackend backend) {
    auto plan = plan_for(inspection);
    plan.feed_url = entry.discovery.url;
    plan.download_url = entry.download.download_url;
    plan.allowed_domains = entry.download.allowed_domains;
    plan.expected_sha256 = entry.download.sha256;
    plan.latest_version = entry.download.latest_version;
    // The expected identity comes from the catalog entry and not from the inspection, so the later
    // evidence check compares the download with the catalog's promise.
    plan.expected_team_id = entry.verification.team_id;
    plan.expected_app_name = entry.verification.app_name;
    plan.app_bundle_name = entry.verification.app_bundle_name;
    plan.minimum_macos = entry.verification.minimum_macos;
    plan.architecture = entry.verification.architecture;
    plan.package_type = entry.download.package_type;
    plan.backend = backend;
    plan.source = source;
    plan.reason = kCatalogRule;
    return plan;
}

ResolvedUpdatePlan AppUpdateEngine::manual_with_reason(const AppUpdateInspection& inspection,
                                                       std::string reason) {
    auto plan = plan_for(inspection);
    plan.manual = true;
    // Keeps the inspected hint, so a refused Sparkle application is still reported with a Sparkle
    // source.
    plan.source = inspection.source_hint;
    plan.reason = std::move(reason);
    return plan;
}

}  // namespace bridge::app_updates
