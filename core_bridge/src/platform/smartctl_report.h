#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace bridge {

// The JSON report of the first installed smartctl that prints one for the
// disk ("disk0"); nothing when none does.
std::optional<nlohmann::json> smartctl_report(const std::string& identifier);

}  // namespace bridge
