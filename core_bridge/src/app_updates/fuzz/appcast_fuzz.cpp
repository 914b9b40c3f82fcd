// libFuzzer target over the Sparkle appcast reader: arbitrary bytes as a feed,
// read against a fixed installed version, macOS version and allowed domain.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app_updates/sparkle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> kAllowed = {"feed.example"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto result = bridge::app_updates::parse_sparkle_appcast(bytes, "1.0", "14.1", kAllowed);
    if (const auto* candidate = std::get_if<bridge::app_updates::SparkleUpdateCandidate>(&result)) {
        if (candidate->url.empty() || candidate->version.empty()) __builtin_trap();
    }
    return 0;
}
