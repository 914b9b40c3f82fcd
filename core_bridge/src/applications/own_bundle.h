#pragma once

#include <string_view>

namespace bridge {

// The bundle identifier of this application: it marks the application's own
// bundle in the inventory and names its launch agents.
inline constexpr std::string_view kOwnBundleIdentifier = "com.kalvor.ravirov";

// The product name; a bundle of this name (ASCII letters in any case) is protected too.
inline constexpr std::string_view kOwnProductName = "Kalvor Ravirov";

}  // namespace bridge
