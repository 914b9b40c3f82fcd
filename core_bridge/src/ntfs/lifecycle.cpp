#include "ntfs/lifecycle.h"

#include <sys/wait.h>

#include <optional>
#include <vector>

#include "ntfs/diskutil.h"
#include "ravirov_core/white_space.h"

namespace bridge::ntfs {
namespace {

constexpr std::string_view kDone = "Операция выполнена штатным diskutil.";

// The diskutil arguments of an action, or nothing when the volume is already
// where the action would take it.
std::optional<std::vector<std::string>> diskutil_arguments(const std::string& action, bool mounted,
                                                           const std::string& identifier) {
    // "mount" alone may mount writable, even a hibernated or dirty volume.
    if (action == "mount-ro")
        return mounted ? std::nullopt
                       : std::optional(std::vector<std::string>{"mount", "readOnly", identifier});
    if (action == "unmount")
        return mounted ? std::optional(std::vector<std::string>{"unmount", identifier}) : std::nullopt;
    return std::vector<std::string>{"eject", identifier};
}

std::string already_message(const std::string& action) {
    return action == "mount-ro" ? "Раздел уже подключён." : "Раздел уже отключён.";
}

// The failure text of a diskutil run, or nothing when it succeeded. A run
// killed at its limit gives the verb's sentence, not whatever it wrote so far.
std::optional<std::string> diskutil_failure(const std::vector<std::string>& arguments,
                                            std::uint64_t limit_seconds) {
    const auto run = run_diskutil(arguments, limit_seconds);
    if (!run) return "Не удалось запустить diskutil: " + diskutil_start_error();
    if (run->wait_status == 0) return std::nullopt;
    const auto error = ravirov::trim_white_space(run->err);
    if (WIFEXITED(run->wait_status) && !error.empty()) return std::string(error);
    return "diskutil " + arguments.front() + " завершился с ошибкой.";
}

const NtfsVolumeRecord* volume_with_id(const NtfsDiscovery& discovery, const std::string& id) {
    for (const auto& volume : discovery.volumes) {
        if (volume.id == id) return &volume;
    }
    return nullptr;
}

}  // namespace

NtfsLifecycleResult lifecycle_result(const NtfsVolumeRecord& volume, const std::string& action,
                                     const std::string& message) {
    return {action, volume.id, message, volume.mount_point, volume.mounted, volume.read_only};
}

std::variant<NtfsLifecycleResult, std::string> lifecycle(const std::string& id, const std::string& action,
                                                         const DiskutilLimits& limits) {
    const auto identifier = requested_disk_identifier(id);
    if (!identifier) return std::string("Некорректный NTFS identifier.");
    const auto before = discover_macos(limits);
    const auto* volume = find_requested_volume(before, id);
    if (volume == nullptr) return std::string("NTFS-раздел не найден в trusted discovery.");
    if (action != "mount-ro" && action != "unmount" && action != "eject") {
        return std::string("Разрешены только mount-ro, unmount и eject.");
    }
    const auto arguments = diskutil_arguments(action, volume->mounted, *identifier);
    if (!arguments) return lifecycle_result(*volume, action, already_message(action));
    if (auto failure = diskutil_failure(*arguments, limits.action_seconds)) return std::move(*failure);

    const auto after = discover_macos(limits);
    const auto* changed = volume_with_id(after, id);
    if (changed == nullptr) return std::string("После операции раздел не найден; состояние не подтверждено.");
    if (action == "mount-ro" && !changed->read_only) {
        // Whatever the tool did, a writable NTFS mount is never left behind.
        (void)diskutil_failure({"unmount", *identifier}, limits.action_seconds);
        return std::string("Раздел подключён не только для чтения и был отключён.");
    }
    return lifecycle_result(*changed, action, std::string(kDone));
}

}  // namespace bridge::ntfs
