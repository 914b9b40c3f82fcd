#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "applications/busy_processes.h"
#include "applications/installed_application.h"

namespace bridge {

// What closing a selection did. Fields in answer order.
struct ApplicationBusyCloseSummary {
    std::uint64_t closed = 0;
    std::uint64_t skipped = 0;
    std::vector<std::string> messages;
};

// Asks each selected busy process of the application to end (kill -TERM, one
// after another, each waited for); never the kill signal, and no waiting for the
// process to go. Busy processes not selected count as skipped; ids naming no
// current busy process are ignored; a failed request becomes a message.
ApplicationBusyCloseSummary close_application_busy_objects(const InstalledApplicationRecord& application,
                                                           const std::vector<std::string>& busy_ids);

}  // namespace bridge
