#pragma once

#include <optional>
#include <string>

namespace bridge::macos {

// Opens the App Store's update page without waiting for the App Store itself.
// The error: app_store_open_failed.
std::optional<std::string> open_app_store_updates();

}  // namespace bridge::macos
