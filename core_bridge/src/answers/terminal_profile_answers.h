#pragma once

#include <nlohmann/json_fwd.hpp>

#include "ravirov_core/terminal_profiles.h"

namespace bridge {

// The inventory answer: the inventory plan's totals, the inventory digest and
// one summary line per profile with something to clean.
nlohmann::ordered_json terminal_profile_inventory_answer(
    const ravirov::TerminalProfileCleanupSnapshot& snapshot);

// The answer of an executed profile cleanup: the counters only, never a per-item list.
nlohmann::ordered_json terminal_profile_execution_answer(const ravirov::TerminalProfileCleanupRun& run);

}  // namespace bridge
