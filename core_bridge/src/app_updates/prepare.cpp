/*
 * Combines a resolved plan with the inspection of the installed application into a PreparedUpdate,
 * or an error code saying why there is none. prepare_update refuses manual plans and plans for
 * another application, then hands over by backend; those two checks are made only there, not in
 * prepare_sparkle or prepare_direct. Both of these check the plan's consistency and the macOS
 * minimum first, then start from from_plan and add the release details, which come from the feed
 * for Sparkle and from the plan itself for a direct download.
 */
#include "app_updates/prepare.h"

#include "app_updates/catalog.h"
#include "app_updates/https_url.h"
#include "app_updates/sparkle.h"
#include "app_updates/version.h"

namespace bridge::app_updates {
namespace {

PrepareUpdateError failure(std::string_view code) { return PrepareUpdateError{std::string(code)}; }

PrepareUpdateError inconsistent() { return failure("update_prepare_catalog_inconsistent"); }

// All four values must be present; a single empty one makes the plan inconsistent before any feed
// is fetched.
bool has_identity(const ResolvedUpdatePlan& plan) {
    return !plan.allowed_domains.empty() && !plan.expected_team_id.empty() &&
           !plan.expected_app_name.empty() && !plan.app_bundle_name.empty();
}

// An empty minimum means no restriction, and the running version is then not looked at, so an
// unreadable one still passes. With a minimum of "14.0", a current version of "14" is refused.
bool macos_supported(const ResolvedUpdatePlan& plan, std::string_view macos_version) {
    return plan.minimum_macos.empty() || macos_version_at_least(macos_version, plan.minimum_macos);
}

// Fills what both backends share. The caller still has to set latest_version, download_url,
// package_type and requires_admin; requires_app_close keeps its default of true. The installed
// version comes from the inspection, not the plan.
PreparedUpdate from_plan(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection) {
    PreparedUpdate prepared;
    prepared.app_id = plan.app_id;
    prepared.bundle_id = plan.bundle_id;
    prepared.installed_version = inspection.installed_version;
    prepared.allowed_domains = plan.allowed_domains;
    prepared.expected_sha256 = plan.expected_sha256;
    prepared.expected_team_id = plan.expected_team_id;
    prepared.expected_app_name = plan.expected_app_name;
    prepared.app_bundle_name = plan.app_bundle_name;
    prepared.architecture = plan.architecture;
    return prepared;
}

bool installable_package(PackageType type) {
    return type == PackageType::dmg || type == PackageType::zip || type == PackageType::pkg;
}

}  // namespace

PrepareResult prepare_update(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                             std::string_view macos_version) {
    // Tested before the ids, so a manual plan reports this code even when it names another
    // application.
    if (plan.manual) return failure("update_prepare_manual_backend");
    if (plan.app_id != inspection.id || plan.bundle_id != inspection.bundle_id) return inconsistent();
    switch (plan.backend) {
        case UpdateBackend::sparkle:
            return prepare_sparkle(plan, inspection, macos_version);
        case UpdateBackend::direct_download:
            return prepare_direct(plan, inspection, macos_version);
        case UpdateBackend::mac_app_store:
            return failure("update_prepare_manual_backend");
        case UpdateBackend::vendor_feed:
        case UpdateBackend::homebrew:
        case UpdateBackend::manual:
            break;
    }
    // Reached by the three backends that leave the switch through break.
    return failure("update_prepare_backend_not_implemented");
}

PrepareResult prepare_sparkle(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                              std::string_view macos_version) {
    // The engine matched a catalog feed to the installed one as URLs, not as
    // bytes; the same comparison here keeps every such entry usable.
    if (!same_https_url(plan.feed_url, inspection.sparkle_feed_url) || !has_identity(plan))
        return inconsistent();
    if (!macos_supported(plan, macos_version)) return failure("update_prepare_macos_not_supported");
    auto fetched = fetch_sparkle_update(plan.feed_url, inspection.installed_version, macos_version,
                                        plan.allowed_domains);
    // The result holds one of three alternatives. Both error types must be ruled out before
    // std::get below, which throws if the candidate is not the one held.
    if (const auto* error = std::get_if<DownloadError>(&fetched)) return failure(download_error_code(*error));
    if (const auto* error = std::get_if<SparkleAppcastError>(&fetched))
        return failure(sparkle_error_code(*error));
    auto& item = std::get<SparkleUpdateCandidate>(fetched);
    // A plan type of none accepts whatever the feed offers; otherwise the two must agree, so a dmg
    // plan with a zip in the feed is inconsistent.
    if (plan.package_type != PackageType::none && item.package_type != plan.package_type)
        return inconsistent();
    if (item.ed_signature.empty()) return failure(sparkle_error_code(SparkleAppcastError::missing_signature));
    auto prepared = from_plan(plan, inspection);
    prepared.declared_length = item.declared_length;
    prepared.latest_version = std::move(item.version);
    prepared.download_url = std::move(item.url);
    // The key is taken from the installed application and the signature from the feed, so the feed
    // cannot bring its own key.
    prepared.sparkle_public_ed_key = inspection.sparkle_public_ed_key;
    prepared.ed_signature = std::move(item.ed_signature);
    prepared.package_type = item.package_type;
    // Only a pkg asks for an administrator here; dmg and zip leave the flag false.
    prepared.requires_admin = item.package_type == PackageType::pkg;
    return prepared;
}

PrepareResult prepare_direct(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                             std::string_view macos_version) {
    // A digest is mandatory on this path, since no signature or key is set on the result. The
    // address is checked against the plan's own domains.
    if (!has_identity(plan) || plan.expected_sha256.empty() || plan.download_url.empty() ||
        !installable_package(plan.package_type) ||
        std::holds_alternative<CatalogError>(
            validate_allowed_https_url(plan.download_url, plan.allowed_domains)))
        return inconsistent();
    if (!macos_supported(plan, macos_version)) return failure("update_prepare_macos_not_supported");
    // The Sparkle path passes the installed version to the feed reader instead; here the plan's
    // version has to be compared directly.
    if (!version::is_strictly_newer(plan.latest_version, inspection.installed_version))
        return failure("update_prepare_version_not_newer");
    auto prepared = from_plan(plan, inspection);
    prepared.latest_version = plan.latest_version;
    prepared.download_url = plan.download_url;
    prepared.package_type = plan.package_type;
    prepared.requires_admin = plan.package_type == PackageType::pkg;
    return prepared;
}

}  // namespace bridge::app_updates
