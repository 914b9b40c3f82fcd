#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "duplicates/duplicate_scan.h"

namespace bridge {

// The answer of "duplicates": the scan's digest and one item per group, each
// path with its id and modification time.
nlohmann::ordered_json duplicates_answer(std::string_view rule_id, const DuplicateScan& scan);

}  // namespace bridge
