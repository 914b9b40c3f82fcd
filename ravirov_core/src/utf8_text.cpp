#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `i`, or the length of its
// maximal ill-formed subpart as a negative number (at least 1 byte).
int sequence_length(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) return -k;
        const unsigned char next = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (next < lo || next > hi) return -k;
    }
    return length;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // Well-formed bytes are copied a run at a time, up to each ill-formed part.
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int length = sequence_length(bytes, i);
        if (length > 0) {
            i += static_cast<std::size_t>(length);
            continue;
        }
        text.append(bytes.substr(run, i - run)).append(kReplacement);
        i += static_cast<std::size_t>(-length);
        run = i;
    }
    text.append(bytes.substr(run));
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const int length = sequence_length(bytes, i);
        if (length <= 0) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace ravirov
