/*
 * Reads the answers of the update commands into records for the updater. Each scan walks the
 * "items" of its answer, builds a record from each object and keeps it only if the record's own
 * validity check passes, so what reaches the list can be named to the bridge and shown by name.
 * The two result readers take a single answer and do no such check. Optional members keep "not
 * reported" apart from an empty text, a false or a zero.
 */
#include "domain/applications/application_update_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/applications/application_json.h"

using namespace application_json;

UpdateCenterApplication UpdateCenterApplication::fromJson(const nlohmann::json& item) {
    UpdateCenterApplication application;
    application.id = text(item, "id");
    application.name = text(item, "name");
    application.bundleId = text(item, "bundle_id");
    application.installedVersion = text(item, "installed_version");
    application.latestVersion = text(item, "latest_version");
    // The three fallbacks repeat the member defaults in the header. With "unsupported" as the
    // fallback, an item that states no status can never pass canUpdate().
    application.status = text(item, "status", QStringLiteral("unsupported"));
    application.backend = text(item, "backend", QStringLiteral("manual"));
    application.source = text(item, "source", QStringLiteral("unsupported"));
    application.downloadSizeBytes = number(item, "download_size_bytes");
    application.requiresAppClose = flag(item, "requires_app_close");
    application.requiresAdmin = flag(item, "requires_admin");
    application.publisher = text(item, "publisher");
    application.updateError = text(item, "update_error");
    application.packageType = optionalText(item, "package_type");
    application.teamId = optionalText(item, "team_id");
    // Three states matter here: valid, invalid and not reported. A plain bool would turn the last
    // into a failed signature.
    application.codeSignatureValid = optionalFlag(item, "code_signature_valid");
    application.notarized = optionalFlag(item, "notarized");
    application.architecture = optionalText(item, "architecture");
    return application;
}

// The id is what later commands refer to and the name is what the user sees, so an item lacking
// either is of no use. Versions and status may be empty or unknown without dropping the item.
bool UpdateCenterApplication::isValid() const { return isFullId(id) && !name.isEmpty(); }

// Tests the id again because a record can be filled without going through a scan, which is where
// isValid() is applied. The versions are not compared; the bridge's status decides.
bool UpdateCenterApplication::canUpdate() const {
    return status == QLatin1String("update_available") && isFullId(id);
}

UpdateCenterScan UpdateCenterScan::fromAnswer(const nlohmann::json& answer) {
    UpdateCenterScan scan;
    scan.source = text(answer, "source", QStringLiteral("core"));
    forEachObject(answer, "items", [&scan](const nlohmann::json& item) {
        UpdateCenterApplication application = UpdateCenterApplication::fromJson(item);
        // An invalid item is dropped without a trace, so the list can be shorter than the
        // answer's. The check has to come before the move, which leaves the local record emptied.
        if (application.isValid()) scan.items.append(std::move(application));
    });
    return scan;
}

AppUpdateSourceInspection AppUpdateSourceInspection::fromJson(const nlohmann::json& item) {
    AppUpdateSourceInspection inspection;
    inspection.id = text(item, "id");
    inspection.name = text(item, "name");
    inspection.bundleId = text(item, "bundle_id");
    inspection.installedPath = text(item, "installed_path");
    inspection.installedVersion = optionalText(item, "installed_version");
    inspection.publisher = optionalText(item, "publisher");
    inspection.teamId = optionalText(item, "team_id");
    inspection.codeSignatureValid = optionalFlag(item, "code_signature_valid");
    inspection.notarized = optionalFlag(item, "notarized");
    inspection.architecture = optionalText(item, "architecture");
    inspection.appStoreReceipt = optionalFlag(item, "app_store_receipt");
    inspection.homebrewCaskReceipt = optionalFlag(item, "homebrew_cask_receipt");
    inspection.sparkleFeedUrl = optionalText(item, "sparkle_feed_url");
    inspection.sparklePublicEdKey = optionalText(item, "sparkle_public_ed_key");
    inspection.sourceHint = optionalText(item, "source_hint");
    inspection.backendHint = optionalText(item, "backend_hint");
    return inspection;
}

// Stricter than the update center's check: the bundle id and the installed path are required too.
// The source hints and signature fields may all be absent.
bool AppUpdateSourceInspection::isValid() const {
    return isFullId(id) && !name.isEmpty() && !bundleId.isEmpty() && !installedPath.isEmpty();
}

AppUpdateSourceInspectionScan AppUpdateSourceInspectionScan::fromAnswer(const nlohmann::json& answer) {
    AppUpdateSourceInspectionScan scan;
    forEachObject(answer, "items", [&scan](const nlohmann::json& item) {
        AppUpdateSourceInspection inspection = AppUpdateSourceInspection::fromJson(item);
        if (inspection.isValid()) scan.items.append(std::move(inspection));
    });
    // Unlike the update center's scan, no default source is filled in here, so a caller can see
    // that none was given.
    scan.source = optionalText(answer, "source");
    return scan;
}

ApplicationUpdate ApplicationUpdate::fromJson(const nlohmann::json& item) {
    ApplicationUpdate update;
    update.id = text(item, "id");
    update.name = text(item, "name");
    update.installedVersion = text(item, "installed_version");
    update.availableVersion = text(item, "available_version");
    update.manager = text(item, "manager");
    update.packageId = text(item, "package_id");
    update.packageKind = text(item, "package_kind");
    update.source = text(item, "source");
    // Taken from the answer as it stands. It has no part in isValid(), so an update that cannot be
    // installed still appears in the list.
    update.canUpdate = flag(item, "can_update");
    return update;
}

// The package id is required besides the full id and the name; an item without it is left out of
// the scan.
bool ApplicationUpdate::isValid() const { return isFullId(id) && !packageId.isEmpty() && !name.isEmpty(); }

ApplicationUpdateScan ApplicationUpdateScan::fromAnswer(const nlohmann::json& answer) {
    ApplicationUpdateScan scan;
    scan.manager = text(answer, "manager");
    forEachObject(answer, "items", [&scan](const nlohmann::json& item) {
        ApplicationUpdate update = ApplicationUpdate::fromJson(item);
        if (update.isValid()) scan.items.append(std::move(update));
    });
    // Left empty when not reported, which differs from a manager reported as unavailable. An empty
    // item list alone does not tell these cases apart from "nothing to update".
    scan.managerAvailable = optionalFlag(answer, "manager_available");
    scan.platformCapability = optionalText(answer, "platform_capability");
    scan.managerMessage = optionalText(answer, "manager_message");
    scan.source = optionalText(answer, "source");
    return scan;
}

VerifiedAppUpdateResult VerifiedAppUpdateResult::fromAnswer(const nlohmann::json& answer,
                                                            const QString& installedVersion) {
    VerifiedAppUpdateResult result;
    result.installedVersion = text(answer, "installed_version", installedVersion);
    result.latestVersion = text(answer, "latest_version");
    result.rollbackAvailable = flag(answer, "rollback_available");
    result.applicationId = optionalText(answer, "application_id");
    result.packageSha256 = optionalText(answer, "package_sha256");
    return result;
}

ApplicationUpdateResult ApplicationUpdateResult::fromAnswer(const nlohmann::json& answer) {
    ApplicationUpdateResult result;
    result.status = text(answer, "status");
    result.restartRecommended = flag(answer, "restart_recommended");
    result.manager = optionalText(answer, "manager");
    result.packageId = optionalText(answer, "package_id");
    // No exit code and exit code 0 remain different results. The status is read separately and is
    // not derived from this number.
    result.exitCode = optionalNumberAsInteger(answer, "exit_code");
    result.output = optionalText(answer, "output");
    return result;
}
