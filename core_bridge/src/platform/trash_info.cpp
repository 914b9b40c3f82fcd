/*
 * Builds the text of a Trash info file from a path and a time, percent-encoding the one and
 * formatting the other as local time.
 */
#include "platform/trash_info.h"

#include <array>

namespace bridge {
namespace {

bool is_kept_as_is(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

std::string percent_encoded(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // A plain char may be negative above 0x7F, which would give a wrong index into kHex. The
        // two bytes of "é", C3 and A9, become "%C3%A9", and a space becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (is_kept_as_is(byte)) {
            text.push_back(c);
        } else {
            text.push_back('%');
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0x0F]);
        }
    }
    return text;
}

std::string local_date_time(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    std::array<char, 32> text{};
    // A four-digit year gives 19 characters, well within the buffer.
    const auto length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text.data(), length);
}

}  // namespace

std::string trash_info_text(std::string_view original_path, std::time_t deletion_time) {
    return "[Trash Info]\nPath=" + percent_encoded(original_path) +
           "\nDeletionDate=" + local_date_time(deletion_time) + "\n";
}

}  // namespace bridge
