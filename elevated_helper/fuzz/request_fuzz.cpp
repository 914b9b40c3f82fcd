// libFuzzer target over the helper's request path: the size and UTF-8 checks,
// the strict JSON reader, every check after it, the answer's JSON text, and the
// allowlist's validators on raw bytes (texts no JSON string could carry).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command_allowlist.h"
#include "helper_answer.h"
#include "plan_table.h"
#include "request_validation.h"

namespace {

// The seed corpus's requests carry this token and this time, so fuzzed
// requests reach the allowlist and the validated answer too.
constexpr std::string_view kSessionToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr std::uint64_t kNow = 1700000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const helper::HelperResponse response = helper::answer_request(bytes, kSessionToken, kNow);
    // Throws (and so ends the run with a finding) should an answer not be valid JSON text.
    const std::string line = helper::response_line(response);
    if (line.empty() || line.back() != '\n') __builtin_trap();
    if (const auto command = helper::match_command(bytes)) helper::plan_entry(*command);
    return 0;
}
