#pragma once

#include "app_updates/evidence.h"
#include "app_updates/install/candidate_proof.h"

namespace bridge::app_updates {

// The proof as the package verification gives it: the package hashed again,
// and a bundle's evidence read (code signature in deep mode) and compared
// with what the plan promised.
CandidateProof verified_candidate_proof(const ExpectedAppEvidence& expected);

}  // namespace bridge::app_updates
