#pragma once

#include <string>
#include <string_view>

namespace bridge {

// The stable id of an installed application: SHA-256 (64 lower-case hexadecimal
// digits) over the tag "kalvor-installed-application-v1", the kind word ("macos"
// for bundles; shorter than 32 bytes) and two identity texts, zero bytes between.
// For a bundle the identities are its install_location and bundle identifier, so
// an in-place update keeps the id and a move or a new identifier changes it.
std::string application_id(std::string_view kind, std::string_view first_identity,
                           std::string_view second_identity);

// True for 64 hexadecimal digits of either case (only lower case ever matches).
bool is_application_id_form(std::string_view id);

}  // namespace bridge
