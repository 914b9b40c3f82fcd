#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <variant>

#include "app_updates/transactions/update_transaction.h"
#include "commands/request.h"
#include "frame/answer.h"

// execute-verified-app-update: everything checked again from a fresh
// inspection, the package downloaded and proven, the application closed only
// with the user's consent, then one update transaction.
namespace bridge {

// The parts of the command that reach beyond this machine's files or take
// time, given by the caller so that each can be replaced in a test.
struct VerifiedUpdateSteps {
    // Downloads and proves the prepared update: the package, or its code.
    // Left empty, the command stops before the download with not_implemented.
    std::function<std::variant<app_updates::VerifiedUpdatePackage, std::string>(app_updates::PreparedUpdate)>
        download_and_verify;
    app_updates::CandidateProofMaker candidate_proof;
    // The pause that lets closed processes end before they are counted again.
    std::function<void(std::chrono::milliseconds)> wait;
};

inline constexpr std::chrono::milliseconds kCloseGracePeriod{2000};

// The steps of the product: the real download and proof, the pause a plain sleep.
VerifiedUpdateSteps default_verified_update_steps();

Answer execute_verified_app_update(const Request& request, const VerifiedUpdateSteps& steps);

}  // namespace bridge
