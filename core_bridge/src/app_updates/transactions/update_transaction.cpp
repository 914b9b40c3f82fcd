/*
 * Drives one verified package through a sequence of stages and records each in a journal. A
 * transaction starts at waiting_for_close or ready, needs its rollback flag set while ready, then
 * passes through installing and validating to completed, or ends in failed when the replacement
 * does not succeed. The public steps test the stage in state_ first, so a call out of order is
 * refused without changing anything. state_ is the working copy: persist_state copies it into
 * journal_, and the store writes that to disk.
 */
#include "app_updates/transactions/update_transaction.h"

#include <unistd.h>

#include <chrono>

#include "app_updates/install/package_install.h"
#include "app_updates/install/replacement_plan.h"
#include "ravirov_core/sha256.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStateInvalid = "update_transaction_state_invalid";
constexpr std::string_view kJournalFailed = "update_transaction_journal_failed";

CoordinatorError coordinator_error(std::string_view code) { return {std::string(code)}; }

std::string nanoseconds_since_epoch_text() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    return std::to_string(nanoseconds < 0 ? 0 : nanoseconds);
}

PackageInstallResult replaced_by_type(const VerifiedUpdatePackage& package, const ReplacementPlan& plan,
                                      const CandidateProof& proof) {
    const auto& prepared = package.prepared;
    const auto& downloaded = package.package;
    switch (prepared.package_type) {
        case PackageType::dmg:
            return app_update_replace_user_bundle_from_dmg(downloaded.path, prepared.app_bundle_name,
                                                           downloaded.sha256, plan, proof);
        case PackageType::zip:
            return app_update_replace_user_bundle_from_zip(downloaded.path, prepared.app_bundle_name,
                                                           downloaded.sha256, plan, proof);
        // Other package types become an error code like those of the installers, so replace_bundle
        // handles both in the same way.
        default:
            return std::string("update_package_type_not_supported");
    }
}

}  // namespace

// The process id and the time keep two transactions for the same application and package apart.
// The result also names the journal file, as persist appends ".json" to it.
std::string new_transaction_id(std::string_view app_id, std::string_view package_sha256) {
    const std::string text = std::string(app_id) + ":" + std::string(package_sha256) + ":" +
                             std::to_string(::getpid()) + ":" + nanoseconds_since_epoch_text();
    return "update-" + ravirov::sha256_hex(text);
}

UpdateTransactionCoordinator::UpdateTransactionCoordinator(VerifiedUpdatePackage package,
                                                           CandidateProofMaker proof_maker, std::string id,
                                                           TransactionState state,
                                                           UpdateTransactionJournal journal,
                                                           TransactionStore store)
    : package_(std::move(package)),
      proof_maker_(std::move(proof_maker)),
      transaction_id_(std::move(id)),
      state_(std::move(state)),
      journal_(std::move(journal)),
      store_(std::move(store)) {}

// The first journal is on disk before a coordinator exists, so a caller that receives one has a
// recorded transaction. Failures of the store, of the journal's own checks and of the write all
// come back as the same journal code.
std::variant<UpdateTransactionCoordinator, CoordinatorError> UpdateTransactionCoordinator::begin(
    const fs::path& base, VerifiedUpdatePackage package, CandidateProofMaker proof_maker) {
    auto store = TransactionStore::open(base);
    if (!std::holds_alternative<TransactionStore>(store)) return coordinator_error(kJournalFailed);
    auto id = new_transaction_id(package.prepared.app_id, package.package.sha256);
    const bool requires_close = package.prepared.requires_app_close;
    // An application that need not be closed starts at ready, and confirm_application_closed then
    // refuses it; its next step is prepare_rollback.
    TransactionState state{package.prepared.app_id,
                           requires_close ? UpdateStage::waiting_for_close : UpdateStage::ready, true, false,
                           requires_close};
    auto journal = UpdateTransactionJournal::create(id, state, package.prepared.bundle_id,
                                                    package.prepared.app_bundle_name, package.package.sha256);
    if (!std::holds_alternative<UpdateTransactionJournal>(journal)) return coordinator_error(kJournalFailed);
    const auto& opened = std::get<TransactionStore>(store);
    // persist returns an error or nothing, so a value here means that the write failed.
    if (opened.persist(std::get<UpdateTransactionJournal>(journal))) return coordinator_error(kJournalFailed);
    return UpdateTransactionCoordinator(std::move(package), std::move(proof_maker), std::move(id),
                                        std::move(state),
                                        std::get<UpdateTransactionJournal>(std::move(journal)), opened);
}

// Callers change state_ before this write, and a failed write does not undo the change, so the
// state in memory can be one step ahead of the file.
std::optional<CoordinatorError> UpdateTransactionCoordinator::persist_state() {
    journal_.update_state(state_);
    if (store_.persist(journal_)) return coordinator_error(kJournalFailed);
    return std::nullopt;
}

std::optional<CoordinatorError> UpdateTransactionCoordinator::confirm_application_closed() {
    if (state_.stage != UpdateStage::waiting_for_close) return coordinator_error(kStateInvalid);
    state_.stage = UpdateStage::ready;
    return persist_state();
}

std::optional<CoordinatorError> UpdateTransactionCoordinator::prepare_rollback() {
    // The stage stays at ready here and only the flag changes. install_user_bundle demands that
    // flag, so the installation cannot start before this step.
    if (state_.stage != UpdateStage::ready || !state_.package_verified)
        return coordinator_error(kStateInvalid);
    state_.rollback_prepared = true;
    return persist_state();
}

std::variant<UserBundleInstallOutcome, CoordinatorError> UpdateTransactionCoordinator::install_user_bundle(
    const fs::path& installed_bundle) {
    if (state_.stage != UpdateStage::ready || !state_.package_verified || !state_.rollback_prepared)
        return coordinator_error(kStateInvalid);
    // The installing stage is recorded before the bundle is touched, so a process that stops
    // midway leaves a journal that says so. If this write fails, the replacement is not attempted.
    state_.stage = UpdateStage::installing;
    if (auto failure = persist_state()) return *failure;
    auto replaced = replace_bundle(installed_bundle);
    if (auto* error = std::get_if<CoordinatorError>(&replaced)) {
        state_.stage = UpdateStage::failed;
        // The failure is what the caller must hear; this last write is best effort.
        persist_state();
        return *error;
    }
    return complete(std::get<UserBundleInstallOutcome>(std::move(replaced)));
}

std::variant<UserBundleInstallOutcome, CoordinatorError> UpdateTransactionCoordinator::replace_bundle(
    const fs::path& installed) {
    const auto& prepared = package_.prepared;
    // The stage must already be installing, which install_user_bundle sets just before the call;
    // the package must also belong to the application the state names.
    if (state_.app_id != prepared.app_id || state_.stage != UpdateStage::installing)
        return coordinator_error("update_transaction_not_ready");
    const auto plan = plan_bundle_replacement(installed, prepared.app_bundle_name, transaction_id_);
    if (!plan) return coordinator_error("update_replacement_plan_invalid");
    // A target that needs administrator rights is refused before the proof is made or an installer
    // runs. install_user_bundle then records the failed stage.
    if (plan->requires_administrator) return coordinator_error("update_requires_administrator");
    auto replaced = replaced_by_type(package_, *plan, proof_maker_(prepared));
    // The installers report failure as a plain code text, which is passed on unchanged inside a
    // CoordinatorError.
    if (auto* code = std::get_if<std::string>(&replaced)) return coordinator_error(*code);
    return std::get<UserBundleInstallOutcome>(std::move(replaced));
}

// The new bundle stays installed whatever the journal says afterwards; only a
// fully recorded installation lets the download go.
std::variant<UserBundleInstallOutcome, CoordinatorError> UpdateTransactionCoordinator::complete(
    UserBundleInstallOutcome outcome) {
    // Each stage gets its own write, and a failure in either returns the journal code without
    // setting the stage to failed. If the second write fails, the file on disk still says
    // validating and the download is kept.
    state_.stage = UpdateStage::validating;
    if (auto failure = persist_state()) return *failure;
    state_.stage = UpdateStage::completed;
    if (auto failure = persist_state()) return *failure;
    discard_downloaded_package(package_.package);
    return outcome;
}

}  // namespace bridge::app_updates
