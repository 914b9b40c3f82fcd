#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app_updates/download.h"
#include "app_updates/install/candidate_proof.h"
#include "app_updates/install/user_bundle_install.h"
#include "app_updates/prepare.h"
#include "app_updates/transactions/transaction_journal.h"
#include "app_updates/transactions/transaction_store.h"
#include "app_updates/verified_download.h"

// One verified package carried through closing, rollback preparation,
// installation and validation, each step written to the transaction's
// journal. The operations run in that order, each exactly once.
namespace bridge::app_updates {

// How the bundles of a transaction are proven: from what the plan promised.
using CandidateProofMaker = std::function<CandidateProof(const PreparedUpdate&)>;

// "update_transaction_state_invalid", "update_transaction_journal_failed",
// "update_replacement_plan_invalid", or the installation's own code.
struct CoordinatorError {
    std::string code_text;

    const std::string& code() const { return code_text; }
};

class UpdateTransactionCoordinator {
  public:
    // Opens the store under `base`, names the transaction and writes its first journal.
    static std::variant<UpdateTransactionCoordinator, CoordinatorError> begin(
        const std::filesystem::path& base, VerifiedUpdatePackage package, CandidateProofMaker proof_maker);

    std::optional<CoordinatorError> confirm_application_closed();
    std::optional<CoordinatorError> prepare_rollback();
    // Replaces the bundle; a completed installation discards the download.
    std::variant<UserBundleInstallOutcome, CoordinatorError> install_user_bundle(
        const std::filesystem::path& installed_bundle);

    // The coordinator's state into the journal, updated now, persisted.
    std::optional<CoordinatorError> persist_state();

    const std::string& transaction_id() const { return transaction_id_; }
    const TransactionState& state() const { return state_; }
    const TransactionStore& store() const { return store_; }

  private:
    UpdateTransactionCoordinator(VerifiedUpdatePackage package, CandidateProofMaker proof_maker,
                                 std::string id, TransactionState state, UpdateTransactionJournal journal,
                                 TransactionStore store);

    std::variant<UserBundleInstallOutcome, CoordinatorError> replace_bundle(
        const std::filesystem::path& installed);
    std::variant<UserBundleInstallOutcome, CoordinatorError> complete(UserBundleInstallOutcome outcome);

    VerifiedUpdatePackage package_;
    CandidateProofMaker proof_maker_;
    std::string transaction_id_;
    TransactionState state_;
    UpdateTransactionJournal journal_;
    TransactionStore store_;
};

// "update-" and the SHA-256 of "<app id>:<package sha256>:<pid>:<nanoseconds>".
std::string new_transaction_id(std::string_view app_id, std::string_view package_sha256);

}  // namespace bridge::app_updates
