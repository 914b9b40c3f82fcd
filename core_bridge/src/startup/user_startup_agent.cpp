#include "startup/user_startup_agent.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "applications/own_bundle.h"
#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"
#include "startup/launch_agent_file.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPickerPrompt = "Выберите программу или файл для автозагрузки";
// What osascript reports when the user presses Cancel.
constexpr std::string_view kUserCancelled = "(-128)";

bool is_app_folder_name(const fs::path& path) {
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".app";
}

// The agent names its target on one line of XML.
bool fits_in_agent(const std::string& text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string::npos && is_xml_text(text);
}

// The resolved target, or the code of a target that cannot start at login.
std::variant<fs::path, std::string> checked_target(const fs::path& target) {
    if (!target.is_absolute()) return std::string("startup_target_invalid");
    std::error_code error;
    auto resolved = fs::canonical(target, error);
    struct stat info {};
    if (error || ::stat(resolved.c_str(), &info) != 0) return std::string("startup_target_missing");
    const bool app_folder = S_ISDIR(info.st_mode) && is_app_folder_name(resolved);
    if (!app_folder && !S_ISREG(info.st_mode)) return std::string("startup_target_not_supported");
    if (!fits_in_agent(resolved.string())) return std::string("startup_target_invalid");
    return resolved;
}

std::string user_agent_label(const std::string& resolved_text) {
    return std::string(kOwnBundleIdentifier) + ".user." + ravirov::sha256_hex(resolved_text).substr(0, 16);
}

std::optional<std::string> write_user_startup_agent(const std::string& resolved_text) {
    auto folder = launch_agents_folder();
    if (auto* code = std::get_if<std::string>(&folder)) return *code;
    const auto label = user_agent_label(resolved_text);
    const auto content =
        launch_agent_content("<key>Label</key><string>" + label +
                             "</string><key>ProgramArguments</key><array><string>/usr/bin/open</"
                             "string><string>--</string><string>" +
                             xml_escape(resolved_text) + "</string></array><key>RunAtLoad</key><true/>");
    // The agent is not loaded now: launchd starts it at the next login.
    const auto failure = install_launch_agent(std::get<fs::path>(folder) / (label + ".plist"), content);
    if (!failure) return std::nullopt;
    return failure->step == AgentInstallFailure::Step::write ? "startup_write_failed"
                                                             : "startup_install_failed";
}

}  // namespace

std::optional<std::string> add_user_startup_entry(const std::string& path) {
    const auto target = checked_target(path);
    if (auto* code = std::get_if<std::string>(&target)) return *code;
    return write_user_startup_agent(std::get<fs::path>(target).string());
}

std::variant<PickedStartupTarget, std::string> pick_user_startup_target() {
    const std::string script =
        "POSIX path of (choose file with prompt \"" + std::string(kPickerPrompt) + "\")";
    // No time limit: the chooser waits for the user; the application keeps its own.
    const auto run = command_output(PreparedCommand{system_path("/usr/bin/osascript"), {"-e", script}});
    if (!run) return std::string("startup_picker_unavailable");
    if (run->wait_status != 0) {
        // Only the user's Cancel is a cancel; a chooser that could not be shown is a failure.
        if (run->err.find(kUserCancelled) != std::string::npos) return PickedStartupTarget{};
        return std::string("startup_picker_unavailable");
    }
    const auto text = ravirov::utf8_lossy(run->out);
    const auto chosen = ravirov::trim_white_space(text);
    if (chosen.empty()) return PickedStartupTarget{};
    return PickedStartupTarget{std::string(chosen)};
}

}  // namespace bridge
