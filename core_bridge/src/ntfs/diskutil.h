#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_runner.h"

namespace bridge::ntfs {

// Runs /usr/sbin/diskutil with the arguments under a time limit; its output
// decoded as UTF-8 with replacement. Nothing when it could not be started.
std::optional<CommandOutput> run_diskutil(const std::vector<std::string>& arguments,
                                          std::uint64_t limit_seconds);

// Why diskutil cannot be started, for the start-failure message.
std::string diskutil_start_error();

}  // namespace bridge::ntfs
