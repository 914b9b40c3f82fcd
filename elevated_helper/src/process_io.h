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

// Writes all of `text` to the descriptor; false when any of it could not be written.
bool write_all(int fd, std::string_view text);

// Whole seconds since the Unix epoch; 0 when the clock reads an earlier time.
std::uint64_t unix_now();

}  // namespace helper
