#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "applications/installed_application.h"

namespace bridge {

// One running process of an application. Fields in declaration order.
struct ApplicationBusyRecord {
    std::string id;
    std::string name;
    std::string kind = "process";
    std::optional<std::uint32_t> pid;
    std::string path;
    std::string state = "running";
    bool close_supported = true;
    std::string reason =
        "Процесс использует файлы приложения. Перед удалением требуется явное подтверждение завершения.";
};

// SHA-256 over "kalvor-busy-v1|<kind>|<pid>|<command text>", 64 lower-case
// hexadecimal digits: stable while the same process runs.
std::string busy_id(std::string_view kind, std::uint32_t pid, std::string_view command_text);

// The processes of `ps -axo pid=,comm=` output whose executable lies inside the
// application's bundle, in line order, never the process `own_pid`. A command
// merely containing the application's name ("/usr/bin/foobar" for Foo) is
// another program: closing it would lose someone else's work.
std::vector<ApplicationBusyRecord> busy_records_in(std::string_view ps_output,
                                                   const InstalledApplicationRecord& application,
                                                   std::uint32_t own_pid);

// The application's running processes of this user (of every user for the
// administrator) as the process tool lists them now; empty when the tool
// cannot be started.
std::vector<ApplicationBusyRecord> application_busy_objects(const InstalledApplicationRecord& application);

}  // namespace bridge
