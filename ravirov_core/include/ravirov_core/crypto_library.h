#pragma once

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/params.h>

// The libcrypto functions the programs call: digests, SipHash, Ed25519
// signature checks and base64. libcrypto is opened the first time one is
// needed instead of being linked, so a program start that hashes nothing
// neither maps nor relocates it.
namespace ravirov {

struct CryptoLibrary {
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;

    decltype(&::EVP_MAC_fetch) EVP_MAC_fetch = nullptr;
    decltype(&::EVP_MAC_free) EVP_MAC_free = nullptr;
    decltype(&::EVP_MAC_CTX_new) EVP_MAC_CTX_new = nullptr;
    decltype(&::EVP_MAC_CTX_free) EVP_MAC_CTX_free = nullptr;
    decltype(&::EVP_MAC_init) EVP_MAC_init = nullptr;
    decltype(&::EVP_MAC_update) EVP_MAC_update = nullptr;
    decltype(&::EVP_MAC_final) EVP_MAC_final = nullptr;
    decltype(&::OSSL_PARAM_construct_size_t) OSSL_PARAM_construct_size_t = nullptr;
    decltype(&::OSSL_PARAM_construct_uint) OSSL_PARAM_construct_uint = nullptr;
    decltype(&::OSSL_PARAM_construct_end) OSSL_PARAM_construct_end = nullptr;

    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;

    decltype(&::BN_new) BN_new = nullptr;
    decltype(&::BN_free) BN_free = nullptr;
    decltype(&::BN_CTX_new) BN_CTX_new = nullptr;
    decltype(&::BN_CTX_free) BN_CTX_free = nullptr;
    decltype(&::BN_set_word) BN_set_word = nullptr;
    decltype(&::BN_set_bit) BN_set_bit = nullptr;
    decltype(&::BN_sub_word) BN_sub_word = nullptr;
    decltype(&::BN_lebin2bn) BN_lebin2bn = nullptr;
    decltype(&::BN_cmp) BN_cmp = nullptr;
    decltype(&::BN_is_zero) BN_is_zero = nullptr;
    decltype(&::BN_is_one) BN_is_one = nullptr;
    decltype(&::BN_rshift1) BN_rshift1 = nullptr;
    decltype(&::BN_mod_add) BN_mod_add = nullptr;
    decltype(&::BN_mod_sub) BN_mod_sub = nullptr;
    decltype(&::BN_mod_mul) BN_mod_mul = nullptr;
    decltype(&::BN_mod_sqr) BN_mod_sqr = nullptr;
    decltype(&::BN_mod_inverse) BN_mod_inverse = nullptr;
    decltype(&::BN_mod_exp) BN_mod_exp = nullptr;

    decltype(&::EVP_EncodeBlock) EVP_EncodeBlock = nullptr;
};

// libcrypto, opened on the first call. Throws std::runtime_error when the
// library or one of these functions cannot be loaded: the installation is
// broken, and no digest or signature check can be made.
const CryptoLibrary& crypto_library();

}  // namespace ravirov
