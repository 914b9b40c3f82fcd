#pragma once

#include <string>
#include <vector>

namespace bridge {

// Appends the names in the open folder `folder_fd` (without "." and ".."), in
// byte order, to `names`; 0, or the errno of a failed listing. The descriptor
// stays open and usable.
int list_folder_names(int folder_fd, std::vector<std::string>& names);

}  // namespace bridge
