/*
 * Takes the session token from the environment value and compares it with the one in a request.
 */
#include "session_token.h"

#include <openssl/crypto.h>

#include "ravirov_core/utf8_text.h"

namespace helper {
namespace {

constexpr std::size_t kMinTokenBytes = 32;

}  // namespace

std::string session_token_from_environment(const char* value) {
    if (value == nullptr || !ravirov::is_valid_utf8(value)) return {};
    return value;
}

bool session_token_matches(std::string_view expected, std::string_view presented) {
    // Equal sizes keep CRYPTO_memcmp inside both buffers. An empty expected token fails the
    // minimum, so even an empty presented token cannot match it.
    if (expected.size() < kMinTokenBytes || presented.size() != expected.size()) return false;
    return CRYPTO_memcmp(expected.data(), presented.data(), expected.size()) == 0;
}

}  // namespace helper
