#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "platform/command_runner.h"
#include "answers/linux_records.h"
#include "platform/system_monitor.h"

namespace bridge {

// The answer of "system-monitor": one reading as its snapshot.
nlohmann::ordered_json system_monitor_answer(const SystemMonitorRecord& record);

// The answer of "empty-trash": what the Trash lost, what it still holds and the reading after.
nlohmann::ordered_json empty_trash_answer(std::uint64_t removed_bytes, const SystemMonitorRecord& after);

nlohmann::ordered_json linux_capabilities_answer(const LinuxCapabilitiesRecord& record);
nlohmann::ordered_json linux_environment_answer(const LinuxEnvironmentRecord& record);

// The answer of "foreground-application": this platform cannot tell which window is in front.
nlohmann::ordered_json foreground_application_answer();

// The answer of "system-tool": the tool's report as the user sees it.
nlohmann::ordered_json system_tool_answer(const SystemToolResponse& response);

}  // namespace bridge
