#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// The last-use date that `mdls -raw -name kMDItemLastUsedDate` printed, in
// milliseconds since 1970: "YYYY-MM-DD HH:MM:SS +HHMM" after trimming white
// space and double quotes. Nothing for "(null)" in any case, another form, or a
// date before 1970.
std::optional<std::uint64_t> last_used_at_ms(std::string_view mdls_output);

// The facts of a signature description (`codesign -dv --verbose=4` on standard
// error): the rest of the first line beginning with each label, or empty.
struct SignatureDescription {
    std::string authority;
    std::string identifier;
    std::string team_identifier;
};

SignatureDescription signature_description(std::string_view codesign_error_output);

}  // namespace bridge
