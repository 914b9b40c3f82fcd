/*
 * Joins strerror's text and the number: 2 ends in "(os error 2)".
 */
#include "platform/os_error.h"

#include <cstring>

namespace bridge {

std::string os_error_text(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

}  // namespace bridge
