/*
 * Loads libcrypto at run time and hands out a table of its functions. The first call of
 * crypto_library() loads the library and binds each function by its name; later calls return the
 * same table. It is all or nothing: if one function is missing, no table is handed out and the
 * call throws.
 */
#include "ravirov_core/crypto_library.h"

#include <optional>
#include <stdexcept>

#include "kalvor_posix/shared_library.h"

namespace ravirov {
namespace {

// Binds each member to the libcrypto function of the same name.
#define KALVOR_BIND(function) library.bind(crypto.function, #function)

std::optional<CryptoLibrary> load_crypto() {
    // Static because the function pointers in the table stay usable only while the library is
    // loaded.
    static const posix::SharedLibrary library(KALVOR_CRYPTO_SONAME);
    CryptoLibrary crypto;
    // The chain stops at the first name that cannot be bound. A function added to the table needs
    // its own entry here, or it is neither bound nor checked.
    const bool complete =
        KALVOR_BIND(EVP_MD_CTX_new) && KALVOR_BIND(EVP_MD_CTX_free) && KALVOR_BIND(EVP_sha256) &&
        KALVOR_BIND(EVP_DigestInit_ex) && KALVOR_BIND(EVP_DigestUpdate) && KALVOR_BIND(EVP_DigestFinal_ex) &&
        KALVOR_BIND(EVP_MAC_fetch) && KALVOR_BIND(EVP_MAC_free) && KALVOR_BIND(EVP_MAC_CTX_new) &&
        KALVOR_BIND(EVP_MAC_CTX_free) && KALVOR_BIND(EVP_MAC_init) && KALVOR_BIND(EVP_MAC_update) &&
        KALVOR_BIND(EVP_MAC_final) && KALVOR_BIND(OSSL_PARAM_construct_size_t) &&
        KALVOR_BIND(OSSL_PARAM_construct_uint) && KALVOR_BIND(OSSL_PARAM_construct_end) &&
        KALVOR_BIND(EVP_PKEY_new_raw_public_key) && KALVOR_BIND(EVP_PKEY_free) &&
        KALVOR_BIND(EVP_DigestVerifyInit) && KALVOR_BIND(EVP_DigestVerify) && KALVOR_BIND(BN_new) &&
        KALVOR_BIND(BN_free) && KALVOR_BIND(BN_CTX_new) && KALVOR_BIND(BN_CTX_free) &&
        KALVOR_BIND(BN_set_word) && KALVOR_BIND(BN_set_bit) && KALVOR_BIND(BN_sub_word) &&
        KALVOR_BIND(BN_lebin2bn) && KALVOR_BIND(BN_cmp) && KALVOR_BIND(BN_is_zero) &&
        KALVOR_BIND(BN_is_one) && KALVOR_BIND(BN_rshift1) && KALVOR_BIND(BN_mod_add) &&
        KALVOR_BIND(BN_mod_sub) && KALVOR_BIND(BN_mod_mul) && KALVOR_BIND(BN_mod_sqr) &&
        KALVOR_BIND(BN_mod_inverse) && KALVOR_BIND(BN_mod_exp) && KALVOR_BIND(EVP_EncodeBlock);
    if (!complete) return std::nullopt;
    return crypto;
}

#undef KALVOR_BIND

}  // namespace

const CryptoLibrary& crypto_library() {
    // Initialised once, even when several threads call at the same time. A failed load is
    // remembered too: later calls throw again without another try.
    static const std::optional<CryptoLibrary> crypto = load_crypto();
    if (!crypto) throw std::runtime_error(KALVOR_CRYPTO_SONAME " cannot be loaded");
    return *crypto;
}

}  // namespace ravirov
