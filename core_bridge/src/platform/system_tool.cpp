/*
 * Matches an identifier against a fixed set of checks and runs that one. Two have their own
 * functions here; the others are table rows whose program and arguments are fixed, so the caller's
 * text picks a command but never becomes part of one. The result is either a SystemToolResponse or
 * a short error text.
 */
#include "platform/system_tool.h"

#include <dirent.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "answers/disk_answers.h"
#include "kalvor_posix/home_folder.h"
#include "platform/physical_disks.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {
namespace fs = std::filesystem;

// The views point at string literals, which live as long as the program, so the table owns only
// its argument lists.
struct PlatformTool {
    std::string_view identifier;
    std::string_view title;
    std::string_view program;
    std::vector<std::string> arguments;
};

const std::array<PlatformTool, 3>& platform_tools() {
    static const std::array<PlatformTool, 3> kTools = {{
        {"verify_macos_volume",
         "Проверка системного тома macOS",
         "/usr/sbin/diskutil",
         {"verifyVolume", "/"}},
        {"time_machine_status", "Состояние Time Machine", "/usr/bin/tmutil", {"status"}},
        {"inspect_macos_storage", "Сведения о хранилище macOS", "/usr/sbin/diskutil", {"list"}},
    }};
    return kTools;
}

// Gives the checks put together here the same response type as a command that was run, with a
// fixed 0 and true; their failures go out as error text instead.
SystemToolResponse completed(std::string_view identifier, std::string_view title, std::string output) {
    return SystemToolResponse{std::string(identifier), std::string(title), std::move(output), 0, true};
}

std::variant<SystemToolResponse, std::string> read_smart() {
    std::string output;
    try {
        // dump throws when a string is not valid UTF-8, and the catch turns that into an error
        // text.
        output = physical_disk_records_json(physical_disks()).dump(2);
    } catch (const nlohmann::json::exception&) {
        return std::string("smart_serialization_failed");
    }
    return completed("read_smart", "Состояние накопителей", std::move(output));
}

// Opening the folder is the test itself, so it also reflects refusals that the permission bits
// would not show. A folder that does not exist counts as not accessible too.
bool can_list(const fs::path& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return false;
    ::closedir(listing);
    return true;
}

std::variant<SystemToolResponse, std::string> permissions_audit() {
    const auto home = posix::home_folder();
    if (!home) return std::string("home_missing");
    // TMPDIR is the temporary folder whenever it is set, even to an empty text.
    const char* temporary = std::getenv("TMPDIR");
    const std::array<std::pair<std::string_view, fs::path>, 4> folders = {{
        {"Временные файлы", temporary != nullptr ? fs::path(temporary) : fs::path("/tmp")},
        {"Кэши", *home / "Library/Caches"},
        {"Загрузки", *home / "Downloads"},
        {"Автозагрузка", *home / "Library/LaunchAgents"},
    }};
    std::string output;
    for (const auto& [label, folder] : folders) {
        if (!output.empty()) output.push_back('\n');
        // A path may hold bytes that are not UTF-8, so it is converted before it joins the text.
        output += std::string(label) + ": " + (can_list(folder) ? "доступно" : "нет доступа") + " (" +
                  ravirov::utf8_lossy(folder.string()) + ")";
    }
    return completed("permissions_audit", "Обзор прав доступа", std::move(output));
}

}  // namespace

std::variant<SystemToolResponse, std::string> run_system_tool(std::string_view identifier) {
    if (identifier == "read_smart") return read_smart();
    if (identifier == "permissions_audit") return permissions_audit();
    for (const auto& tool : platform_tools()) {
        if (tool.identifier == identifier) {
            return run_read_only_command(std::string(tool.identifier), std::string(tool.title),
                                         system_path(tool.program), tool.arguments);
        }
    }
    return std::string("command_not_allowlisted");
}

}  // namespace bridge
