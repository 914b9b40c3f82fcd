/*
 * Reads the home folder from USERPROFILE, or from HOME when that is unset; an empty or relative
 * value gives nothing.
 */
#include "kalvor_posix/home_folder.h"

#include <cstdlib>

namespace posix {

std::optional<std::filesystem::path> home_folder() {
    const char* home = std::getenv("USERPROFILE");
    if (home == nullptr) home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home);
}

}  // namespace posix
