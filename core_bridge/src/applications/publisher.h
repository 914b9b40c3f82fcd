#pragma once

#include <string>
#include <string_view>

namespace bridge {

// The publisher a bundle identifier names: its second dot-separated component
// with the first character upper-cased by the full Unicode rule ("ß" gives
// "SS"); empty when there is no dot or that component is empty.
std::string publisher_of(std::string_view bundle_identifier);

}  // namespace bridge
