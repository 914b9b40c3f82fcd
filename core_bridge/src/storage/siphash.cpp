/*
 * Computes SipHash-1-3 through libcrypto's EVP_MAC interface, whose functions are reached through
 * the object that crypto_library returns. The algorithm is fetched, given a context, set up with
 * its size and rounds, fed the bytes and finished; a failure at any step ends in the same
 * exception.
 */
#include "storage/siphash.h"

#include <openssl/core_names.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "ravirov_core/crypto_library.h"

namespace bridge {

std::uint64_t siphash_1_3(std::string_view bytes) {
    const ravirov::CryptoLibrary& crypto = ravirov::crypto_library();
    using Mac = std::unique_ptr<EVP_MAC, decltype(crypto.EVP_MAC_free)>;
    using Context = std::unique_ptr<EVP_MAC_CTX, decltype(crypto.EVP_MAC_CTX_free)>;
    // A failed fetch leaves the context null as well, and the test of `context` below then skips
    // the remaining calls. The context is declared second, so it is freed before the algorithm.
    Mac mac(crypto.EVP_MAC_fetch(nullptr, "SIPHASH", nullptr), crypto.EVP_MAC_free);
    Context context(mac ? crypto.EVP_MAC_CTX_new(mac.get()) : nullptr, crypto.EVP_MAC_CTX_free);
    const std::array<unsigned char, 16> key{};
    std::size_t digest_size = 8;
    unsigned int compression_rounds = 1;
    unsigned int finalisation_rounds = 3;
    // The entries point at the three variables above, which must live until EVP_MAC_init has read
    // them. Without the two round entries SIPHASH would use its usual 2 and 4 rounds.
    const std::array<OSSL_PARAM, 4> parameters = {
        crypto.OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &digest_size),
        crypto.OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &compression_rounds),
        crypto.OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &finalisation_rounds),
        crypto.OSSL_PARAM_construct_end()};
    std::array<unsigned char, 8> digest{};
    std::size_t written = 0;
    const bool hashed =
        context && crypto.EVP_MAC_init(context.get(), key.data(), key.size(), parameters.data()) == 1 &&
        crypto.EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size()) == 1 &&
        crypto.EVP_MAC_final(context.get(), digest.data(), &written, digest.size()) == 1 &&
        written == digest.size();
    // libcrypto always ships SIPHASH; without it the installation itself is broken.
    if (!hashed) throw std::runtime_error("libcrypto cannot compute SipHash-1-3");
    std::uint64_t value = 0;
    // Runs from the last byte to the first, so the first ends up lowest: the digest 01 02 00 00 00
    // 00 00 00 gives 0x0201 on any byte order.
    for (auto it = digest.rbegin(); it != digest.rend(); ++it) value = (value << 8) | *it;
    return value;
}

}  // namespace bridge
