/*
 * Reads the text files in which Linux reports its state and takes single values out of them. A
 * path comes from source_path and goes to one of the two readers, whose text the parsers then take
 * apart. A failure is an empty optional, kept distinct from an empty value. The views that words
 * returns point into the caller's text, which must outlive them.
 */
#include "linux_source.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "kalvor_posix/file_io.h"

namespace substitutes {

std::filesystem::path source_path(std::string_view linux_path) {
    const std::filesystem::path path(linux_path);
#ifdef KALVOR_TEST_HOOKS
    const char* root = std::getenv("KALVOR_TEST_SYSTEM_ROOT");
    // The leading slash has to go, because joining an absolute path would discard the root: /t and
    // /proc/meminfo give /t/proc/meminfo.
    if (root != nullptr && *root != '\0') return std::filesystem::path(root) / path.relative_path();
#endif
    return path;
}

std::optional<std::string> read_source(const std::filesystem::path& path) {
    return posix::read_whole_file(path.c_str());
}

std::optional<std::string> read_source_value(const std::filesystem::path& path) {
    auto text = posix::read_first_line(path.c_str());
    if (!text) return std::nullopt;
    // Without a newline find gives npos, which min turns into the length, so nothing is erased.
    text->erase(std::min(text->find('\n'), text->size()));
    const auto begin = text->find_first_not_of(" \t");
    // A blank line is a readable but empty value, not a failure.
    if (begin == std::string::npos) return std::string();
    return text->substr(begin, text->find_last_not_of(" \t") - begin + 1);
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses trailing characters, as in 12kB. Signs and
    // leading spaces fail as well, and a number past 64 bits is reported through error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> meminfo_kib(std::string_view meminfo, std::string_view key) {
    std::size_t at = 0;
    while (at < meminfo.size()) {
        const auto end = std::min(meminfo.find('\n', at), meminfo.size());
        const auto line = meminfo.substr(at, end - at);
        at = end + 1;
        // The colon must follow the key directly, so MemFree does not match a line for
        // MemFreeExtra. The length test comes first to keep that index in range.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        auto value = line.substr(key.size() + 1);
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        // The first line with the key decides, even when its number cannot be parsed. "MemTotal:
        // 2048 kB" yields 2048.
        return parse_decimal(value.substr(0, value.find(' ')));
    }
    return std::nullopt;
}

bool has_option(const std::string& options, const std::string& option) {
    // The added commas make the first and last options match like the others, and only as a whole:
    // ro is found in ro,noatime but not in errors=remount-ro.
    return ("," + options + ",").find("," + option + ",") != std::string::npos;
}

std::vector<std::string_view> words(std::string_view line) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string_view> found;
    for (auto begin = line.find_first_not_of(kSpace); begin != std::string_view::npos;
         begin = line.find_first_not_of(kSpace, begin)) {
        const auto end = std::min(line.find_first_of(kSpace, begin), line.size());
        found.push_back(line.substr(begin, end - begin));
        begin = end;
    }
    return found;
}

std::optional<MountInfoEntry> parse_mountinfo_line(std::string_view line) {
    const auto fields = words(line);
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // The number of optional fields before the lone dash varies, so the fields after it are
    // counted from there. Six must come before it and two after; a line without a dash fails the
    // second test.
    if (separator - fields.begin() < 6 || fields.end() - separator < 3) return std::nullopt;
    MountInfoEntry entry;
    entry.device = fields[2];
    entry.mount_point = fields[4];
    entry.options = fields[5];
    entry.type = separator[1];
    entry.source = separator[2];
    return entry;
}

}  // namespace substitutes
