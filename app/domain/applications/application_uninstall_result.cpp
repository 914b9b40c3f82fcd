/*
 * Copies the bridge's uninstall answer key by key into a typed record. It does no cross-checking:
 * the counts, the status and the size text are taken as sent, even if they disagree.
 */
#include "domain/applications/application_uninstall_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/applications/application_json.h"

ApplicationUninstallResult ApplicationUninstallResult::fromJson(const nlohmann::json& answer) {
    using namespace application_json;
    ApplicationUninstallResult result;
    result.status = text(answer, "status");
    result.removed = number(answer, "removed");
    result.failed = number(answer, "failed");
    // The fallback repeats the member's default, so keep the two equal.
    result.removedSize = text(answer, "removed_size", QStringLiteral("0 Б"));
    result.messages = texts(answer, "messages");
    result.officialUninstallerStarted = flag(answer, "official_uninstaller_started");
    // Stays optional so that an answer without an exit code is not mistaken for exit code 0, which
    // would read as success.
    result.officialExitCode = optionalNumberAsInteger(answer, "official_exit_code");
    result.skipped = number(answer, "skipped");
    result.removedBytes = number(answer, "removed_bytes");
    result.msiRegistrationCleaned = flag(answer, "msi_registration_cleaned");
    result.uninstallRegistrationCleaned = flag(answer, "uninstall_registration_cleaned");
    result.serviceRegistrationCleaned = flag(answer, "service_registration_cleaned");
    return result;
}
