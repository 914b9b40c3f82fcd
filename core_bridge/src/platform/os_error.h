#pragma once

#include <string>

namespace bridge {

// The system's description of an error number followed by " (os error N)",
// the tail of every file-operation error text the bridge answers.
std::string os_error_text(int error);

}  // namespace bridge
