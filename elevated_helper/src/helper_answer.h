#pragma once

#include <string>

#include "request_validation.h"

namespace helper {

// The answer as one compact JSON object and a newline, keys in their fixed order.
std::string response_line(const HelperResponse& response);

// The answer of the `capabilities` word, with its newline.
std::string capabilities_line();

}  // namespace helper
