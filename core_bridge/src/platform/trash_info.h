#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace bridge {

// The text of a Trash info file: where the item came from (its path bytes
// with everything but unreserved URL characters and '/' percent-encoded, so
// any file name is kept exactly) and when it was trashed, in local time.
std::string trash_info_text(std::string_view original_path, std::time_t deletion_time);

}  // namespace bridge
