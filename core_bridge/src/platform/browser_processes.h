#pragma once

#include <vector>

#include "parsers/browser_process_list.h"

namespace bridge {

// The user's processes as the process tool lists them; empty when it cannot run.
std::vector<BrowserProcess> running_browser_processes();

// The running supported browsers, sorted by id; empty when none runs or the
// process list cannot be read.
std::vector<BrowserBusyItem> busy_browsers();

}  // namespace bridge
