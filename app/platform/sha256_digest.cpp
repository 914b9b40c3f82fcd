/*
 * Feeds bytes through one OpenSSL context that the constructor starts, add extends and finishHex
 * ends, with a failed OpenSSL step thrown as a runtime_error.
 */
#include "platform/sha256_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

void Sha256Digest::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256Digest::Sha256Digest() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256Digest::~Sha256Digest() = default;

void Sha256Digest::add(const QByteArray& bytes) {
    if (EVP_DigestUpdate(context_.get(), bytes.constData(), size_t(bytes.size())) != 1) {
        throw std::runtime_error("SHA-256 update failed");
    }
}

QString Sha256Digest::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) {
        throw std::runtime_error("SHA-256 final failed");
    }
    // Only the first length bytes of the buffer are filled: 32 for SHA-256, which toHex turns into
    // 64 digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}
