#pragma once

#include <nlohmann/json_fwd.hpp>

namespace bridge {

// The answer of "verify-rule-catalog-signature": whether a trusted key is
// configured and whether the signature checked out against it.
nlohmann::ordered_json rule_catalog_signature_answer(bool configured, bool valid);

}  // namespace bridge
