/*
 * Builds the application inventory from the folders that application_folders gives. bundle_paths
 * collects listed and resolved paths up to a limit, and application_record turns one into a full
 * record from its Info.plist plus one mdls run for the last use. installed_applications builds
 * them all and then sorts; find_application walks the paths in the same order but computes only
 * ids until one matches. Both derive an id from the resolved location text and the bundle
 * identifier, so the two computations must stay alike or a listed id is no longer found. One
 * ToolRuns serves all bundles of a call.
 */
#include "applications/installed_applications.h"

#include <dirent.h>

#include <algorithm>
#include <set>

#include "applications/application_id.h"
#include "applications/own_bundle.h"
#include "applications/property_list.h"
#include "applications/publisher.h"
#include "kalvor_posix/folder_handle.h"
#include "kalvor_posix/home_folder.h"
#include "parsers/last_used_date.h"
#include "platform/system_path.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// A find resolves ids against this many bundles, whatever the request's limit.
constexpr std::size_t kFindLimit = 500;

// The length test drops an entry named just ".app", which has nothing before the extension.
bool is_bundle_name(std::string_view name) { return name.size() > 4 && name.ends_with(".app"); }

// Folder entries in listing order (no sort: the limit keeps the first found).
std::vector<std::string> listed_names(const fs::path& folder) {
    std::vector<std::string> names;
    posix::FolderHandle listing(::opendir(folder.c_str()));
    // A folder that cannot be opened, such as a missing Applications in the home folder, simply
    // adds no names.
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get())) names.emplace_back(entry->d_name);
    return names;
}

// A bundle as a folder lists it (the bundle itself or a link to it) and resolved.
struct ListedBundle {
    fs::path listed;
    fs::path resolved;
};

// Bundles in discovery order, each resolved path once, at most `limit`.
std::vector<ListedBundle> bundle_paths(std::size_t limit) {
    std::vector<ListedBundle> bundles;
    std::set<fs::path> seen;
    for (const auto& folder : application_folders()) {
        for (const auto& name : listed_names(folder)) {
            // Tested before each name and across both folders: with a limit of 3 and two bundles
            // in the first folder, one more is taken from the second.
            if (bundles.size() >= limit) return bundles;
            if (!is_bundle_name(name)) continue;
            auto listed = folder / name;
            // A path that cannot be resolved stands for itself. The resolved path is the key for
            // duplicates, so a bundle and a link to it give one entry, and `listed` is whichever
            // of the two was met first.
            auto resolved = ravirov::canonical_path(listed).value_or(listed);
            if (seen.insert(resolved).second) bundles.push_back({std::move(listed), std::move(resolved)});
        }
    }
    return bundles;
}

std::string bundle_identifier(const PropertyList& info) {
    return info.value("CFBundleIdentifier").value_or("");
}

// PropertyList::value gives nothing for blank text, so an empty display name falls through to the
// next key and finally to the folder name.
std::string application_name(const fs::path& bundle, const PropertyList& info) {
    if (auto name = info.value("CFBundleDisplayName")) return *name;
    if (auto name = info.value("CFBundleName")) return *name;
    const auto stem = bundle.stem().string();
    return ravirov::is_valid_utf8(stem) ? stem : "Приложение";
}

// A name that would leave Contents/Resources gives no icon: the page opens the path.
std::string icon_path(const fs::path& bundle, const PropertyList& info) {
    auto icon = info.value("CFBundleIconFile");
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    if (!icon || icon->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos || *icon == "." ||
        *icon == "..") {
        return {};
    }
    // The key may leave the extension out: "AppIcon" becomes "AppIcon.icns", while "AppIcon.icns"
    // stays as it is.
    if (!icon->ends_with(".icns")) *icon += ".icns";
    return ravirov::utf8_lossy((bundle / "Contents" / "Resources" / *icon).string());
}

std::optional<std::uint64_t> last_used(const fs::path& bundle, ToolRuns& tools) {
    const auto output = tools.run(PreparedCommand{system_path("/usr/bin/mdls"),
                                                  {"-raw", "-name", "kMDItemLastUsedDate", bundle.string()}});
    // An absent status also differs from 0, so `output` is dereferenced only after a run that
    // exited with 0.
    if (exit_status(output) != 0) return std::nullopt;
    return last_used_at_ms(output->out);
}

// Either match is enough, so a bundle with another identifier is still protected when it carries
// the product name.
bool is_own_application(std::string_view identifier, std::string_view name) {
    return identifier == kOwnBundleIdentifier ||
           ravirov::ascii_lower(name) == ravirov::ascii_lower(kOwnProductName);
}

InstalledApplicationRecord application_record(const ListedBundle& listed, const PropertyList& info,
                                              ToolRuns& tools) {
    const auto& bundle = listed.resolved;
    InstalledApplicationRecord record;
    record.name = application_name(bundle, info);
    record.product_code = bundle_identifier(info);
    record.version =
        info.value("CFBundleShortVersionString").value_or(info.value("CFBundleVersion").value_or(""));
    record.publisher = publisher_of(record.product_code);
    record.is_protected = is_own_application(record.product_code, record.name);
    record.can_uninstall = !record.is_protected;
    record.install_location = ravirov::utf8_lossy(bundle.string());
    record.id = application_id("macos", record.install_location, record.product_code);
    record.icon_path = icon_path(bundle, info);
    record.last_used_at_ms = last_used(bundle, tools);
    record.bundle_path = bundle;
    record.listed_path = listed.listed;
    return record;
}

}  // namespace

std::vector<fs::path> application_folders() {
    std::vector<fs::path> folders{system_path("/Applications")};
    if (const auto home = posix::home_folder()) folders.push_back(*home / "Applications");
    return folders;
}

std::vector<InstalledApplicationRecord> installed_applications(std::size_t limit, ToolRuns& tools) {
    std::vector<InstalledApplicationRecord> records;
    for (const auto& bundle : bundle_paths(limit)) {
        records.push_back(
            application_record(bundle, PropertyList::read(info_plist_path(bundle.resolved)), tools));
    }
    // Sorting comes after the limit, so which bundles appear depends on the order of discovery,
    // not on their names.
    std::stable_sort(records.begin(), records.end(), [](const auto& left, const auto& right) {
        return ravirov::ascii_lower(left.name) < ravirov::ascii_lower(right.name);
    });
    return records;
}

Checked<InstalledApplicationRecord> find_application(std::string_view id, ToolRuns& tools) {
    if (!is_application_id_form(id)) {
        return ErrorAnswer{"invalid_application_id", "The application identifier is malformed"};
    }
    for (const auto& bundle : bundle_paths(kFindLimit)) {
        const auto info = PropertyList::read(info_plist_path(bundle.resolved));
        const auto location = ravirov::utf8_lossy(bundle.resolved.string());
        if (application_id("macos", location, bundle_identifier(info)) == id) {
            return application_record(bundle, info, tools);
        }
    }
    return ErrorAnswer{"application_changed", "The application registration changed; refresh and try again"};
}

}  // namespace bridge
