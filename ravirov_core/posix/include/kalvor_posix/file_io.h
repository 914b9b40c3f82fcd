#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace posix {

// Writes every byte, retrying after interruptions: 0 once all is written,
// else the errno of the write that failed.
int write_all(int fd, std::string_view bytes);

// The whole content of a file read to its end (procfs and sysfs files report
// no size); nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const char* path);

// The file's text at least up to the end of its first line (it may hold more);
// nothing when it cannot be opened or read.
std::optional<std::string> read_first_line(const char* path);

}  // namespace posix
