/*
 * Replaces one application in the user's own Applications folder with a downloaded, verified
 * update. execute_verified_app_update first recovers an interrupted earlier run, then inspects the
 * application again, checks its location, prepares and downloads the update, and gets the
 * application closed; only then does run_update_transaction touch the installed bundle. Each stage
 * gives either a value for the next one or an ErrorAnswer that ends the command. The download, the
 * candidate proof and the pause come in through VerifiedUpdateSteps, while the other stages are
 * called directly.
 */
#include "commands/verified_app_update.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <thread>

#include "app_updates/development_catalog.h"
#include "app_updates/engine.h"
#include "app_updates/install/verified_candidate_proof.h"
#include "app_updates/transactions/interrupted_transactions.h"
#include "app_updates/update_inspection.h"
#include "applications/busy_closing.h"
#include "applications/busy_processes.h"
#include "applications/installed_applications.h"
#include "kalvor_posix/home_folder.h"
#include "ravirov_core/canonical_path.h"

namespace bridge {
namespace fs = std::filesystem;
namespace updates = app_updates;

namespace {

// The limit for the fresh listing. It does not depend on the limit of the request, so a small
// limit given by the caller cannot hide the application that is to be updated.
constexpr std::size_t kInventoryLimit = 500;
// The application's data folder below the home folder, where the transaction store lives.
constexpr std::string_view kTransactionStoreFolder = "Library/Application Support/Kalvor Ravirov";

ErrorAnswer update_failure(std::string_view code, std::string_view message) {
    return ErrorAnswer{std::string(code), std::string(message)};
}

// Consent is the exact argument "--confirm-close" at any position; "--confirm-close=yes" does not
// count.
bool confirms_close(const Arguments& args) {
    return std::find(args.begin(), args.end(), "--confirm-close") != args.end();
}

// Lists and inspects the installed applications again instead of relying on what the caller saw
// earlier. An identifier that no longer matches means the application was changed or removed since
// then, and the user is told to scan again.
Checked<updates::AppUpdateInspection> fresh_inspection(const std::string& id, ToolRuns& tools) {
    auto inspections = macos::app_update_inspections(installed_applications(kInventoryLimit, tools));
    const auto found =
        std::find_if(inspections.begin(), inspections.end(),
                     [&](const updates::AppUpdateInspection& inspection) { return inspection.id == id; });
    if (found == inspections.end())
        return update_failure("application_changed", "The application changed; scan again");
    // The match is moved out of the local vector, which is discarded on return.
    return std::move(*found);
}

// Only a bundle directly in the user's own Applications is replaced here; one
// anywhere else needs the privileged installer.
std::optional<ErrorAnswer> location_refusal(const updates::AppUpdateInspection& inspection) {
    const auto home = posix::home_folder();
    // Both folders are made canonical before they are compared, so a symbolic link in either path
    // does not make equal folders look different.
    const auto user_folder = home ? ravirov::canonical_path(*home / "Applications") : std::nullopt;
    if (!user_folder)
        return update_failure("update_user_applications_unavailable", "User Applications is unavailable");
    // Only the direct parent counts: ~/Applications/Foo.app has the parent ~/Applications and
    // passes, while ~/Applications/Tools/Foo.app has the parent ~/Applications/Tools and is
    // refused.
    const auto parent = fs::path(inspection.installed_path).parent_path();
    const auto location = parent.empty() ? std::nullopt : ravirov::canonical_path(parent);
    if (!location) return update_failure("application_changed", "The application location changed");
    if (*location != *user_folder)
        return update_failure(
            "update_requires_administrator",
            "This application is in /Applications and needs the verified privileged installer");
    return std::nullopt;
}

// Loads the catalog, lets the engine resolve a plan for this inspection and prepares it for the
// running macOS version. A catalog failure keeps its own message; a preparation failure keeps its
// code but gets one common message.
Checked<updates::PreparedUpdate> prepared_update(const updates::AppUpdateInspection& inspection) {
    auto catalog = updates::load_development_catalog();
    if (auto* code = std::get_if<std::string>(&catalog))
        return update_failure(*code, updates::kCatalogFailureMessage);
    const updates::AppUpdateEngine engine(std::get<updates::UpdateCatalogPayload>(std::move(catalog)));
    const auto plan = engine.resolve(inspection);
    auto prepared = updates::prepare_update(plan, inspection, macos::current_macos_version());
    if (auto* error = std::get_if<updates::PrepareUpdateError>(&prepared))
        return update_failure(error->code, "No verified update is available");
    return std::get<updates::PreparedUpdate>(std::move(prepared));
}

std::vector<std::string> busy_ids(const std::vector<ApplicationBusyRecord>& busy) {
    std::vector<std::string> ids;
    for (const auto& record : busy) ids.push_back(record.id);
    return ids;
}

// Closing is never attempted without the user's consent; with it every
// process is asked to end, and after the pause a second listing decides.
std::optional<ErrorAnswer> close_refusal(const InstalledApplicationRecord& application, bool confirmed,
                                         const updates::DownloadedPackage& download,
                                         const VerifiedUpdateSteps& steps) {
    const auto busy = application_busy_objects(application);
    // An application that is not running needs no consent, so the flag is not looked at in this
    // case.
    if (busy.empty()) return std::nullopt;
    if (!confirmed) {
        // The package was already downloaded when closing is refused, so both refusals in this
        // function discard it first. The caller has to run the command again with consent, which
        // downloads it anew.
        updates::discard_downloaded_package(download);
        return update_failure("update_app_close_required",
                              "Close the running application and confirm before installation");
    }
    close_application_busy_objects(application, busy_ids(busy));
    // The pause has to come between the request to close and the second listing; without it,
    // processes that are still shutting down would be counted as running.
    steps.wait(kCloseGracePeriod);
    // This listing looks at the application and not at the earlier ids, so a process started
    // during the pause also stops the update.
    if (application_busy_objects(application).empty()) return std::nullopt;
    updates::discard_downloaded_package(download);
    return update_failure("update_app_still_running", "The application did not close. It was not replaced.");
}

// Gives the transaction steps that return only an optional error a common form: no error lets the
// transaction go on, and an error keeps its code and gets the message of its step.
std::optional<ErrorAnswer> transaction_step_refusal(const std::optional<updates::CoordinatorError>& error,
                                                    std::string_view message) {
    if (!error) return std::nullopt;
    return update_failure(error->code(), message);
}

// Rollback is offered only when the backup was kept and both bundles are present on disk at this
// moment. If the backup folder is gone, the answer is false even though backup_removed is not set.
bool rollback_available(const updates::UserBundleInstallOutcome& outcome) {
    return !outcome.backup_removed && ravirov::is_existing_directory(outcome.installed_bundle) &&
           ravirov::is_existing_directory(outcome.backup_bundle);
}

nlohmann::ordered_json update_answer(const updates::AppUpdateInspection& inspection,
                                     const updates::VerifiedUpdatePackage& package,
                                     const updates::UserBundleInstallOutcome& outcome) {
    auto answer = envelope("completed");
    answer["application_id"] = inspection.id;
    // This is the version from the inspection made before the replacement, while latest_version
    // comes from the evidence of the package that was installed.
    answer["installed_version"] = inspection.installed_version;
    answer["latest_version"] = package.evidence.version;
    answer["package_sha256"] = package.package.sha256;
    answer["rollback_available"] = rollback_available(outcome);
    return answer;
}

// Steps 12 to 17: the transaction, from its first journal to the answer.
Answer run_update_transaction(const updates::AppUpdateInspection& inspection,
                              updates::VerifiedUpdatePackage package, const VerifiedUpdateSteps& steps) {
    const auto home = posix::home_folder();
    if (!home)
        return update_failure("update_transaction_storage_unavailable", "Transaction storage is unavailable");
    const auto base = *home / kTransactionStoreFolder;
    // begin takes the package by move, but the answer still needs its version and hash after the
    // installation, so a copy is made first.
    const auto answered_package = package;
    auto begun =
        updates::UpdateTransactionCoordinator::begin(base, std::move(package), steps.candidate_proof);
    if (auto* error = std::get_if<updates::CoordinatorError>(&begun))
        return update_failure(error->code(), "Unable to create the update transaction");
    // A reference into begun, which must therefore stay alive and unchanged until the last step is
    // done.
    auto& transaction = std::get<updates::UpdateTransactionCoordinator>(begun);
    // The order matters: the closing is confirmed and the rollback is prepared before
    // install_user_bundle replaces anything, and a failure in either step returns with the
    // installation not started.
    if (auto refusal = transaction_step_refusal(transaction.confirm_application_closed(),
                                                "Update close confirmation failed"))
        return *refusal;
    if (auto refusal = transaction_step_refusal(transaction.prepare_rollback(), "Unable to prepare rollback"))
        return *refusal;
    auto installed = transaction.install_user_bundle(inspection.installed_path);
    if (auto* error = std::get_if<updates::CoordinatorError>(&installed))
        return update_failure(error->code(), "Verified update installation failed");
    return update_answer(inspection, answered_package,
                         std::get<updates::UserBundleInstallOutcome>(installed));
}

// An earlier run for this application that was interrupted may have left its
// place empty: the bundle goes back before anything is looked at.
void recover_interrupted_update(const std::string& id) {
    // A missing home folder is not reported here, because location_refusal checks for it again
    // later and has an error of its own for it.
    const auto home = posix::home_folder();
    if (!home) return;
    updates::recover_interrupted_transactions(*home / kTransactionStoreFolder, *home / "Applications", id);
}

}  // namespace

VerifiedUpdateSteps default_verified_update_steps() {
    VerifiedUpdateSteps steps;
    // Narrows the verification result to what the command needs: the verified package, or the bare
    // error code as a string.
    steps.download_and_verify =
        [](updates::PreparedUpdate prepared) -> std::variant<updates::VerifiedUpdatePackage, std::string> {
        auto verified = updates::download_and_verify_prepared_update(std::move(prepared));
        if (auto* error = std::get_if<updates::PackageVerificationError>(&verified))
            return std::string(error->code());
        return std::get<updates::VerifiedUpdatePackage>(std::move(verified));
    };
    // The proof is built from the evidence expected of the prepared update, so the candidate is
    // measured against the plan and not against itself.
    steps.candidate_proof = [](const updates::PreparedUpdate& prepared) {
        return updates::verified_candidate_proof(updates::expected_app_evidence(prepared));
    };
    steps.wait = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return steps;
}

Answer execute_verified_app_update(const Request& request, const VerifiedUpdateSteps& steps) {
    const auto id = required_option(requested_id(request.args), "missing_application_update_id",
                                    "An application update identifier is required");
    if (!id) return id.error();
    const bool confirmed = confirms_close(request.args);
    // Has to run before the inspection: a bundle that an interrupted run left out of its place
    // would not be found, and the command would end with application_changed.
    recover_interrupted_update(*id);
    ToolRuns tools;
    auto inspection = fresh_inspection(*id, tools);
    if (!inspection) return inspection.error();
    // The closing step needs the application's own record, which the inspection does not provide,
    // so it is looked up separately by the same identifier.
    const auto application = find_application(*id, tools);
    if (!application) return application.error();
    // Checked before the catalog and the download, so an application that cannot be replaced here
    // costs no transfer.
    if (auto refusal = location_refusal(*inspection)) return *refusal;
    auto prepared = prepared_update(*inspection);
    if (!prepared) return prepared.error();
    // An empty std::function throws when it is called, so this check has to stay ahead of the
    // call.
    if (!steps.download_and_verify) return not_implemented(request.word);
    auto verified = steps.download_and_verify(std::move(*prepared));
    if (auto* code = std::get_if<std::string>(&verified))
        return update_failure(*code, "Downloaded package verification failed");
    auto& package = std::get<updates::VerifiedUpdatePackage>(verified);
    // Closing waits until the package is verified, so a failed download or proof never closes the
    // user's application.
    if (auto refusal = close_refusal(*application, confirmed, package.package, steps)) return *refusal;
    return run_update_transaction(*inspection, std::move(package), steps);
}

}  // namespace bridge
