/*
 * Reads single JSON objects of a bridge answer into application records, and the list answer into
 * a scan. Each fromJson fills a record without judging whether it is usable; the separate
 * isListable and isValid checks do that, and the code that collects records into lists calls them
 * right after reading. Unusable entries therefore vanish from the list, while a key of the wrong
 * type throws and ends the reading of the whole answer. Optional fields keep "not told" apart from
 * a plain false, zero or empty text.
 */
#include "domain/applications/application_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/applications/application_json.h"

using namespace application_json;

// No key is required: an empty object gives empty texts, size 0 and both flags false. Such a
// record is refused later, by isListable.
InstalledApplication InstalledApplication::fromJson(const nlohmann::json& item) {
    InstalledApplication application;
    application.id = text(item, "id");
    application.name = text(item, "name");
    application.version = text(item, "version");
    application.publisher = text(item, "publisher");
    application.installLocation = text(item, "install_location");
    application.iconPath = text(item, "icon_path");
    application.estimatedSizeBytes = number(item, "estimated_size_bytes");
    application.lastUsedAtMs = optionalNumberAsInteger(item, "last_used_at_ms");
    // The default has to be passed again although the field has an initializer: text() returns an
    // empty string for an absent key, and the assignment would overwrite "desktop" with it. The
    // other non-empty defaults here are repeated for the same reason.
    application.installerType = text(item, "installer_type", QStringLiteral("desktop"));
    application.productCode = text(item, "product_code");
    application.canUninstall = flag(item, "can_uninstall");
    application.isProtected = flag(item, "protected");
    return application;
}

bool InstalledApplication::isListable() const { return isFullId(id) && !name.isEmpty(); }

// The source is what tells this result from a listing that succeeded and found nothing, which has
// an empty list too but normally carries "core".
InstalledApplicationScan InstalledApplicationScan::unavailable() {
    return {{}, QStringLiteral("unavailable")};
}

InstalledApplicationScan InstalledApplicationScan::fromAnswer(const nlohmann::json& answer) {
    InstalledApplicationScan scan;
    scan.source = text(answer, "source", QStringLiteral("core"));
    forEachObject(answer, "items", [&scan](const nlohmann::json& item) {
        InstalledApplication application = InstalledApplication::fromJson(item);
        // The check has to come before the move, which may leave the id and name empty. With 10
        // objects of which 2 have no name, the scan holds 8.
        if (application.isListable()) scan.items.append(std::move(application));
    });
    return scan;
}

ApplicationResidual ApplicationResidual::fromJson(const nlohmann::json& item) {
    ApplicationResidual residual;
    residual.id = text(item, "id");
    residual.category = text(item, "category");
    residual.location = text(item, "location");
    residual.kind = text(item, "kind");
    residual.sizeBytes = number(item, "size_bytes");
    residual.risk = text(item, "risk", QStringLiteral("medium"));
    residual.selectedByDefault = flag(item, "selected_by_default");
    residual.requiresElevation = flag(item, "requires_elevation");
    residual.reason = text(item, "reason");
    // None when the bridge did not say whether the residual can be recovered; reading it as false
    // would claim an answer that was not given.
    residual.recoverable = optionalFlag(item, "recoverable");
    return residual;
}

// Only reads the entry. Callers need isValid before they offer it for closing, since closing
// selects by id.
ApplicationBusyObject ApplicationBusyObject::fromJson(const nlohmann::json& item) {
    ApplicationBusyObject busy;
    busy.id = text(item, "id");
    busy.name = text(item, "name");
    busy.kind = text(item, "kind", QStringLiteral("process"));
    busy.pid = optionalNumberAsInteger(item, "pid");
    busy.closeSupported = flag(item, "close_supported");
    busy.reason = text(item, "reason");
    busy.path = optionalText(item, "path");
    busy.state = optionalText(item, "state");
    return busy;
}

bool ApplicationBusyObject::isValid() const { return isFullId(id) && !name.isEmpty(); }

ApplicationDependencyEvidence ApplicationDependencyEvidence::fromJson(const nlohmann::json& item) {
    ApplicationDependencyEvidence evidence;
    evidence.id = text(item, "id");
    // Missing facts become "unknown", "unavailable" and "medium" rather than empty text, so
    // evidence without them still has a readable category, confidence and risk.
    evidence.category = text(item, "category", QStringLiteral("unknown"));
    evidence.name = text(item, "name");
    evidence.confidence = text(item, "confidence", QStringLiteral("unavailable"));
    evidence.risk = text(item, "risk", QStringLiteral("medium"));
    evidence.blocking = flag(item, "blocking");
    evidence.source = text(item, "source");
    evidence.reason = text(item, "reason");
    evidence.related = texts(item, "related");
    evidence.location = optionalText(item, "location");
    evidence.relationship = optionalText(item, "relationship");
    evidence.residualId = optionalText(item, "residual_id");
    return evidence;
}

bool ApplicationDependencyEvidence::isValid() const { return isFullId(id) && !name.isEmpty(); }

ApplicationImpactAnalysis ApplicationImpactAnalysis::fromJson(const nlohmann::json& analysis) {
    ApplicationImpactAnalysis impact;
    impact.status = text(analysis, "status", QStringLiteral("partial"));
    impact.risk = text(analysis, "risk", QStringLiteral("medium"));
    impact.summary = text(analysis, "summary");
    impact.blockForceCleanup = flag(analysis, "block_force_cleanup");
    const QStringList blocked = texts(analysis, "blocked_residual_ids");
    // The set drops repeated ids and their order, leaving a membership test. The ids are not
    // checked for length or matched against the plan's residuals.
    impact.blockedResidualIds = QSet<QString>(blocked.begin(), blocked.end());
    forEachObject(analysis, "items", [&impact](const nlohmann::json& item) {
        ApplicationDependencyEvidence evidence = ApplicationDependencyEvidence::fromJson(item);
        if (evidence.isValid()) impact.items.append(std::move(evidence));
    });
    return impact;
}

// Status "partial", risk "medium" and an unset force-cleanup block come from the field
// initializers. An analysis object without a status reads as "partial" too, so the summary is what
// marks this case.
ApplicationImpactAnalysis ApplicationImpactAnalysis::unavailable() {
    ApplicationImpactAnalysis impact;
    impact.summary = QStringLiteral("Расширенный анализ зависимостей недоступен.");
    return impact;
}

ApplicationSignature ApplicationSignature::fromJson(const nlohmann::json& signature) {
    ApplicationSignature verdict;
    verdict.status = text(signature, "status", QStringLiteral("unavailable"));
    verdict.publisher = text(signature, "publisher");
    verdict.subject = text(signature, "subject");
    verdict.teamId = text(signature, "team_id");
    // Notarization and quarantine are three-valued: true, false, or none when the answer has no
    // verdict on them.
    verdict.notarized = optionalFlag(signature, "notarized");
    verdict.quarantine = optionalFlag(signature, "quarantine");
    verdict.architecture = text(signature, "architecture");
    verdict.sha256 = text(signature, "sha256");
    verdict.path = text(signature, "path");
    verdict.source = text(signature, "source");
    verdict.explanation = text(signature, "explanation");
    return verdict;
}
