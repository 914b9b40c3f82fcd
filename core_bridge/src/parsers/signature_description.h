#pragma once

#include <string>
#include <string_view>

namespace bridge {

// The facts of a signature description (`codesign -dv --verbose=4` on standard
// error): the rest of the first line beginning with each label, or empty.
struct SignatureDescription {
    std::string authority;
    std::string identifier;
    std::string team_identifier;
};

SignatureDescription signature_description(std::string_view codesign_error_output);

}  // namespace bridge
