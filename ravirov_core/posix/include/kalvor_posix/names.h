#pragma once

#include <string>
#include <vector>

namespace posix {

// True for the "." and ".." entries every listing holds.
inline bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Appends the names in the open folder `folder_fd` (without "." and ".."), in
// byte order, to `names`; 0, or the errno of a failed listing. The descriptor
// stays open and usable.
int list_folder_names(int folder_fd, std::vector<std::string>& names);

}  // namespace posix
