#include "applications/property_list.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>

#include "kalvor_posix/file_descriptor.h"
#include "ravirov_core/crypto_library.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

// An Info.plist is a few kilobytes; anything near this is not one.
constexpr off_t kLargestPropertyList = 8 * 1024 * 1024;

// Property-list dates count seconds from 2001-01-01 00:00 UTC.
constexpr std::int64_t kPropertyListEpoch = 978307200;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in those seconds.
constexpr double kEarliestDate = -63113904000.0;
constexpr double kLatestDate = 252423993599.0;

std::optional<std::string> small_file_content(const std::filesystem::path& path) {
    posix::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.is_open() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kLargestPropertyList) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t count = ::read(file.fd(), content.data() + filled, content.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(count);
    }
    return content;
}

// libplist hands an integer out as an unsigned 64-bit number, so -1 and
// 2^64-1 look alike, and a date as 32-bit seconds, wrong past 2038; its binary
// writer keeps both exactly. The value's own object, the first after the header.
std::optional<std::string> binary_object(plist_t node) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const std::unique_ptr<char, decltype(&plist_to_bin_free)> owned(bytes, &plist_to_bin_free);
    if (bytes == nullptr || length <= kBinaryPlistHeaderBytes + kBinaryPlistTrailerBytes) return std::nullopt;
    return std::string(bytes + kBinaryPlistHeaderBytes,
                       length - kBinaryPlistHeaderBytes - kBinaryPlistTrailerBytes);
}

// Up to four bytes hold a non-negative number, eight a signed one, sixteen an
// unsigned one beyond the signed range.
std::optional<std::string> integer_text(plist_t node) {
    const auto object = binary_object(node);
    if (!object || (object->front() & 0xF0) != 0x10) return std::nullopt;
    const std::size_t width = std::size_t{1} << (object->front() & 0x0F);
    if (width > 16 || object->size() < 1 + width) return std::nullopt;
    // Of sixteen bytes the low eight hold the number.
    const std::size_t count = std::min<std::size_t>(width, 8);
    const auto value = big_endian_number(*object, 1 + width - count, count);
    if (width == 8) return std::to_string(static_cast<std::int64_t>(value));
    return std::to_string(value);
}

std::string real_text(plist_t node) {
    double value = 0;
    plist_get_real_val(node, &value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// ISO 8601 in UTC, as plutil prints a date; a date outside the years 1 to
// 9999 is no date.
std::optional<std::string> date_text(plist_t node) {
    const auto object = binary_object(node);
    if (!object || object->size() < 9 || static_cast<unsigned char>(object->front()) != 0x33)
        return std::nullopt;
    const auto seconds = std::floor(std::bit_cast<double>(big_endian_number(*object, 1, 8)));
    if (!(seconds >= kEarliestDate && seconds <= kLatestDate)) return std::nullopt;
    using namespace std::chrono;
    const sys_seconds instant{std::chrono::seconds(kPropertyListEpoch + static_cast<std::int64_t>(seconds))};
    const auto day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss time{instant - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return std::string(buffer);
}

std::string data_text(plist_t node) {
    std::uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
    const int written = ravirov::crypto_library().EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(encoded.data()), reinterpret_cast<const unsigned char*>(bytes),
        static_cast<int>(length));
    encoded.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return encoded;
}

std::optional<std::string> raw_text(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return ravirov::utf8_lossy(std::string_view(text, length));
        }
        case PLIST_BOOLEAN:
            return plist_bool_val_is_true(node) ? "true" : "false";
        case PLIST_UINT:
            return integer_text(node);
        case PLIST_REAL:
            return real_text(node);
        case PLIST_DATE:
            return date_text(node);
        case PLIST_DATA:
            return data_text(node);
        default:
            return std::nullopt;
    }
}

}  // namespace

PropertyList PropertyList::read(const std::filesystem::path& path) {
    // plutil is handed the path as text; a path that is no text is read as no list.
    if (!ravirov::is_valid_utf8(path.native())) return PropertyList();
    const auto content = small_file_content(path);
    if (!content) return PropertyList();
    return parse(*content);
}

PropertyList PropertyList::parse(std::string_view bytes) {
    PropertyList list;
    list.root_ = parse_property_list(bytes);
    if (list.root_ && plist_get_node_type(static_cast<plist_t>(list.root_.get())) != PLIST_DICT)
        list.root_.reset();
    return list;
}

std::optional<std::string> PropertyList::value(std::string_view key) const {
    if (!root_) return std::nullopt;
    const std::string key_text(key);
    plist_t node = plist_dict_get_item(static_cast<plist_t>(root_.get()), key_text.c_str());
    if (node == nullptr) return std::nullopt;
    auto text = raw_text(node);
    if (!text) return std::nullopt;
    auto trimmed = std::string(ravirov::trim_white_space(*text));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string> plist_value(const std::filesystem::path& path, std::string_view key) {
    return PropertyList::read(path).value(key);
}

std::filesystem::path info_plist_path(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "Info.plist";
}

}  // namespace bridge
