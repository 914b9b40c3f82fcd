#pragma once

#include <cstdint>
#include <string_view>

namespace bridge {

// SipHash-1-3 (one compression round, three finalisation rounds) with both key
// halves 0, as the 64-bit little-endian value of the digest.
std::uint64_t siphash_1_3(std::string_view bytes);

}  // namespace bridge
