/*
 * Reads the system's mount table and picks out the network mounts that exist as directories. The
 * output is first cut into lines; network_mount_points then filters these by file system words,
 * takes the remaining ones apart, decodes the mount point and looks it up on disk. Lines that do
 * not have the expected form are passed over.
 */
#include "parsers/mount_report.h"

#include <array>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (std::size_t at = 0;;) {
        // The search goes on behind each match in the source, so inserted text is not searched
        // again. The searched text must not be empty, or the position would never advance.
        const auto next = text.find(from, at);
        result.append(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return result;
        result.append(to);
        at = next + from.size();
    }
}

}  // namespace

std::string unescape_proc_mount_path(std::string_view text) {
    // The backslash must be decoded last: "\134040" then becomes the literal "\040", whereas
    // decoding it first would turn that into a space.
    return replace_all(replace_all(replace_all(text, "\\040", " "), "\\011", "\t"), "\\134", "\\");
}

std::vector<std::string> mount_table_lines(std::string_view output) {
    std::vector<std::string> lines;
    while (!output.empty()) {
        const auto end = output.find('\n');
        auto line = output.substr(0, end);
        // A carriage return on a last line without a line feed is kept.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    }
    return lines;
}

std::optional<MountLine> parse_mount_line(std::string_view line) {
    const auto on = line.find(" on ");
    if (on == std::string_view::npos) return std::nullopt;
    // The search starts behind the four characters of " on ", so a bracket in the source is not
    // taken for the options.
    const auto open = line.find(" (", on + 4);
    if (open == std::string_view::npos) return std::nullopt;
    MountLine parsed;
    parsed.source = std::string(ravirov::trim_white_space(line.substr(0, on)));
    parsed.mount_point = unescape_proc_mount_path(line.substr(on + 4, open - on - 4));
    // A type without options, as in "(nfs)", has no comma to end it, so the closing bracket is
    // removed first.
    auto options = line.substr(open + 2);
    while (!options.empty() && options.back() == ')') options.remove_suffix(1);
    parsed.filesystem = std::string(ravirov::trim_white_space(options.substr(0, options.find(','))));
    return parsed;
}

bool is_network_mount_line(std::string_view line) {
    static constexpr std::array<std::string_view, 7> kWords = {"smbfs", "nfs",     "webdav", "afpfs",
                                                               "sshfs", "macfuse", "osxfuse"};
    const std::string lowered = ravirov::ascii_lower(line);
    for (auto word : kWords) {
        if (lowered.find(word) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::filesystem::path> network_mount_points(const std::vector<std::string>& lines) {
    std::vector<std::filesystem::path> mounts;
    for (const auto& line : lines) {
        if (!is_network_mount_line(line)) continue;
        // The word test comes first, so the disk is asked only about lines that passed it.
        const auto parsed = parse_mount_line(line);
        if (parsed && ravirov::is_existing_directory(parsed->mount_point))
            mounts.emplace_back(parsed->mount_point);
    }
    ravirov::sort_unique_paths(mounts);
    return mounts;
}

}  // namespace bridge
