/*
 * Turns whole bridge answers into uninstall plans, cleanup plans and the results of carrying them
 * out. Both plan readers first demand an `application` object, then fill the other fields by the
 * shared JSON rules and drop busy objects without a full id or a name. A plan that parses is not
 * yet one that may be carried out: for a cleanup plan the caller still has to ask isComplete.
 */
#include "domain/applications/application_plans.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/applications/application_json.h"

using namespace application_json;

namespace {

// Nothing is defaulted here: an absent, null or non-object `application` throws. The returned
// reference points into ANSWER and is valid only as long as ANSWER is.
const nlohmann::json& planApplication(const nlohmann::json& answer) {
    const auto found = answer.find("application");
    if (found == answer.end() || !found->is_object()) throw MalformedBridgeAnswer("application");
    return *found;
}

QList<ApplicationBusyObject> validBusyObjects(const nlohmann::json& answer) {
    QList<ApplicationBusyObject> busy;
    forEachObject(answer, "busy_objects", [&busy](const nlohmann::json& item) {
        ApplicationBusyObject object = ApplicationBusyObject::fromJson(item);
        if (object.isValid()) busy.append(std::move(object));
    });
    return busy;
}

}  // namespace

ApplicationUninstallPlan ApplicationUninstallPlan::fromAnswer(const nlohmann::json& answer) {
    ApplicationUninstallPlan plan;
    plan.application = InstalledApplication::fromJson(planApplication(answer));
    // Residuals are kept without a validity check, unlike busy objects, so an entry with an empty
    // id still counts.
    forEachObject(answer, "residuals", [&plan](const nlohmann::json& item) {
        plan.residuals.append(ApplicationResidual::fromJson(item));
    });
    plan.digestSha256 = text(answer, "digest_sha256");
    plan.source = text(answer, "source", QStringLiteral("core"));
    plan.totalBytes = number(answer, "total_bytes");
    plan.warnings = texts(answer, "warnings");
    plan.busyObjects = validBusyObjects(answer);
    const auto analysis = answer.find("impact_analysis");
    if (analysis != answer.end() && analysis->is_object()) {
        plan.impactAnalysis = ApplicationImpactAnalysis::fromJson(*analysis);
    }
    plan.requiresElevation = optionalFlag(answer, "requires_elevation");
    return plan;
}

ApplicationCleanupItem ApplicationCleanupItem::fromJson(const nlohmann::json& item) {
    ApplicationCleanupItem cleanupItem;
    cleanupItem.id = text(item, "id");
    cleanupItem.path = text(item, "path");
    cleanupItem.sizeBytes = number(item, "size_bytes");
    cleanupItem.recoverable = optionalFlag(item, "recoverable");
    return cleanupItem;
}

bool ApplicationCleanupItem::isValid() const { return isFullId(id) && !path.isEmpty(); }

ApplicationCleanupPlan ApplicationCleanupPlan::fromAnswer(const nlohmann::json& answer) {
    ApplicationCleanupPlan plan;
    plan.application = InstalledApplication::fromJson(planApplication(answer));
    plan.profileId = text(answer, "profile_id");
    plan.profileTitle = text(answer, "profile_title");
    // An absent key means the application has to be closed; the sign-out flag below defaults the
    // other way.
    plan.requiresApplicationClose = flag(answer, "requires_application_close", true);
    plan.maySignOut = flag(answer, "may_sign_out");
    plan.digestSha256 = text(answer, "digest_sha256");
    plan.source = text(answer, "source", QStringLiteral("core"));
    forEachObject(answer, "items", [&plan](const nlohmann::json& item) {
        ApplicationCleanupItem cleanupItem = ApplicationCleanupItem::fromJson(item);
        if (cleanupItem.isValid()) plan.items.append(std::move(cleanupItem));
    });
    plan.busyObjects = validBusyObjects(answer);
    plan.risk = optionalText(answer, "risk");
    // None means the bridge gave no total, which differs from a total of 0. The uninstall plan
    // reads the same absent key as 0.
    plan.totalBytes = optionalNumberAsInteger(answer, "total_bytes");
    return plan;
}

bool ApplicationCleanupPlan::isComplete() const {
    return !profileId.isEmpty() && !profileTitle.isEmpty() && isFullId(digestSha256);
}

// The values are matched to the fields by position. `closed` and `skipped` have the same type, so
// swapping them would still compile.
ApplicationBusyResult ApplicationBusyResult::fromAnswer(const nlohmann::json& answer) {
    return {text(answer, "status"), optionalNumberAsInteger(answer, "closed"),
            optionalNumberAsInteger(answer, "skipped"), texts(answer, "messages")};
}

ApplicationCleanupResult ApplicationCleanupResult::fromAnswer(const nlohmann::json& answer) {
    ApplicationCleanupResult result;
    result.status = text(answer, "status");
    result.moved = number(answer, "moved");
    result.failed = number(answer, "failed");
    result.movedSize = text(answer, "moved_size", QStringLiteral("0 Б"));
    result.skipped = optionalNumberAsInteger(answer, "skipped");
    result.movedBytes = optionalNumberAsInteger(answer, "moved_bytes");
    return result;
}
