/*
 * Builds the list of network mounts and cloud folders from mount table lines and the home folder.
 * Both sources become candidates, which are sorted and merged by path, then turned into items with
 * an id, a name, sizes and a kind, and merged once more by id. The provider table serves twice: it
 * decides which folders below Library/CloudStorage count, and it names and classifies each item.
 * Nothing is kept between calls, so folders and sizes are read afresh each time.
 */
#include "storage/connected_storages.h"

#include <dirent.h>

#include <algorithm>
#include <array>

#include "parsers/mount_report.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/volume_inspection.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

struct Provider {
    std::initializer_list<std::string_view> words;
    std::string_view name;
};

// The rows are tried from top to bottom and the first match wins, so their order decides for a
// text that names two providers. The words must be written in lower case, because the text is
// lowered before it is searched.
const std::array<Provider, 5> kProviders = {{
    {{"google", "googledrive", "my drive"}, "Google Drive"},
    {{"yandex", "яндекс"}, "Яндекс Диск"},
    {{"dropbox"}, "Dropbox"},
    {{"onedrive"}, "OneDrive"},
    {{"icloud"}, "iCloud Drive"},
}};

// `cloud` tells which source found the path. A candidate with false can still end as a cloud item
// when its path names a provider.
struct Candidate {
    fs::path path;
    bool cloud;
};

// Lossy text for display, hashing and matching against the mount table; the native bytes stay in
// the item's `path`.
std::string path_text(const fs::path& path) { return ravirov::utf8_lossy(path.native()); }

// The last component when it is valid UTF-8 and not empty, else the whole path.
std::string storage_name_text(const fs::path& path) {
    const auto components = ravirov::path_components(path.native());
    if (!components.empty() && components.back().kind == ravirov::PathComponent::Kind::name &&
        ravirov::is_valid_utf8(components.back().name)) {
        return std::string(components.back().name);
    }
    return path_text(path);
}

// Takes the first line with exactly this mount point; lines that do not parse are passed over.
std::optional<MountLine> mount_line_for(const std::vector<std::string>& lines, const std::string& mount) {
    for (const auto& line : lines) {
        auto parsed = parse_mount_line(line);
        if (parsed && parsed->mount_point == mount) return parsed;
    }
    return std::nullopt;
}

ConnectedStorageItem storage_item(const Candidate& candidate, const std::vector<std::string>& mount_lines) {
    // The id and the sizes belong to the resolved path, while `path` and `mount` keep the path as
    // found. If resolving fails, the path as found is used for all of them.
    const fs::path canonical = ravirov::canonical_path(candidate.path).value_or(candidate.path);
    ConnectedStorageItem item;
    item.id = connected_storage_id(canonical);
    item.path = candidate.path;
    item.mount = path_text(candidate.path);
    // A storage that cannot be measured is listed with both sizes 0.
    const auto measured = ravirov::inspect_volumes({canonical.native()});
    if (!measured.empty()) {
        item.total_bytes = measured.front().total_bytes;
        item.available_bytes = measured.front().available_bytes;
    }
    const std::string name = storage_name_text(candidate.path);
    // The whole path is searched, parent folders included, and the name alone only after that. For
    // example ".../CloudStorage/OneDrive-Work" contains "onedrive" and is listed as "OneDrive";
    // without a match the item keeps its own name.
    auto provider = cloud_storage_name(item.mount);
    if (!provider) provider = cloud_storage_name(name);
    item.name = provider.value_or(name);
    // A recognised provider wins over the mount table: a share named Dropbox is a cloud folder.
    if (candidate.cloud || provider) {
        item.kind = "cloud_mount";
        item.filesystem = "cloud sync folder";
        item.cloud_synchronized = true;
        return item;
    }
    item.kind = "network_mount";
    // Reached only by network candidates that name no provider. The lookup uses the path as found,
    // not the resolved one, and without a matching line the address stays empty.
    const auto line = mount_line_for(mount_lines, item.mount);
    item.filesystem = line ? line->filesystem : "cloud sync folder";
    item.remote_address = line ? line->source : "";
    return item;
}

}  // namespace

std::optional<std::string> cloud_storage_name(std::string_view text) {
    const std::string lowered = ravirov::ascii_lower(text);
    for (const auto& provider : kProviders) {
        for (auto word : provider.words) {
            if (lowered.find(word) != std::string::npos) return std::string(provider.name);
        }
    }
    return std::nullopt;
}

// Collects from two places: whatever lies in Library/CloudStorage and names a known provider, and
// a fixed list of folders below home. Without a home folder the answer is empty.
std::vector<fs::path> cloud_sync_mounts(const std::optional<fs::path>& home) {
    std::vector<fs::path> folders;
    if (!home) return folders;
    const fs::path cloud_storage = *home / "Library/CloudStorage";
    // A CloudStorage folder that is missing or cannot be opened is no failure; the fixed places
    // below are still tried.
    if (DIR* dir = ::opendir(cloud_storage.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            auto folder = cloud_storage / name;
            if (ravirov::is_existing_directory(folder) && cloud_storage_name(path_text(folder))) {
                folders.push_back(std::move(folder));
            }
        }
        ::closedir(dir);
    }
    for (auto relative : {"Library/Mobile Documents/com~apple~CloudDocs", "Dropbox", "Google Drive",
                          "Yandex.Disk", "Yandex.Disk.localized"}) {
        folders.push_back(*home / relative);
    }
    // The fixed places were added without a look at the disk, so the absent ones are dropped here.
    std::erase_if(folders, [](const fs::path& folder) { return !ravirov::is_existing_directory(folder); });
    ravirov::sort_unique_paths(folders);
    return folders;
}

std::string connected_storage_id(const fs::path& canonical) {
    ravirov::Sha256 hash;
    // Changing the tag, the separator or the path text changes the ids of all storages.
    hash.update("kalvor-connected-storage-v1");
    // The length is given explicitly because a view built from the literal alone would end at the
    // zero byte and be empty.
    hash.update(std::string_view("\0", 1));
    hash.update(path_text(canonical));
    return hash.hex_digest();
}

std::vector<ConnectedStorageItem> connected_storages(const std::vector<std::string>& mount_lines,
                                                     const std::optional<fs::path>& home) {
    std::vector<Candidate> candidates;
    // Network mounts go in first. The stable sort keeps them ahead of a cloud folder with an equal
    // path, and std::unique keeps the first of equal neighbours.
    for (auto& path : network_mount_points(mount_lines)) candidates.push_back({std::move(path), false});
    for (auto& path : cloud_sync_mounts(home)) candidates.push_back({std::move(path), true});
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return ravirov::path_less(a.path.native(), b.path.native());
    });
    // A path that is both a network mount and a cloud folder stays a network candidate.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) {
                                     return ravirov::path_equal(a.path, b.path);
                                 }),
                     candidates.end());

    std::vector<ConnectedStorageItem> items;
    for (const auto& candidate : candidates) items.push_back(storage_item(candidate, mount_lines));
    std::stable_sort(items.begin(), items.end(),
                     [](const ConnectedStorageItem& a, const ConnectedStorageItem& b) {
                         return a.name != b.name ? a.name < b.name : a.mount < b.mount;
                     });
    // Different paths can resolve to one canonical path and then share an id; of two such
    // neighbours the first in name and mount order stays.
    items.erase(std::unique(items.begin(), items.end(),
                            [](const ConnectedStorageItem& a, const ConnectedStorageItem& b) {
                                return a.id == b.id;
                            }),
                items.end());
    return items;
}

}  // namespace bridge
