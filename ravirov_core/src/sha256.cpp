/*
 * Hashes bytes with SHA-256 through the crypto library's EVP calls and gives the digest as
 * lower-case hex. The constructor starts the hash or throws, update() can be called repeatedly to
 * feed pieces in order, and hex_digest() finishes it. It is to be called once, as last step,
 * because the context is not started again.
 */
#include "ravirov_core/sha256.h"

#include <stdexcept>

#include "ravirov_core/crypto_library.h"

namespace ravirov {

void Sha256::Release::operator()(evp_md_ctx_st* context) const { crypto_library().EVP_MD_CTX_free(context); }

Sha256::Sha256() : crypto_(crypto_library()), context_(crypto_.EVP_MD_CTX_new()) {
    if (!context_ || crypto_.EVP_DigestInit_ex(context_.get(), crypto_.EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    crypto_.EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

std::string Sha256::hex_digest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    crypto_.EVP_DigestFinal_ex(context_.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so the byte 0xAF becomes "af" and a 32-byte digest gives 64
        // characters.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.hex_digest();
}

}  // namespace ravirov
