/*
 * Checks a ZIP update from its entry list without writing anything to disk. inspect_zip puts each
 * name through safe_archive_entry_path, enforces the count and size limits, and collects the
 * top-level application bundles. It succeeds when exactly one bundle is present and it is the
 * expected one. Extraction uses the same path function, so both steps see identical paths.
 */
#include <set>

#include "app_updates/zip_archive.h"
#include "app_updates/zip_reading.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace bridge::macos {
namespace {

// A first component naming an application bundle: text longer than ".app" ending in it, any case.
bool application_root(std::string_view component) {
    // The length test comes first: it rejects a bare ".app" and keeps the substr offset in range.
    return component.size() > 4 && ravirov::is_valid_utf8(component) &&
           ravirov::ascii_lower(component.substr(component.size() - 4)) == ".app";
}

std::string failure(std::string_view kind) { return "update_" + std::string(kind); }

}  // namespace

std::optional<std::string> safe_archive_entry_path(std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || name.front() == '/' || name.front() == '~')
        return std::nullopt;
    std::string rebuilt;
    bool first = true;
    // For "a//b/./c" the components are a, an empty one, b, "." and c, and the rebuilt path is
    // "a/b/c". A trailing slash gives one last empty component at start == size, which is skipped.
    for (std::size_t start = 0; start <= name.size();) {
        auto end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const auto component = name.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        if (component == "..") return std::nullopt;
        if (component == ".") {
            // "./a" is refused, while "a/./b" merely loses the dot.
            if (first) return std::nullopt;
            continue;
        }
        first = false;
        if (!rebuilt.empty()) rebuilt.push_back('/');
        rebuilt += component;
    }
    if (rebuilt.empty()) return std::nullopt;
    return rebuilt;
}

std::variant<ZipPreflight, std::string> inspect_zip(int fd, std::string_view expected_app) {
    if (!application_root(expected_app)) return failure("zip_expected_app_missing");
    const auto archive = open_zip(fd);
    if (!archive) return failure("zip_invalid");
    const auto count = loaded_zip().get_num_entries(archive.get(), 0);
    if (count < 0) return failure("zip_invalid");
    if (static_cast<std::uint64_t>(count) > kZipEntryLimit) return failure("zip_too_many_entries");
    if (count == 0) return failure("zip_expected_app_missing");
    std::set<std::string> paths;
    std::set<std::string> roots;
    ZipPreflight preflight{std::string(expected_app), static_cast<std::uint64_t>(count), 0};
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto entry = zip_entry(archive.get(), static_cast<zip_uint64_t>(index));
        if (!entry) return failure("zip_invalid");
        auto path = safe_archive_entry_path(entry->name);
        if (!path) return failure("zip_unsafe_path");
        // Compares rebuilt paths, so "a//b" collides with "a/b", and a folder entry "a/" with a
        // file "a".
        if (!paths.insert(*path).second) return failure("zip_duplicate_path");
        if (entry->symbolic_link()) return failure("zip_symbolic_link_not_allowed");
        if (entry->size > kZipEntrySizeLimit) return failure("zip_entry_too_large");
        // Cannot overflow: the sum so far is at most 8 GiB and the entry at most 2 GiB.
        preflight.uncompressed_bytes += entry->size;
        if (preflight.uncompressed_bytes > kZipTotalSizeLimit) return failure("zip_uncompressed_too_large");
        const auto root = path->substr(0, path->find('/'));
        // Other top-level names are allowed and still count towards the limits.
        if (application_root(root)) roots.insert(root);
    }
    if (roots.empty()) return failure("zip_expected_app_missing");
    // application_root ignores the case of the ending but this comparison does not: "Demo.APP" is
    // refused when "Demo.app" is expected.
    if (roots.size() > 1 || *roots.begin() != expected_app) return failure("zip_unexpected_app_root");
    return preflight;
}

}  // namespace bridge::macos
