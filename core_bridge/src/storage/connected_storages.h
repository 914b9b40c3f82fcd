#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// A network share or a cloud client's synchronised folder the large-file search may look into.
struct ConnectedStorageItem {
    std::string id;  // stable while the storage's canonical path stays the same
    std::string name;
    std::filesystem::path path;  // the path as found
    std::string mount;           // the same path as text
    std::string kind;            // "cloud_mount" or "network_mount"
    std::string filesystem;
    std::string remote_address;
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
    bool cloud_synchronized = false;
};

// The cloud provider a path text names ("Google Drive", "Яндекс Диск",
// "Dropbox", "OneDrive", "iCloud Drive"), looked for in ASCII lower case.
std::optional<std::string> cloud_storage_name(std::string_view text);

// The synchronised folders of known cloud clients below the home folder that
// exist, in path order without repeats.
std::vector<std::filesystem::path> cloud_sync_mounts(const std::optional<std::filesystem::path>& home);

// The storage id of a canonical path: SHA-256 over a tag and the path text.
std::string connected_storage_id(const std::filesystem::path& canonical);

// Network mounts and cloud folders merged into items, sorted by name and mount.
// `mount_lines` is the mount table, read once by the caller.
std::vector<ConnectedStorageItem> connected_storages(const std::vector<std::string>& mount_lines,
                                                     const std::optional<std::filesystem::path>& home);

}  // namespace bridge
