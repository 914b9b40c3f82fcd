#pragma once

#include <cstdio>
#include <vector>

#include "block_devices.h"

namespace substitutes {

// "mount readOnly ID", "unmount ID" and "eject ID" of the diskutil stand-in over
// DEVICES; ARGV starts with the verb. The exit status of the macOS tool.
int diskutil_action(const std::vector<BlockDevice>& devices, int argc, char** argv, std::FILE* out,
                    std::FILE* err);

}  // namespace substitutes
