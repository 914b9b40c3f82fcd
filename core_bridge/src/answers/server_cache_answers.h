#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace bridge {

// The answer of "onec-server-cache-inventory" on a machine without server services: no items.
nlohmann::ordered_json server_cache_inventory_answer();

// The answer of "onec-server-cache-plan" for the empty plan sealed with `digest`.
nlohmann::ordered_json empty_server_cache_plan_answer(std::string_view digest);

}  // namespace bridge
