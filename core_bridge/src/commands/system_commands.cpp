#include <nlohmann/json.hpp>

#include "answers/system_answers.h"
#include "commands/commands.h"
#include "platform/empty_trash.h"
#include "answers/linux_records.h"
#include "platform/system_monitor.h"

namespace bridge {

Answer arm_system_monitor(const Request&) { return system_monitor_answer(system_monitor()); }

// The freed size is what the Trash lost between two full readings; items that
// arrive meanwhile can make it grow, and then nothing counts as freed.
Answer arm_empty_trash(const Request&) {
    const auto before = system_monitor().trash_bytes;
    if (const auto failure = empty_trash()) return ErrorAnswer{"trash_cleanup_failed", *failure};
    const auto after = system_monitor();
    const auto removed = before >= after.trash_bytes ? before - after.trash_bytes : 0;
    return empty_trash_answer(removed, after);
}

Answer arm_linux_capabilities(const Request&) { return linux_capabilities_answer(linux_capabilities()); }

Answer arm_linux_environment(const Request&) { return linux_environment_answer(linux_environment()); }

Answer arm_foreground_application(const Request&) { return foreground_application_answer(); }

}  // namespace bridge
