#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helper {

// Standard input read to its end, but never more than `limit` bytes; nothing
// when reading fails.
std::optional<std::string> read_standard_input(std::size_t limit);

// Whole seconds since the Unix epoch; 0 when the clock reads an earlier time.
std::uint64_t unix_now();

}  // namespace helper
