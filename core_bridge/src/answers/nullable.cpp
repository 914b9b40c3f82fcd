/*
 * Turns an optional into its JSON value or null, for the types instantiated at the end.
 */
#include "answers/nullable.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace bridge {

template <typename T>
nlohmann::ordered_json nullable(const std::optional<T>& value) {
    // Tests presence, not the value, so a held 0 or false is kept. Both arms are wrapped because
    // the conditional operator needs a common type.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The template body is visible only in this source, so an optional of another type needs its own
// line here or the link fails.
template nlohmann::ordered_json nullable(const std::optional<bool>&);
template nlohmann::ordered_json nullable(const std::optional<std::uint8_t>&);
template nlohmann::ordered_json nullable(const std::optional<std::int32_t>&);
template nlohmann::ordered_json nullable(const std::optional<std::uint32_t>&);
template nlohmann::ordered_json nullable(const std::optional<std::uint64_t>&);
template nlohmann::ordered_json nullable(const std::optional<std::string>&);

}  // namespace bridge
