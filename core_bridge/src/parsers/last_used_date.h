#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bridge {

// The last-use date that `mdls -raw -name kMDItemLastUsedDate` printed, in
// milliseconds since 1970: "YYYY-MM-DD HH:MM:SS +HHMM" after trimming white
// space and double quotes. Nothing for "(null)" in any case, another form, or a
// date before 1970.
std::optional<std::uint64_t> last_used_at_ms(std::string_view mdls_output);

}  // namespace bridge
