#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace bridge {

// The value, or JSON null when there is none: the one form of every field an
// answer keeps even when it could not be read.
template <typename T>
nlohmann::ordered_json nullable(const std::optional<T>& value);

}  // namespace bridge
