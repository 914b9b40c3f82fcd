/*
 * Finds groups of duplicate files under a cleanup rule and computes a digest that identifies
 * exactly that result. duplicate_scan runs the rule scan, groups its files and passes the groups
 * to duplicates_digest. modified_at_ms stands apart and reads a file's modification time.
 */
#include "duplicates/duplicate_scan.h"

#include <sys/stat.h>

#include <array>

#include "ravirov_core/rule_scan.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

constexpr std::uint64_t kScannedFiles = 500;
constexpr std::uint32_t kScanDepth = 10;

// Writes the lowest byte first on any machine: 258 becomes 02 01 and six zero bytes. The returned
// view points into the caller's buffer, so it must be used before the buffer is filled again.
std::string_view little_endian(std::uint64_t value, std::array<char, 8>& bytes) {
    for (auto& byte : bytes) {
        byte = static_cast<char>(value & 0xff);
        value >>= 8;
    }
    return {bytes.data(), bytes.size()};
}

}  // namespace

DuplicateScan duplicate_scan(const ravirov::CleanupRule& rule, std::uint64_t maximum_groups) {
    auto report = ravirov::scan_rule(rule, kScannedFiles, kScanDepth);
    DuplicateScan scan;
    scan.groups = ravirov::find_duplicates(report.files, ravirov::kDuplicateMaximumFileSize, maximum_groups);
    scan.skipped = report.skipped;
    scan.truncated = report.truncated;
    // The digest covers only the groups kept in the scan, so a maximum that changes the groups
    // changes the digest as well.
    scan.digest = duplicates_digest(rule.id, scan.groups);
    return scan;
}

std::string duplicates_digest(std::string_view rule_id, const std::vector<ravirov::DuplicateGroup>& groups) {
    using namespace std::string_view_literals;
    ravirov::Sha256 digest;
    // The sv suffix keeps the closing zero byte in the length, 21 bytes in all; a plain C string
    // would end before it.
    digest.update("kalvor-duplicates-v1\0"sv);
    digest.update(rule_id);
    std::array<char, 8> size_bytes{};
    for (const auto& group : groups) {
        digest.update(group.content_digest);
        digest.update(little_endian(group.size, size_bytes));
        // The zero byte after each path marks its end, so "ab", "c" and "a", "bc" give different
        // digests. The order of groups and paths counts too.
        for (const auto& path : group.paths) {
            digest.update(path.native());
            digest.update("\0"sv);
        }
    }
    return digest.hex_digest();
}

// Gives whole milliseconds since 1970, rounded down: 2 s and 345678901 ns become 2345. A failed
// stat, a time before 1970 or an overflow gives no value.
std::optional<std::uint64_t> modified_at_ms(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_mtim.tv_sec < 0) return std::nullopt;
    std::uint64_t milliseconds = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(info.st_mtim.tv_sec), 1000u, &milliseconds) ||
        __builtin_add_overflow(milliseconds, static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1000000,
                               &milliseconds)) {
        return std::nullopt;
    }
    return milliseconds;
}

}  // namespace bridge
