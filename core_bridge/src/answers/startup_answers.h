#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/startup_items.h"

namespace bridge {

// The answer of "startup" (and of a successful remove-startup or add-startup):
// the items, and `performance` null, as boot timing is never measured.
nlohmann::ordered_json startup_answer(const std::vector<StartupItem>& items);

// The answer of "set-startup" and "open-startup-location": the entry's id and state.
nlohmann::ordered_json startup_mutation_answer(std::string_view id, bool enabled);

// The answer of "pick-startup-file": "selected" with the path, or "cancelled" with "".
nlohmann::ordered_json startup_pick_answer(const std::optional<std::string>& path);

// The answer of "set-automation": the kind and state as sent.
nlohmann::ordered_json automation_answer(std::string_view kind, bool enabled);

}  // namespace bridge
