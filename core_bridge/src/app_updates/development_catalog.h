#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app_updates/catalog.h"

namespace bridge::app_updates {

// The message every catalog failure is reported with, whatever its code.
inline constexpr std::string_view kCatalogFailureMessage = "The update catalog signature is invalid";

// The catalog built into the bridge, verified anew against the built-in
// catalog key: the payload, or the failure's code text. Both were fixed when
// the bridge was built; nothing read at run time names the trusted key.
std::variant<UpdateCatalogPayload, std::string> load_development_catalog();

}  // namespace bridge::app_updates
